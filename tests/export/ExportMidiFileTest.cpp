#include "export/ExportMidiFile.h"
#include "export/ExportTestSupport.h"

#include <gtest/gtest.h>

using namespace zintolo;
using namespace zintolo::exporttest;

namespace
{
    // Every event of a track as "tick kind numbers", in file order.
    std::vector<std::string> describe (const juce::MidiMessageSequence& track)
    {
        std::vector<std::string> out;
        for (const auto* e : track)
        {
            const auto& m = e->message;
            const auto tick = juce::String (m.getTimeStamp(), 2);
            juce::String text;
            if (m.isTempoMetaEvent())
                text = "tempo " + juce::String (juce::roundToInt (m.getTempoSecondsPerQuarterNote() * 1.0e6));
            else if (m.isEndOfTrackMetaEvent())
                text = "end";
            else if (m.isNoteOn())
                text = "on " + juce::String (m.getNoteNumber()) + " " + juce::String (m.getVelocity());
            else if (m.isNoteOff())
                text = "off " + juce::String (m.getNoteNumber()) + " " + juce::String (m.getVelocity());
            else if (m.isController())
                text = "cc " + juce::String (m.getControllerNumber()) + " " + juce::String (m.getControllerValue());
            else
                text = "other";
            if (! m.isMetaEvent())
                text << " ch" << m.getChannel();
            out.push_back ((tick + " " + text).toStdString());
        }
        return out;
    }

    using Events = std::vector<std::string>;
}

TEST (ExportMidiFile, FileLayoutIsTwoTracksAt480TicksPerQuarter)
{
    const auto empty = pattern (16, {});
    for (const auto* p : { static_cast<const RenderedPattern*> (nullptr), &empty })
    {
        const auto file = buildExportMidiFile (p, 120.0);
        EXPECT_EQ (file.getTimeFormat(), 480);
        ASSERT_EQ (file.getNumTracks(), 2);
    }
}

TEST (ExportMidiFile, WithoutPatternTheFileIsOneBarOfSilence)
{
    const auto file = buildExportMidiFile (nullptr, 120.0);
    EXPECT_EQ (describe (*file.getTrack (0)), (Events { "0.00 tempo 500000", "1920.00 end" }));
    EXPECT_EQ (describe (*file.getTrack (1)), (Events { "1920.00 end" }));
}

TEST (ExportMidiFile, EmptyPatternEndsBothTracksAtItsLength)
{
    const auto p = pattern (64, {});
    const auto file = buildExportMidiFile (&p, 120.0);
    EXPECT_EQ (describe (*file.getTrack (0)), (Events { "0.00 tempo 500000", "7680.00 end" }));
    EXPECT_EQ (describe (*file.getTrack (1)), (Events { "7680.00 end" }));
}

TEST (ExportMidiFile, TempoIsMicrosecondsPerQuarterRoundedAndHeldToWhatTheFileCanStore)
{
    // The tempo field has three bytes: anything slower than 16777215 us a quarter would wrap.
    const struct { double bpm; int micros; } cases[] = {
        { 120.0, 500000 }, { 90.0, 666667 }, { 7.0, 8571429 }, { 140.0, 428571 },
        { 3.6, 16666667 }, { 3.5, 16777215 }, { 1.0, 16777215 }, { 0.25, 16777215 }, { -3.0, 16777215 },
    };
    for (const auto& c : cases)
    {
        const auto file = buildExportMidiFile (nullptr, c.bpm);
        EXPECT_EQ (describe (*file.getTrack (0)).front(), "0.00 tempo " + std::to_string (c.micros)) << c.bpm;
    }
}

TEST (ExportMidiFile, NotesAndControllersLandOnTheirTicksOnChannelOne)
{
    const auto p = pattern (64,
                            { note (0.0, 1.0, 60, 100), note (1.0, 0.5, 64, 80), note (63.5, 2.0, 67, 90) },
                            { controller (4.0, 74, 64) });
    const auto file = buildExportMidiFile (&p, 120.0);
    // At tick 120 the first note's release comes before the second note's start, so the pair
    // matching of a reader sees no overlap.
    EXPECT_EQ (describe (*file.getTrack (1)), (Events {
        "0.00 on 60 100 ch1", "120.00 off 60 0 ch1", "120.00 on 64 80 ch1", "180.00 off 64 0 ch1",
        "480.00 cc 74 64 ch1", "7620.00 on 67 90 ch1", "7680.00 off 67 0 ch1", "7680.00 end" }));
}

TEST (ExportMidiFile, OutOfRangeValuesAreClampedIntoMidi)
{
    const auto p = pattern (16,
                            { note (0.0, 1.0, -5, 0), note (2.0, 1.0, 140, 200) },
                            { controller (8.0, 200, 255), controller (9.0, -4, 3) });
    const auto file = buildExportMidiFile (&p, 120.0);
    EXPECT_EQ (describe (*file.getTrack (1)), (Events {
        "0.00 on 0 1 ch1", "120.00 off 0 0 ch1", "240.00 on 127 127 ch1", "360.00 off 127 0 ch1",
        "960.00 cc 127 127 ch1", "1080.00 cc 0 3 ch1", "1920.00 end" }));
}

TEST (ExportMidiFile, ZeroLengthPatternCountsAsOneStep)
{
    const auto p = pattern (0, {});
    const auto file = buildExportMidiFile (&p, 120.0);
    EXPECT_EQ (describe (*file.getTrack (1)), (Events { "120.00 end" }));
}

TEST (ExportMidiFile, OnlyNotesMakeAnExportNonEmpty)
{
    const auto ccOnly = pattern (16, {}, { controller (0.0, 74, 1) });
    const auto withNote = pattern (16, { note (0.0, 1.0, 60, 100) });
    EXPECT_FALSE (exportHasNotes (nullptr));
    EXPECT_FALSE (exportHasNotes (&ccOnly));
    EXPECT_TRUE (exportHasNotes (&withNote));
}
