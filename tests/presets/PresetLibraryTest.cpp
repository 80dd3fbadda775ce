/*
 * Tests the preset library, which lists the built-in entries first and then the user entries read
 * from a JSON file in a given folder, and which saves, overwrites, deletes and loads presets by id
 * or index. Each test gets a fresh temporary folder and a StateRig. makeLibrary builds a new
 * library over that folder, which reads the user file, so later reads show what was really
 * written. The cases cover the accepted file forms, id generation, name trimming, protection of
 * built-in entries, backups of unreadable files, failed writes, two instances sharing one file,
 * and the default folder taken from an environment variable.
 */
#include "PresetTestRig.h"

#include "state/GlobalSettings.h"
#include "presets/PresetDocument.h"
#include "presets/PresetLibrary.h"

#include <cstdlib>

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    // The number of built-in entries listed ahead of user entries, so the first user entry sits at
    // this index.
    constexpr int factoryCount = 39;

    // A fresh folder under the system's temp directory, removed afterwards; the library never
    // sees the user's real application-data folder.
    struct TempFolder
    {
        // Members are set up before the constructor body runs, so the folder name is picked first
        // and then created; the destructor removes it with everything written inside.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("zintolo-library-test", {}, false);

        TempFolder()  { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }

        juce::File file (const char* name) const { return folder.getChildFile (name); }
    };

    class PresetLibraryTest : public ::testing::Test
    {
    protected:
        TempFolder temp;
        StateRig rig;

        juce::File userFile() const { return temp.file (PresetLibrary::userFileName); }

        // Each call builds a new library that reads the user file again, so tests can see what an
        // earlier instance wrote.
        std::unique_ptr<PresetLibrary> makeLibrary()
        {
            return std::make_unique<PresetLibrary> (rig.parameters, rig.store, temp.folder);
        }

        // An ASSERT inside a void helper only leaves the helper, so the calling test carries on
        // after a failed write.
        void writeUserFile (const juce::String& text) { ASSERT_TRUE (userFile().replaceWithText (text)); }

        static bool isPresetId (const juce::String& id)
        {
            // Generated ids are eight lowercase hexadecimal digits.
            return id.length() == 8 && id.containsOnly ("0123456789abcdef");
        }

        static std::vector<juce::String> userNames (const PresetLibrary& library)
        {
            std::vector<juce::String> names;
            for (const auto& e : library.getUserPresets())
                names.push_back (e.name);
            return names;
        }
    };

    const char* const twoEntries = R"([{"id": "11111111", "name": "First", "description": "d", "version": 1, "scenes": [{"mode": 5}]},
                                        {"id": "22222222", "name": "Second", "version": 1}])";
}

TEST_F (PresetLibraryTest, ReadsABareArrayAndTheWrappedForm)
{
    // The user file is accepted both as a bare array and wrapped in an object's "presets" member.
    for (const auto& text : { juce::String (twoEntries), "{\"presets\": " + juce::String (twoEntries) + "}" })
    {
        writeUserFile (text);
        auto library = makeLibrary();
        ASSERT_EQ (library->getNumPresets(), factoryCount + 2);
        EXPECT_EQ (library->getNumFactoryPresets(), factoryCount);

        const auto& first = library->getPresets()[(size_t) factoryCount];
        EXPECT_FALSE (first.factory);
        EXPECT_EQ (first.id, "11111111");
        EXPECT_EQ (first.name, "First");
        EXPECT_EQ (first.description, "d");
        EXPECT_TRUE (library->getPresets()[0].factory);

        // Loading by index applies the entry's document, so the user entry's single scene sets
        // scene 0's mode to 5.
        ASSERT_TRUE (library->loadPresetByIndex (factoryCount));
        EXPECT_EQ (rig.store.scenes[0].mode, 5);
    }
}

TEST_F (PresetLibraryTest, EntriesWithoutIdGetAFreshIdOnEveryStartUntilRewritten)
{
    // Neither entry has a usable id, so each read makes up a random one and, because reading never
    // writes, the next read makes a different one.
    writeUserFile (R"({"presets": [{"name": "No id"}, {"id": "", "name": "Empty id"}]})");
    const auto firstId = makeLibrary()->getUserPresets()[0].id;
    const auto secondId = makeLibrary()->getUserPresets()[0].id;
    EXPECT_TRUE (isPresetId (firstId));
    EXPECT_TRUE (isPresetId (secondId));
    EXPECT_NE (firstId, secondId);

    auto library = makeLibrary();
    // Saving rewrites the whole file with ids, so later reads agree on the id and list the two old
    // entries plus the new one.
    ASSERT_FALSE (library->savePresetAs ("Trigger a write").isEmpty());
    const auto storedId = library->getUserPresets()[0].id;
    EXPECT_EQ (makeLibrary()->getUserPresets()[0].id, storedId);
    EXPECT_EQ (makeLibrary()->getUserPresets().size(), 3u);    // no duplicates from the re-read
}

TEST_F (PresetLibraryTest, ElementsWithoutANameOrNotObjectsAreSkipped)
{
    // Entries that are not objects or that have no non-empty name are dropped; only the last one
    // is kept.
    writeUserFile (R"([{"id": "33333333"}, {"id": "44444444", "name": ""}, 5, "x", {"id": "55555555", "name": "Kept"}])");
    auto library = makeLibrary();
    EXPECT_EQ (userNames (*library), std::vector<juce::String> { "Kept" });
}

TEST_F (PresetLibraryTest, SaveAsTrimsTheNameAndRefusesBlankNames)
{
    auto library = makeLibrary();
    // Names that are empty after trimming return an empty id and write nothing, so the file is
    // never created.
    for (const auto& blank : { juce::String(), juce::String ("   "), juce::String ("\t \r\n") })
        EXPECT_TRUE (library->savePresetAs (blank).isEmpty());
    EXPECT_FALSE (userFile().exists());
    EXPECT_EQ (library->getNumPresets(), factoryCount);

    const auto id = library->savePresetAs ("  Night Drive \t");
    EXPECT_TRUE (isPresetId (id));
    EXPECT_EQ (userNames (*library), std::vector<juce::String> { "Night Drive" });

    // Overwrite refuses a blank name and an empty id, leaving the list as it was.
    EXPECT_FALSE (library->overwritePreset (id, "   "));
    EXPECT_FALSE (library->overwritePreset ({}, "Name"));
    EXPECT_EQ (userNames (*library), std::vector<juce::String> { "Night Drive" });
}

TEST_F (PresetLibraryTest, SavedPresetsComeBackThroughTheFile)
{
    fillDistinctState (rig, 41);
    auto expectedScenes = rig.store.scenes;
    expectedScenes[(size_t) rig.store.currentSceneIndex] = rig.store.captureLiveScene();
    const auto expectedMarkers = rig.store.markers;

    auto library = makeLibrary();
    // result starts as a failure, so wasOk proves that savePresetAs filled it in.
    juce::Result result = juce::Result::fail ("not set");
    const auto id = library->savePresetAs ("Mine", &result);
    EXPECT_TRUE (result.wasOk());
    EXPECT_TRUE (library->getLastWriteResult().wasOk());

    // UTF-8 without byte-order mark, CR LF line ends, entry members in file order.
    juce::MemoryBlock bytes;
    // The file begins directly with '{', and removing every CR LF leaves no bare LF, so all line
    // ends are CR LF.
    ASSERT_TRUE (userFile().loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 3u);
    EXPECT_EQ (bytes[0], '{');
    const auto text = bytes.toString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto idAt = text.indexOf ("\"id\"");
    const auto nameAt = text.indexOf ("\"name\"");
    const auto descriptionAt = text.indexOf ("\"description\"");
    const auto versionAt = text.indexOf ("\"version\"");
    const auto paramsAt = text.indexOf ("\"params\"");
    const auto scenesAt = text.indexOf ("\"scenes\"");
    const auto markersAt = text.indexOf ("\"markers\"");
    EXPECT_TRUE (idAt < nameAt && nameAt < descriptionAt && descriptionAt < versionAt && versionAt < paramsAt
                 && paramsAt < scenesAt && scenesAt < markersAt);

    // A second rig and library read the same folder, so the check covers the file and not the
    // first library's memory.
    StateRig other;
    PresetLibrary reread (other.parameters, other.store, temp.folder);
    ASSERT_TRUE (reread.loadPresetById (id));
    expectSameScenes (other.store.scenes, expectedScenes);
    expectSameMarkers (other.store.markers, expectedMarkers);
    for (auto* pid : ids::inPresets)
        EXPECT_EQ (other.raw (pid), rig.raw (pid)) << pid;
}

TEST_F (PresetLibraryTest, NamesOfAnyTextComeBackThroughTheFile)
{
    const juce::String names[] = {
        juce::CharPointer_UTF8 ("Caf\xc3\xa9 Nacht \xe2\x98\xbe"),         // accents and a symbol
        juce::CharPointer_UTF8 ("Keys \xf0\x9f\x8e\xb9 and drums \xf0\x9f\xa5\x81"), // beyond 16 bits
        "Quote \" back\\slash / tab\tbell\x07 end",
    };

    auto library = makeLibrary();
    std::vector<juce::String> ids;
    for (const auto& name : names)
        ids.push_back (library->savePresetAs (name));

    // Valid UTF-8 JSON that any reader takes, not only this program's.
    const auto text = userFile().loadFileAsString();
    // JSON has no \a escape, so the bell character must be written in a form standard readers
    // accept.
    EXPECT_FALSE (text.contains ("\\a"));

    auto reread = makeLibrary();
    ASSERT_EQ (reread->getUserPresets().size(), std::size (names));
    for (size_t i = 0; i < std::size (names); ++i)
    {
        // The names come back as saved, trimmed and in save order, each with the id its save
        // returned.
        EXPECT_EQ (reread->getUserPresets()[i].name, names[i].trim()) << i;
        EXPECT_EQ (reread->getUserPresets()[i].id, ids[i]);
    }
}

TEST_F (PresetLibraryTest, FactoryEntriesCanNeitherBeOverwrittenNorDeleted)
{
    auto library = makeLibrary();
    const auto before = library->getPresets();
    // defaultPresetId is a built-in entry, so overwrite and delete refuse it, and unknown ids are
    // refused too; nothing is written.
    EXPECT_FALSE (library->overwritePreset (PresetLibrary::defaultPresetId, "Mine"));
    EXPECT_FALSE (library->deletePreset (PresetLibrary::defaultPresetId));
    EXPECT_FALSE (library->deletePreset ({}));
    EXPECT_FALSE (library->deletePreset ("ffffffff"));
    EXPECT_FALSE (userFile().exists());
    ASSERT_EQ (library->getNumPresets(), (int) before.size());
    EXPECT_EQ (library->getPresets()[0].name, "Default");

    // Loading refuses empty or unknown ids and indexes outside 0..getNumPresets()-1.
    EXPECT_FALSE (library->loadPresetById ({}));
    EXPECT_FALSE (library->loadPresetById ("nothere"));
    EXPECT_FALSE (library->loadPresetByIndex (-1));
    EXPECT_FALSE (library->loadPresetByIndex (library->getNumPresets()));
}

TEST_F (PresetLibraryTest, AnIdSharedByFactoryAndUserLoadsTheFactoryEntry)
{
    // This id belongs to the first built-in entry, as the end of the test shows. Loading by id
    // prefers built-ins, so scale stays 1 instead of taking 9.
    writeUserFile (R"([{"id": "0ea384eb", "name": "Impostor", "params": {"scale": 9}}])");
    auto library = makeLibrary();
    ASSERT_TRUE (library->loadPresetById ("0ea384eb"));
    EXPECT_EQ (rig.raw (ids::scale), 1.0f);

    // The user entry with that id can still be overwritten and deleted.
    EXPECT_TRUE (library->overwritePreset ("0ea384eb", "Renamed"));
    EXPECT_EQ (userNames (*library), std::vector<juce::String> { "Renamed" });
    EXPECT_TRUE (library->deletePreset ("0ea384eb"));
    EXPECT_EQ (library->getNumPresets(), factoryCount);
    EXPECT_EQ (library->getPresets()[0].id, "0ea384eb");
}

TEST_F (PresetLibraryTest, DuplicateIdsOverwriteTheFirstAndDeleteAll)
{
    writeUserFile (R"([{"id": "abcdabcd", "name": "One"}, {"id": "12341234", "name": "Other"}, {"id": "abcdabcd", "name": "Two"}])");
    auto library = makeLibrary();
    ASSERT_EQ (library->getNumPresets(), factoryCount + 3);

    // Overwrite changes only the first entry with the id and replaces its description with an
    // empty one.
    EXPECT_TRUE (library->overwritePreset ("abcdabcd", "Updated"));
    EXPECT_EQ (userNames (*library), (std::vector<juce::String> { "Updated", "Other", "Two" }));
    EXPECT_EQ (library->getUserPresets()[0].description, "");

    // Delete removes every entry with the id, in memory and in the file, and never touches the
    // built-in count.
    EXPECT_TRUE (library->deletePreset ("abcdabcd"));
    EXPECT_EQ (userNames (*library), std::vector<juce::String> { "Other" });
    EXPECT_EQ (library->getNumFactoryPresets(), factoryCount);
    EXPECT_EQ (library->getNumPresets(), factoryCount + 1);
    EXPECT_EQ (userNames (*makeLibrary()), std::vector<juce::String> { "Other" });

    // Duplicate names are separate entries.
    const auto a = library->savePresetAs ("Same");
    const auto b = library->savePresetAs ("Same");
    EXPECT_NE (a, b);
    EXPECT_EQ (library->getNumPresets(), factoryCount + 3);
}

TEST_F (PresetLibraryTest, AnUnreadableFileIsKeptAsABackupBeforeItIsReplaced)
{
    const juce::String corrupt = "{\"presets\": [{\"id\": \"aaaaaaaa\", \"name\": \"Precious\", \"scenes\": [";
    writeUserFile (corrupt);

    auto library = makeLibrary();
    EXPECT_EQ (library->getNumPresets(), factoryCount);
    // Constructing the library leaves the unreadable file byte for byte as it was.
    EXPECT_EQ (userFile().loadFileAsString(), corrupt);     // reading never writes

    const auto backup = temp.file ("UserPresets.json.bak");
    // The first write copies the unreadable file to the .bak name before replacing it.
    EXPECT_FALSE (library->savePresetAs ("New").isEmpty());
    EXPECT_TRUE (library->getLastWriteResult().wasOk());
    ASSERT_TRUE (backup.existsAsFile());
    EXPECT_EQ (backup.loadFileAsString(), corrupt);
    EXPECT_EQ (userNames (*makeLibrary()), std::vector<juce::String> { "New" });

    // Later writes of a now healthy file make no more copies.
    library->savePresetAs ("Newer");
    // Only the user file and the one backup exist after the second write.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 2);

    // A second damaged file does not replace the first copy.
    const juce::String corruptAgain = "\x01\x02 not json";
    // The existing backup is not overwritten. A further file appears beside it, leaving three in
    // the folder.
    writeUserFile (corruptAgain);
    auto another = makeLibrary();
    another->savePresetAs ("Third");
    EXPECT_EQ (backup.loadFileAsString(), corrupt);
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

TEST_F (PresetLibraryTest, AFileThatReadsOnlyInPartIsAlsoKept)
{
    // One entry reads, one has an object for a name and one is not an object. Since rewriting
    // would lose the two unreadable elements, the first write still backs the file up.
    const juce::String partly = R"({"presets": [{"id": "aaaaaaaa", "name": "Fine"}, {"id": "bbbbbbbb", "name": {"nested": true}}, 7]})";
    writeUserFile (partly);
    auto library = makeLibrary();
    EXPECT_EQ (userNames (*library), std::vector<juce::String> { "Fine" });
    library->deletePreset ("aaaaaaaa");
    EXPECT_EQ (temp.file ("UserPresets.json.bak").loadFileAsString(), partly);

    // An object of another shape is kept too; an empty one has nothing to keep.
    TempFolder second;
    // An object without a presets member is also backed up, while "{}" holds nothing to lose and
    // is not.
    second.file (PresetLibrary::userFileName).replaceWithText ("{\"library\": {\"v\": 2}}");
    PresetLibrary other (rig.parameters, rig.store, second.folder);
    other.savePresetAs ("x");
    EXPECT_TRUE (second.file ("UserPresets.json.bak").existsAsFile());

    TempFolder third;
    third.file (PresetLibrary::userFileName).replaceWithText ("{}");
    PresetLibrary empty (rig.parameters, rig.store, third.folder);
    empty.savePresetAs ("x");
    EXPECT_FALSE (third.file ("UserPresets.json.bak").existsAsFile());
}

TEST_F (PresetLibraryTest, AFailedWriteIsReportedWhileTheListChangesAnyway)
{
    // The folder the library wants is a regular file, so nothing can be written below it.
    const auto blocked = temp.file ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("I am a file"));
    // The library's folder is an existing regular file.
    PresetLibrary library (rig.parameters, rig.store, blocked);

    juce::Result result = juce::Result::ok();
    // The save still returns an id and grows the in-memory list; only the write fails, which both
    // the out-parameter and getLastWriteResult report.
    const auto id = library.savePresetAs ("Lost", &result);
    EXPECT_FALSE (id.isEmpty());
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (library.getLastWriteResult().failed());
    EXPECT_EQ (library.getNumPresets(), factoryCount + 1);

    result = juce::Result::ok();
    // Overwrite and delete return true because the list changed, and report the failed write
    // separately.
    EXPECT_TRUE (library.overwritePreset (id, "Still lost", &result));
    EXPECT_TRUE (result.failed());

    result = juce::Result::ok();
    EXPECT_TRUE (library.deletePreset (id, &result));
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (library.getNumPresets(), factoryCount);
    EXPECT_EQ (blocked.loadFileAsString(), "I am a file");

    // The file itself cannot be replaced: a directory with content sits in its place.
    ASSERT_TRUE (userFile().createDirectory());
    ASSERT_TRUE (userFile().getChildFile ("inside").replaceWithText ("x"));
    // A new library over the temporary folder, where the user file's path is now a directory with
    // content in it.
    auto library2 = makeLibrary();
    library2->savePresetAs ("Also lost", &result);
    EXPECT_TRUE (result.failed());

    // A later successful write reports success again.
    userFile().deleteRecursively();
    // Once the directory is gone the write succeeds, and the file also holds "Also lost", which
    // had stayed in the list.
    library2->savePresetAs ("Saved", &result);
    EXPECT_TRUE (result.wasOk());
    EXPECT_EQ (userNames (*makeLibrary()), (std::vector<juce::String> { "Also lost", "Saved" }));
}

TEST_F (PresetLibraryTest, TwoInstancesKeepEachOthersPresets)
{
    auto first = makeLibrary();
    auto second = makeLibrary();

    // Each save merges with what is already in the file, so the second instance keeps the first's
    // entry and the file lists the second's entry ahead of it.
    first->savePresetAs ("From first");
    second->savePresetAs ("From second");
    EXPECT_EQ (userNames (*makeLibrary()), (std::vector<juce::String> { "From second", "From first" }));

    // The second instance now lists the first's preset too; a delete in the first instance
    // removes only its own entry and keeps the one the second instance wrote meanwhile.
    EXPECT_EQ (second->getNumPresets(), factoryCount + 2);
    first->deletePreset (first->getUserPresets()[0].id);
    EXPECT_EQ (userNames (*makeLibrary()), std::vector<juce::String> { "From second" });
    EXPECT_EQ (userNames (*first), std::vector<juce::String> { "From second" });

    // Overwriting in one instance keeps the other's later additions.
    second->savePresetAs ("Second again");
    // The first instance overwrites its own top entry; the file still ends with "Second again",
    // saved meanwhile by the other instance.
    first->overwritePreset (first->getUserPresets()[0].id, "Renamed by first");
    EXPECT_EQ (userNames (*makeLibrary()), (std::vector<juce::String> { "Renamed by first", "Second again" }));
}

TEST_F (PresetLibraryTest, TheDefaultFolderFollowsTheEnvironmentVariable)
{
    // The test main has pointed the variable at a private folder; it must stay there.
    ASSERT_NE (std::getenv (GlobalSettings::userDataFolderVariable), nullptr);
    // The value is copied so the check at the end can prove the scopes below restore it.
    const std::string before = std::getenv (GlobalSettings::userDataFolderVariable);

    {
        // With the variable pointed at the temporary folder, a library built without a folder uses
        // it for its user file.
        const ScopedUserDataFolder redirect (temp.folder);
        EXPECT_EQ (PresetLibrary::defaultUserFolder(), temp.folder);
        PresetLibrary library (rig.parameters, rig.store);
        EXPECT_EQ (library.getUserFile(), userFile());
    }
    {
        // With the variable unset, the default is the platform's per-user location, ending in two
        // fixed folder names.
        const ScopedUserDataFolder none (std::nullopt);
        EXPECT_TRUE (PresetLibrary::defaultUserFolder().getFullPathName().endsWith ("Zintolo"));
        EXPECT_EQ (PresetLibrary::defaultUserFolder().getParentDirectory().getFileName(), "Quobble Audio");
    }
    EXPECT_STREQ (std::getenv (GlobalSettings::userDataFolderVariable), before.c_str());
}
