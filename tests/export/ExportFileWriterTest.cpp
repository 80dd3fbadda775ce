#include "export/ExportFileWriter.h"
#include "export/ExportMidiFile.h"
#include "export/ExportTestSupport.h"
#include "export/MidiExportActions.h"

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
        { &ccOnly, { "Exported MIDI (empty)", "action.midi_export_empty" } },
        { nullptr, { "Exported MIDI (empty)", "action.midi_export_empty" } },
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
    EXPECT_EQ (message, (InfoMessage { "Saved MIDI: song part.mid", "action.midi_export_ok" }));
    EXPECT_EQ (readWithMidicsv (chosen).at (3), "1, 3840, End_track");

    const auto failed = saveExportAs (&p, 120.0, tempRoot.getChildFile ("missing/x.mid"));
    EXPECT_EQ (failed, (InfoMessage { "MIDI export: write failed", "action.midi_export_failed" }));
}
