// Arranger playback through the real bundle: markers (given to the plug-in in a restored state
// blob, as a host would) cut a loop of bars into segments that switch scenes, shift degrees,
// override parameters and transpose. 120 BPM at 48 kHz: a 16th is 6000 samples, a bar 96000.

#include "ArpHostSupport.h"

#include <gtest/gtest.h>

using namespace zintolo::test;
using namespace zintolo::test::arp;

namespace
{
    class ArrangerPlayback : public ::testing::Test
    {
    protected:
        HostRun play (const std::vector<MarkerSetup>& markers, const juce::StringArray& sets = {},
                      int bars = 4, const std::function<void (juce::XmlElement&)>& moreEdits = {})
        {
            return playArrangement (host, markers, sets, bars, moreEdits);
        }

        static std::vector<int> notesInBar (const HostRun& run, int barIndex)
        {
            return notesOf (between (eventsOfType (run.events, "on"), barIndex * bar, (barIndex + 1) * bar));
        }

        static int noteAtStep (const HostRun& run, int step)
        {
            for (auto& e : eventsOfType (run.events, "on"))
                if (e.sample == step * sixteenth)
                    return e.data1;
            return -1;
        }

        HostRunner host { builtHostProgram(), builtPluginBundle() };
    };
}

TEST_F (ArrangerPlayback, OneFourFiveOneInCMajor)
{
    const auto run = play ({ { 0, 0, { scene (0) } }, { 1, 16, { scene (3) } }, { 2, 32, { scene (4) } },
                             { 3, 48, { scene (0) } } });
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const std::vector<int> chords[] = { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 60, 64, 67 } };
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ (sortedUnique (notesInBar (run, b)), chords[b]) << "bar " << b + 1 << dump (run);
        if (b > 0)
        {
            EXPECT_EQ (noteAtStep (run, b * 16), chords[b][0]) << "each marker restarts the note order";
        }
    }
    EXPECT_TRUE (openNotes (run.events).empty());
}

TEST_F (ArrangerPlayback, TransposeLastsUntilTheNextMarkerOnly)
{
    const auto run = play ({ { 0, 0, { scene() } }, { 1, 16, { scene(), transpose (-2, 1) } }, { 2, 32, { scene() } } });
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    EXPECT_EQ (sortedUnique (notesInBar (run, 0)), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (sortedUnique (notesInBar (run, 1)), (std::vector<int> { 36, 40, 43 }));
    EXPECT_EQ (sortedUnique (notesInBar (run, 2)), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (sortedUnique (notesInBar (run, 3)), (std::vector<int> { 60, 64, 67 }));
}

TEST_F (ArrangerPlayback, SceneEnteringAtStep20ContinuesOrRestarts)
{
    struct Case { bool carryOn; std::vector<int> atStep20; };
    const Case cases[] = {
        { true,  { 60, 67 } },  // column 4 (with its Root cell), cursor moved 20 times: 67 and the root
        { false, { 60 } },      // column 0, reset cursor
    };

    for (const auto& c : cases)
    {
        const auto run = play ({ { 0, 0, { scene() } }, { 1, 20, { scene (0, c.carryOn) } } }, {}, 2,
                               [] (juce::XmlElement& root) { root.setAttribute ("cells_r5", row ({ 0, 0, 0, 0, 1 })); });
        ASSERT_EQ (run.exitCode, 0) << dump (run);

        std::vector<int> at20;
        for (auto& e : eventsOfType (run.events, "on"))
            if (e.sample == 20 * sixteenth)
                at20.push_back (e.data1);
        EXPECT_EQ (sortedUnique (at20), c.atStep20) << "continue " << c.carryOn << dump (run);
    }
}

TEST_F (ArrangerPlayback, TwoMarkersAtOneStep)
{
    // Slot 1 sets the key to D, swing 50 % and a transpose; slot 2 at the same step plays one
    // degree up. Slot 2's degree decides, slot 1's transpose is gone, its key and swing stay.
    const auto run = play ({ { 0, 0, { scene() } },
                             { 2, 16, { scene (1) } },
                             { 1, 16, { scene (3), param (11, 3), param (10, 10), transpose (12, 0) } } },
                           { "scale=Minor" });
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    EXPECT_EQ (sortedUnique (notesInBar (run, 0)), (std::vector<int> { 60, 63, 67 }));
    // C is degree 7 of D minor (C E G); one degree up: D F A.
    EXPECT_EQ (sortedUnique (notesInBar (run, 1)), (std::vector<int> { 62, 65, 69 }));
    EXPECT_EQ (noteAtStep (run, 16), 62);
    // Swing 50 %: the 16th after step 16 starts a quarter late.
    bool swung = false;
    for (auto& e : eventsOfType (run.events, "on"))
        swung = swung || e.sample == 17 * sixteenth + sixteenth / 4;
    EXPECT_TRUE (swung) << dump (run);
}

TEST_F (ArrangerPlayback, ParamRateFourteenPlaysWholeNotesAndScaleThirteenPlaysBlues)
{
    const auto run = play ({ { 0, 0, { scene() } }, { 1, 16, { scene(), param (7, 14), param (12, 13) } } },
                           { "scale=Minor" });
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto late = between (eventsOfType (run.events, "on"), bar, 4 * bar);
    EXPECT_EQ (timesOf (late), (std::vector<std::int64_t> { bar, 2 * bar, 3 * bar }));
    EXPECT_EQ (notesOf (late), (std::vector<int> { 60, 65, 67 })) << "C blues: 60 65 67";
}

TEST_F (ArrangerPlayback, MarkersAtOrBeyondTheEndAreIgnored)
{
    const auto run = play ({ { 0, 0, { scene() } }, { 1, 16, { scene(), transpose (1, 1) } },
                             { 2, 200, { scene(), transpose (-1, 1) } } },
                           { "arplength=#0" }, 2);
    ASSERT_EQ (run.exitCode, 0) << dump (run);
    EXPECT_EQ (sortedUnique (notesOf (eventsOfType (run.events, "on"))), (std::vector<int> { 60, 64, 67 }));
}

TEST_F (ArrangerPlayback, ArrangerOffIgnoresTheMarkers)
{
    const auto run = play ({ { 0, 0, { scene (2) } }, { 1, 16, { scene (4), transpose (1, 1) } } },
                           { "arparrangerenabled=0" }, 2);
    ASSERT_EQ (run.exitCode, 0) << dump (run);
    EXPECT_EQ (sortedUnique (notesOf (eventsOfType (run.events, "on"))), (std::vector<int> { 60, 64, 67 }));
}

TEST_F (ArrangerPlayback, PedalBassIgnoresDegreeShiftAndTranspose)
{
    const auto run = play ({ { 0, 0, { scene() } }, { 1, 16, { scene (3), transpose (12, 0) } } },
                           { "arpaddbass=Pedal" }, 2);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    EXPECT_EQ (sortedUnique (notesInBar (run, 0)), (std::vector<int> { 48, 60, 64, 67 }));
    // F A C an octave up; the pedal C stays.
    EXPECT_EQ (sortedUnique (notesInBar (run, 1)), (std::vector<int> { 48, 77, 81, 84 }));
}

TEST_F (ArrangerPlayback, ChordModeRestrikesSharedNotesWhenTheSegmentChanges)
{
    const auto run = play ({ { 0, 0, { scene() } }, { 1, 16, { scene (2) } } }, { "arpenabled=0" }, 2);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    // C major (60 64 67), then degree 3 (64 67 71): 64 and 67 are struck again on the bar line
    // where the new segment starts.
    const std::int64_t change = bar;
    const auto at = between (run.events, change, change + 1);
    EXPECT_EQ (sortedUnique (notesOf (eventsOfType (at, "off"))), (std::vector<int> { 60, 64, 67 })) << dump (run);
    EXPECT_EQ (sortedUnique (notesOf (eventsOfType (at, "on"))), (std::vector<int> { 64, 67, 71 })) << dump (run);
}

// A scene written by hand or by another version may hold values beyond its fields' ranges.
// Played by the arranger (so straight from the restored bank, not through the parameters), it
// must sound exactly like the same scene with every field at the nearest end of its range.
TEST_F (ArrangerPlayback, OutOfRangeSceneFieldsPlayAsTheirClampedValues)
{
    const auto playSceneOne = [this] (const juce::StringPairArray& fields)
    {
        return play ({ { 0, 0, { scene() } }, { 1, 16, { scene (2, false, 1) } } }, {}, 2,
                     [&fields] (juce::XmlElement& root)
                     {
                         auto* scenes = root.getChildByName ("Scenes");
                         for (auto* e = scenes != nullptr ? scenes->getFirstChildElement() : nullptr; e != nullptr; e = e->getNextElement())
                             if (e->getIntAttribute ("idx", -1) == 1)
                                 for (auto& key : fields.getAllKeys())
                                     e->setAttribute (key, fields[key]);
                     });
    };

    juce::StringPairArray beyond, clamped;
    struct Field { const char* key; const char* beyondRange; const char* clampedValue; };
    const Field fields[] { { "bass", "7", "5" }, { "chordType", "12", "9" }, { "mode", "17", "15" },
                           { "octaves", "9", "6" }, { "voicing", "-3", "0" }, { "octave", "4", "2" },
                           { "chordRowType", "40", "8" }, { "gate", "3.5", "1" } };
    for (auto& f : fields)
    {
        beyond.set (f.key, f.beyondRange);
        clamped.set (f.key, f.clampedValue);
    }

    const auto played = playSceneOne (beyond);
    const auto expected = playSceneOne (clamped);
    ASSERT_EQ (played.exitCode, 0) << dump (played);
    ASSERT_EQ (expected.exitCode, 0) << dump (expected);

    const auto text = [] (const HostRun& run)
    {
        juce::StringArray lines;
        for (auto& e : run.events)
            lines.add (juce::String (e.sample) + " " + e.type + " " + juce::String (e.channel) + " "
                       + juce::String (e.data1) + " " + juce::String (e.data2));
        return lines;
    };
    EXPECT_FALSE (notesInBar (expected, 1).empty()) << dump (expected);
    EXPECT_EQ (text (played), text (expected));
}
