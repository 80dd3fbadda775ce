#include "PresetTestRig.h"

#include "state/SessionFile.h"

using namespace zintolo;

namespace
{
    class SessionFileTest : public ::testing::Test
    {
    protected:
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("zintolo-session", {}, false);
        SessionFile session { folder };

        void TearDown() override { folder.deleteRecursively(); }

        static juce::MemoryBlock blobOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

        // Restores, accepting only blobs that start with "good", and reports what was taken.
        std::pair<SessionFile::Outcome, juce::String> restore() const
        {
            juce::String taken;
            const auto outcome = session.restore ([&] (const juce::MemoryBlock& blob)
            {
                if (! blob.toString().startsWith ("good"))
                    return false;
                taken = blob.toString();
                return true;
            });
            return { outcome, taken };
        }

        juce::StringArray filesInFolder() const
        {
            juce::StringArray names;
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
                names.add (f.getFileName());
            names.sort (false);
            return names;
        }
    };
}

TEST_F (SessionFileTest, AWriteReplacesTheSessionAndKeepsThePreviousOne)
{
    ASSERT_TRUE (session.write (blobOf ("good 1")).wasOk());
    ASSERT_TRUE (session.write (blobOf ("good 2")).wasOk());

    EXPECT_EQ (session.getFile().loadFileAsString(), "good 2");
    EXPECT_EQ (session.getPreviousFile().loadFileAsString(), "good 1");
    EXPECT_FALSE (session.getTemporaryFile().exists());

    const auto [outcome, taken] = restore();
    EXPECT_TRUE (outcome.restored);
    EXPECT_EQ (taken, "good 2");
    EXPECT_EQ (outcome.message, juce::String());

    // A reset to the defaults: the next start finds nothing to restore, the work is kept aside.
    session.retire();
    const auto [afterReset, takenAfterReset] = restore();
    EXPECT_FALSE (afterReset.restored) << takenAfterReset;
    EXPECT_EQ (afterReset.message, juce::String());
    EXPECT_EQ (folder.getChildFile ("Zintolo.session.bak").loadFileAsString(), "good 2");
}

TEST_F (SessionFileTest, UnreadableSessionsAreSetAsideAndSaySo)
{
    struct Case
    {
        const char* name;
        const char* session;    // nullptr: no file
        const char* previous;
        const char* expectedTaken;
        juce::StringArray expectedFiles;
        const char* messageStart;
    };
    const Case cases[] {
        { "nothing saved yet", nullptr, nullptr, "", {}, "" },
        { "refused session, good previous", "junk", "good old", "good old",
          { "Zintolo.session.bak", "Zintolo.session.previous" }, "The last session could not be read (kept as Zintolo.session.bak)" },
        { "refused session, no previous", "junk", nullptr, "",
          { "Zintolo.session.bak" }, "The saved session could not be read (kept as Zintolo.session.bak); the defaults apply" },
        { "both refused", "junk", "junk too", "",
          { "Zintolo.session.bak", "Zintolo.session.previous.bak" }, "The saved session could not be read" },
        { "empty session file", "", "good old", "good old",
          { "Zintolo.session.bak", "Zintolo.session.previous" }, "The last session could not be read" },
        { "session lost between the renames", nullptr, "good old", "good old",
          { "Zintolo.session.previous" }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        folder.createDirectory();
        if (c.session != nullptr)
            session.getFile().replaceWithText (c.session);
        if (c.previous != nullptr)
            session.getPreviousFile().replaceWithText (c.previous);
        session.getTemporaryFile().replaceWithText ("good but half writ");   // what a crash leaves

        const auto [outcome, taken] = restore();
        EXPECT_EQ (outcome.restored, juce::String (c.expectedTaken).isNotEmpty());
        EXPECT_EQ (taken, c.expectedTaken);
        EXPECT_TRUE (outcome.message.startsWith (c.messageStart)) << outcome.message;
        EXPECT_EQ (outcome.message.isEmpty(), juce::String (c.messageStart).isEmpty()) << outcome.message;
        EXPECT_EQ (filesInFolder(), c.expectedFiles);
    }
}

TEST_F (SessionFileTest, AnUnwritableFolderFailsWithAReason)
{
    folder.replaceWithText ("a file where the folder should be");
    const auto result = session.write (blobOf ("good"));
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (folder.getFileName())) << result.getErrorMessage();
    folder.deleteFile();
}
