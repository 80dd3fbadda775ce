#include "export/ExportFileWriter.h"
#include "export/ExportMidiFile.h"
#include "export/ExportTestSupport.h"
#include "export/MidiExportActions.h"
#include "editor/HelpText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zintolo;
using namespace zintolo::exporttest;

namespace
{
    // A fresh stand-in for the shared temporary folder, removed afterwards.
    class ExportFolderTest : public ::testing::Test
    {
    protected:
        juce::TemporaryFile scratch { "", juce::TemporaryFile::useHiddenFile };
        juce::File tempRoot = scratch.getFile();
        juce::File folder;
        juce::File target;

        void SetUp() override
        {
            ASSERT_TRUE (tempRoot.createDirectory());
            folder = privateExportFolder (tempRoot);
            target = folder.getChildFile ("Zintolo.mid");
        }

        void TearDown() override { tempRoot.deleteRecursively (false); }

        static struct stat lstatOf (const juce::File& f)
        {
            struct stat info {};
            ::lstat (f.getFullPathName().toRawUTF8(), &info);
            return info;
        }

        static juce::MidiFile someFile()
        {
            const auto p = pattern (16, { note (0.0, 1.0, 60, 100) });
            return buildExportMidiFile (&p, 120.0);
        }

        static bool runningAsRoot() { return ::geteuid() == 0; }
    };
}

TEST_F (ExportFolderTest, WritesIntoAnOwnerOnlySubfolderNeverTheSharedFolder)
{
    const auto result = writeExportToTempFolder (someFile(), tempRoot);
    ASSERT_EQ (result.status, ExportWriteStatus::written);
    EXPECT_EQ (result.file, target);
    EXPECT_NE (folder, tempRoot);
    EXPECT_FALSE (tempRoot.getChildFile ("Zintolo.mid").exists());

    const auto folderInfo = lstatOf (folder);
    EXPECT_TRUE (S_ISDIR (folderInfo.st_mode));
    EXPECT_EQ (folderInfo.st_mode & 0777, 0700u);
    EXPECT_EQ (folderInfo.st_uid, ::geteuid());
    EXPECT_EQ (lstatOf (target).st_mode & 0777, 0600u);
}

TEST_F (ExportFolderTest, ReadBackByMidicsvTheFileHoldsTheExactRecords)
{
    const auto p = pattern (64,
                            { note (0.0, 1.0, 60, 100), note (63.5, 2.0, 67, 0) },
                            { controller (4.0, 74, 64) });
    ASSERT_EQ (writeExportToTempFolder (buildExportMidiFile (&p, 120.0), tempRoot).status, ExportWriteStatus::written);

    const std::vector<std::string> expected {
        "0, 0, Header, 1, 2, 480",
        "1, 0, Start_track",
        "1, 0, Tempo, 500000",
        "1, 7680, End_track",
        "2, 0, Start_track",
        "2, 0, Note_on_c, 0, 60, 100",
        "2, 120, Note_off_c, 0, 60, 0",
        "2, 480, Control_c, 0, 74, 64",
        "2, 7620, Note_on_c, 0, 67, 1",
        "2, 7680, Note_off_c, 0, 67, 0",
        "2, 7680, End_track",
        "0, 0, End_of_file",
    };
    EXPECT_EQ (readWithMidicsv (target), expected);
}

TEST_F (ExportFolderTest, ASecondExportReplacesTheFirst)
{
    const auto longer = pattern (64, {});
    ASSERT_EQ (writeExportToTempFolder (someFile(), tempRoot).status, ExportWriteStatus::written);
    ASSERT_EQ (writeExportToTempFolder (buildExportMidiFile (&longer, 60.0), tempRoot).status, ExportWriteStatus::written);
    const auto records = readWithMidicsv (target);
    ASSERT_GE (records.size(), 3u);
    EXPECT_EQ (records[2], "1, 0, Tempo, 1000000");
}

TEST_F (ExportFolderTest, APlantedLinkAtTheFileNameIsNotFollowed)
{
    const auto victim = tempRoot.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("precious"));
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0700), 0);
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()), 0);

    const auto message = exportAndDrag (nullptr, 120.0, tempRoot, [] (const juce::File&) { FAIL() << "dragged"; });

    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_TRUE (S_ISLNK (lstatOf (target).st_mode));
    EXPECT_TRUE (message.text.startsWith ("MIDI export: "));
    EXPECT_EQ (message.helpKey, "action.midi_export_failed");
}

TEST_F (ExportFolderTest, ALinkInPlaceOfTheFolderIsNotUsed)
{
    const auto elsewhere = tempRoot.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (writeExportToTempFolder (someFile(), tempRoot).status, ExportWriteStatus::folderNotPrivate);
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (ExportFolderTest, AFolderOwnedBySomeoneElseIsNotUsed)
{
    if (! runningAsRoot())
        GTEST_SKIP() << "handing a folder to another user needs root";

    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), 54321, 54321), 0);

    const auto message = exportAndDrag (nullptr, 120.0, tempRoot, [] (const juce::File&) { FAIL() << "dragged"; });
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (message.text, "MIDI export: temp folder not private, nothing written");
    EXPECT_EQ (message.helpKey, "action.midi_export_failed");
}

TEST_F (ExportFolderTest, AFileOwnedBySomeoneElseIsLeftAlone)
{
    if (! runningAsRoot())
        GTEST_SKIP() << "handing a file to another user needs root";

    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (target.replaceWithText ("theirs"));
    ASSERT_EQ (::chown (target.getFullPathName().toRawUTF8(), 54321, 54321), 0);

    EXPECT_EQ (writeExportToTempFolder (someFile(), tempRoot).status, ExportWriteStatus::fileNotOurs);
    EXPECT_EQ (target.loadFileAsString(), "theirs");
}

TEST_F (ExportFolderTest, OurFolderLeftOpenToOthersIsClosedAgain)
{
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_EQ (writeExportToTempFolder (someFile(), tempRoot).status, ExportWriteStatus::written);
    EXPECT_EQ (lstatOf (folder).st_mode & 0777, 0700u);
}

TEST_F (ExportFolderTest, AFailedWriteShowsTheMessageAndStartsNoDrag)
{
    const auto missingRoot = tempRoot.getChildFile ("no/such/folder");
    bool dragged = false;
    const auto message = exportAndDrag (nullptr, 120.0, missingRoot, [&] (const juce::File&) { dragged = true; });
    EXPECT_FALSE (dragged);
    EXPECT_EQ (message, (InfoMessage { "MIDI export: write failed", "action.midi_export_failed" }));
}

TEST_F (ExportFolderTest, TheDragGetsTheCompleteFileAndTheMessageTellsWhetherItHasNotes)
{
    const auto withNotes = pattern (16, { note (0.0, 1.0, 60, 100) });
    const auto ccOnly = pattern (16, {}, { controller (0.0, 74, 5) });
    const struct { const RenderedPattern* p; InfoMessage expected; } cases[] = {
        { &withNotes, { "Exported MIDI", "action.midi_export_ok" } },
        { &ccOnly, { "Exported MIDI (empty, 1 bar)", "action.midi_export_empty" } },
        { nullptr, { "Exported MIDI (empty, 1 bar)", "action.midi_export_empty" } },
    };
    for (const auto& c : cases)
    {
        int drags = 0;
        std::vector<std::string> seenByDrag;
        const auto message = exportAndDrag (c.p, 120.0, tempRoot, [&] (const juce::File& f) {
            ++drags;
            seenByDrag = readWithMidicsv (f);
        });
        EXPECT_EQ (drags, 1);
        ASSERT_FALSE (seenByDrag.empty());
        EXPECT_EQ (seenByDrag.back(), "0, 0, End_of_file");
        EXPECT_EQ (message, c.expected);
    }
}

TEST_F (ExportFolderTest, SaveAsWritesWhereTheUserChoseAndReplacesAnOldFile)
{
    const auto chosen = tempRoot.getChildFile ("song part.mid");
    ASSERT_TRUE (chosen.replaceWithText ("old"));
    const auto p = pattern (32, { note (0.0, 1.0, 60, 100) });

    const auto message = saveExportAs (&p, 120.0, chosen);
    EXPECT_EQ (message, (InfoMessage { "Saved MIDI: song part.mid", "action.midi_save_ok" }));
    EXPECT_EQ (readWithMidicsv (chosen).at (3), "1, 3840, End_track");

    const auto missing = tempRoot.getChildFile ("missing/x.mid");
    const auto failed = saveExportAs (&p, 120.0, missing);
    EXPECT_EQ (failed, (InfoMessage { "MIDI save failed: " + missing.getFullPathName() + ": No such file or directory",
                                      "action.midi_save_failed" }));
}

TEST_F (ExportFolderTest, ASavedNameWithoutTheMidiExtensionGetsIt)
{
    const auto p = pattern (16, { note (0.0, 1.0, 60, 100) });
    const struct { const char* typed; const char* saved; } cases[] = {
        { "take", "take.mid" },
        { "take.v2", "take.v2.mid" },
        { "loud.MID", "loud.MID" },
        { "long.midi", "long.midi" },
    };
    for (const auto& c : cases)
    {
        const auto message = saveExportAs (&p, 120.0, tempRoot.getChildFile (c.typed));
        const auto saved = tempRoot.getChildFile (c.saved);
        EXPECT_TRUE (saved.existsAsFile()) << c.typed;
        EXPECT_EQ (message.text, "Saved MIDI: " + juce::String (c.saved)) << c.typed;
        if (juce::String (c.typed) != c.saved)
            EXPECT_FALSE (tempRoot.getChildFile (c.typed).exists()) << c.typed;
    }
}

TEST_F (ExportFolderTest, AFailedSaveNamesTheFileAndTheSystemsReasonNotTheTempFolder)
{
    const auto p = pattern (16, { note (0.0, 1.0, 60, 100) });
    ASSERT_TRUE (tempRoot.getChildFile ("plain-file").replaceWithText ("x"));
    const struct { juce::File target; const char* reason; } cases[] = {
        { tempRoot.getChildFile ("no/such/folder/part.mid"), "No such file or directory" },
        { tempRoot.getChildFile ("plain-file/part.mid"), "Not a directory" },
    };
    for (const auto& c : cases)
    {
        const auto message = saveExportAs (&p, 120.0, c.target);
        EXPECT_TRUE (message.text.contains (c.target.getFullPathName())) << message.text;
        EXPECT_TRUE (message.text.endsWith (c.reason)) << message.text;
        EXPECT_FALSE (helpText (message.helpKey).containsIgnoreCase ("temp")) << helpText (message.helpKey);
    }
}

TEST_F (ExportFolderTest, AnEmptyFileSaysHowMuchSilenceItHoldsAndASavedOneSpeaksOfNoDrag)
{
    const auto silent16 = pattern (16, {});
    const auto silent64 = pattern (64, {}, { controller (0.0, 74, 5) });
    const auto silent24 = pattern (24, {});
    const auto withNotes = pattern (64, { note (0.0, 1.0, 60, 100) });

    // The length the message gives must be the length of the file, read back.
    const auto fileSteps = [] (const juce::File& f) {
        juce::FileInputStream in (f);
        juce::MidiFile midi;
        if (! in.openedOk() || ! midi.readFrom (in))
            return -1.0;
        return midi.getTrack (1)->getEndTime() / exportTicksPerStep;
    };

    const struct { const RenderedPattern* p; const char* length; double steps; } cases[] = {
        { nullptr, "1 bar", 16 },
        { &silent16, "1 bar", 16 },
        { &silent64, "4 bars", 64 },
        { &silent24, "24 steps", 24 },
    };
    for (const auto& c : cases)
    {
        juce::File dragged;
        const auto dragMessage = exportAndDrag (c.p, 120.0, tempRoot, [&] (const juce::File& f) { dragged = f; });
        EXPECT_EQ (dragMessage.text, "Exported MIDI (empty, " + juce::String (c.length) + ")");
        EXPECT_EQ (fileSteps (dragged), c.steps) << c.length;

        const auto saved = tempRoot.getChildFile ("silence.mid");
        const auto saveMessage = saveExportAs (c.p, 120.0, saved);
        EXPECT_EQ (saveMessage.text, "Saved MIDI: silence.mid (empty, " + juce::String (c.length) + ")");
        EXPECT_EQ (fileSteps (saved), c.steps) << c.length;

        // No help tail may claim a length of its own.
        EXPECT_FALSE (helpText (dragMessage.helpKey).containsIgnoreCase ("bar")) << helpText (dragMessage.helpKey);
        EXPECT_FALSE (helpText (saveMessage.helpKey).containsIgnoreCase ("bar")) << helpText (saveMessage.helpKey);
    }

    // A saved file was not dragged anywhere, and its message does not say so.
    const auto saved = saveExportAs (&withNotes, 120.0, tempRoot.getChildFile ("notes.mid"));
    for (const auto* word : { "drag", "drop" })
        EXPECT_FALSE (helpText (saved.helpKey).containsIgnoreCase (word)) << helpText (saved.helpKey);
    EXPECT_TRUE (helpText (saved.helpKey).isNotEmpty());
}

TEST (MidiSaveFolder, TheChooserStartsInTheLastFolderUsedElseHome)
{
    juce::TemporaryFile scratch;
    const auto last = scratch.getFile();
    ASSERT_TRUE (last.createDirectory());
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    EXPECT_EQ (chooseMidiSaveFolder (last, home), last);
    EXPECT_EQ (chooseMidiSaveFolder (juce::File(), home), home);
    EXPECT_EQ (chooseMidiSaveFolder (last.getChildFile ("gone"), home), home);
    last.deleteRecursively();
    EXPECT_EQ (chooseMidiSaveFolder (last, home), home);
}
