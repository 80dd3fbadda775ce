/*
 * Runs malformed text through the checks in UntrustedText and through each loader that reads
 * outside data: the processor's setStateInformation, PresetLibrary's user file, parsePresetJson
 * and GlobalSettings. The first tests pin what checkUntrustedText accepts, which is everything the
 * writers emit, and what it refuses, each refusal recognised by a phrase in its error message.
 * Later tests check what follows a refusal. The plugin keeps its settings, the library still loads
 * factory presets and keeps the refused file as a .bak before writing anew, and the settings fall
 * back to their defaults. TempFolder gives each test a fresh directory that is removed when it
 * goes out of scope.
 */
#include "PresetTestRig.h"

#include "state/GlobalSettings.h"
#include "core/HostState.h"
#include "core/ZintoloAudioProcessor.h"
#include "engine/ArpSettings.h"
#include "presets/PresetDocument.h"
#include "presets/PresetJson.h"
#include "presets/PresetLibrary.h"
#include "state/UntrustedText.h"

#include <limits>
#include <string>

using namespace zintolo;
using namespace zintolo::testing;

// Inputs that once hung, crashed or overflowed a loader: a host's state, preset files and
// the settings file, each fed through the code that reads it for real. The same inputs are
// kept as fuzz corpus files in tests/fuzz/corpus.
namespace
{
    // Joins times copies of piece, with the full size reserved up front. times is cast to size_t,
    // so it must not be negative.
    std::string repeat (const std::string& piece, int times)
    {
        std::string s;
        s.reserve (piece.size() * (size_t) times);
        for (int i = 0; i < times; ++i)
            s += piece;
        return s;
    }

    // A processing instruction followed by text: JUCE 7's parser never returns from it.
    const std::string processingInstruction = "<PARAMS><?x?>v</PARAMS>";

    // JUCE's DOCTYPE reader counts nested <...>, so the closing tags inside it are not tags;
    // a guard that takes them for tags lets the nesting after them through.
    std::string doctypeHidingNesting (const std::string& root)
    {
        // For root PARAMS this builds 30000 closing tags inside the DOCTYPE brackets, then the
        // root element and 30000 unclosed <a> tags.
        return "<!DOCTYPE a [" + repeat ("</a>", 30000) + "]>" + "<" + root + ">" + repeat ("<a>", 30000);
    }

    // A character cut short at the very end: an unchecked UTF-8 decoder reads past the buffer.
    const std::string truncatedCharacter = "<PARAMS arprate=\"3\" name=\"\xF0\x9F\x8E";

    // Otherwise good XML with a byte that is not UTF-8 inside a value.
    const std::string invalidByteInValue = "<PARAMS cells_r0=\"1,1\" name=\"a\xFF" "b\"/>";

    // A single-quoted piece holding a double quote, then 100000 opening brackets. A scanner that
    // tracks only double-quoted strings would take the brackets for string text and miss the
    // nesting.
    std::string deepJsonInSingleQuotes()   { return "['\"'," + repeat ("[", 100000) + "]"; }

    // Frames text as a host blob: the header word, the text length, the bytes and a terminating
    // zero. The length here does not count the terminator.
    juce::MemoryBlock blobWithText (const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        out.flush();
        return block;
    }

    // Copies the string's bytes into a block, for comparing with files read back from disk.
    juce::MemoryBlock bytes (const std::string& text) { return { text.data(), text.size() }; }

    struct Hostile
    {
        const char* name;
        std::string text;
    };

    struct TempFolder
    {
        // A uniquely named child of the temp directory, made in the constructor and deleted with
        // all its contents in the destructor.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("zintolo-hostile-input", {}, false);

        TempFolder()  { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }

        juce::File file (const char* name) const { return folder.getChildFile (name); }
    };
}

//==============================================================================
TEST (UntrustedText, AcceptsWhatOurWritersProduce)
{
    StateRig rig;
    fillDistinctState (rig, 4);
    juce::MemoryBlock blob;
    saveHostState (rig.parameters, rig.store, blob);
    // The 8-byte header and the trailing zero are skipped, so only the XML text itself is checked.
    EXPECT_TRUE (checkUntrustedText (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9, UntrustedFormat::xml).wasOk());

    // The id reads like a number with a huge exponent, and the name and text carry quotes, angle
    // brackets, an ampersand, a tab and characters outside ASCII. The JSON writer's escaping must
    // satisfy the checker.
    PresetEntry entry { false, "1e234567", "Name with \"quotes\", <tags> & \xF0\x9F\x8E\xB9", "tab\there", buildPresetDocument (rig.parameters, rig.store) };
    const auto library = PresetLibrary::formatUserFile ({ entry, entry });
    auto checked = checkUntrustedText (library.toRawUTF8(), library.getNumBytesAsUTF8(), UntrustedFormat::json);
    EXPECT_TRUE (checked.wasOk()) << checked.getErrorMessage();

    TempFolder temp;
    {
        // The scope ends the GlobalSettings object before its file is read back.
        GlobalSettings settings (temp.folder);
        settings.writeInternalBpm (133.33333333333334);
        settings.writeThemeIndex (2);
    }
    juce::String settingsText;
    checked = readUntrustedFile (temp.file ("Zintolo.settings"), UntrustedFormat::xml, settingsText);
    EXPECT_TRUE (checked.wasOk()) << checked.getErrorMessage();

    // Every number form the writers use, and a byte order mark an editor may add.
    for (const std::string& json : { std::string ("[1.0e-300, -2.5e+300, 0.400000005960464, 123456789012345.0, -7, true, false, null]"),
                                     std::string ("\xEF\xBB\xBF{\"a\": \"\\u0001\\n\\\"\"}") })
        EXPECT_TRUE (checkUntrustedText (json.data(), json.size(), UntrustedFormat::json).wasOk()) << json;
    // An XML declaration, long numbers, numeric and named character references and an empty
    // element, all in forms the checker allows.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A v=\"1.2345678901234567e-300\" w=\"0.00012345678901234567\">&#1;&amp;&lt;&gt;&quot;&apos;&#x1F3B9;<B/></A>\n";
    EXPECT_TRUE (checkUntrustedText (xml.data(), xml.size(), UntrustedFormat::xml).wasOk());
}

TEST (UntrustedText, RefusesWhatCouldHangCrashOrOverflowAParser)
{
    // reason is a phrase the error message must contain, so each case fails for the reason it was
    // written for, not for another one.
    struct Case { UntrustedFormat format; std::string text; const char* reason; };
    const auto xml = UntrustedFormat::xml;
    const auto json = UntrustedFormat::json;
    const Case cases[] = {
        { xml, processingInstruction, "processing instructions" },
        { xml, "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><A/>", "processing instructions" },
        { xml, doctypeHidingNesting ("PARAMS"), "DOCTYPE" },
        { xml, "<A><!-- c --></A>", "Comments" },
        { xml, "<A><![CDATA[x]]></A>", "CDATA" },
        { xml, repeat ("<a>", 65) + repeat ("</a>", 65), "nested deeper" },
        { xml, repeat ("<a>", 64) + "<b/>" + repeat ("</a>", 64), "nested deeper" },
        { xml, "<A></B>", "does not match" },
        { xml, "<A>", "ends inside" },
        { xml, "<A/><B/>", "after the root" },
        { xml, "text<A/>", "does not start with an element" },
        { xml, "<A v='1'/>", "double quotes" },
        { xml, "<A v=\"<\"/>", "'<' inside" },
        { xml, "<A>&nbsp;</A>", "character reference" },
        { xml, "<A>&#99999999999999;</A>", "character reference" },
        { xml, "<A>&#xD800;</A>", "character reference" },
        { xml, "<A v=\"1e99999999999\"/>", "too long" },
        { xml, "<A v=\"" + repeat ("9", 41) + "\"/>", "too long" },
        { xml, truncatedCharacter, "UTF-8" },
        { xml, invalidByteInValue, "UTF-8" },
        { xml, std::string ("<A>\0</A>", 8), "UTF-8" },
        { xml, "<A>\xC0\xAF</A>", "UTF-8" },                // an overlong '/'
        { xml, "<A>\xED\xA0\x80</A>", "UTF-8" },            // a surrogate
        { json, deepJsonInSingleQuotes(), "single quotes" },
        { json, repeat ("[", 65) + repeat ("]", 65), "nested deeper" },
        { json, "{\"a\": 1}}", "closing bracket" },
        { json, "[[1]", "unclosed" },
        { json, "[\"abc]", "unfinished string" },
        { json, "[\"\\x41\"]", "escape" },
        { json, "[\"\\u12G4\"]", "\\u escape" },
        { json, "[99999999999999999999999]", "too long" },
        { json, "[1.5e9999999999]", "too long" },
        { json, "[nul]", "unknown word" },
        { json, "[1] // note", "does not allow" },
        { json, "[\"\xF0\x9F\"]", "UTF-8" },
    };

    // Each case must fail both checkUntrustedText and decodeUntrustedText. A failed decode must
    // empty the output string rather than leave its old content.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substr (0, 60));
        const auto result = checkUntrustedText (c.text.data(), c.text.size(), c.format);
        ASSERT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();

        juce::String text ("left over");
        EXPECT_TRUE (decodeUntrustedText (c.text.data(), c.text.size(), c.format, text).failed());
        EXPECT_TRUE (text.isEmpty());
    }

    // 64 spaces against a limit of 63, passed as the fourth argument. The error reports the size
    // rather than the missing value.
    const std::string big (64, ' ');
    EXPECT_TRUE (checkUntrustedText (big.data(), big.size(), json, 63).getErrorMessage().contains ("larger than"));
}

//==============================================================================
namespace
{
    // Builds a real processor with user data redirected into a temp folder. Members are destroyed
    // in reverse order, so the folder outlives both the redirect and the processor.
    class HostileStateTest : public ::testing::Test
    {
    protected:
        TempFolder temp;
        ScopedUserDataFolder redirect { temp.folder };
        std::unique_ptr<ZintoloAudioProcessor> processor;

        void SetUp() override
        {
            // The wrapper type is set only for this construction and reset straight after, so
            // processors built elsewhere are not affected.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
            processor = std::make_unique<ZintoloAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        }

        void restore (const juce::MemoryBlock& blob)
        {
            // setStateInformation reports nothing back, so the tests judge a refusal only by the
            // state it leaves behind.
            processor->setStateInformation (blob.getData(), (int) blob.getSize());
        }
    };
}

TEST_F (HostileStateTest, ARefusedStateLeavesThePluginAtItsCurrentSettings)
{
    const Hostile states[] = {
        { "processing instruction", processingInstruction },
        { "DOCTYPE hiding deep nesting", doctypeHidingNesting ("PARAMS") },
        { "character cut short at the end", truncatedCharacter },
        { "byte that is not UTF-8", invalidByteInValue },
        { "overlong exponent", "<PARAMS><PARAM id=\"arpgate\" value=\"1e99999999999\"/></PARAMS>" },
        { "overlong character reference", "<PARAMS cells_r0=\"&#99999999999999;\"/>" },
    };

    // A live cell, a scene's mode and the MIDI channel are set to values no refused restore may
    // replace. The channel is read back through the tree, so the comparison uses its stored form.
    auto& store = processor->getSceneStore();
    store.live.cells[0][3] = 5;
    store.scenes[2].mode = 3;
    setParameter (processor->getValueTreeState(), ids::midiChannel, 9.0f);
    const auto channel = readInt (processor->getValueTreeState(), ids::midiChannel);

    for (const auto& [name, text] : states)
    {
        SCOPED_TRACE (name);
        restore (blobWithText (text));
        EXPECT_EQ (store.live.cells[0][3], 5);
        EXPECT_EQ (store.scenes[2].mode, 3);
        EXPECT_EQ (readInt (processor->getValueTreeState(), ids::midiChannel), channel);
    }
}

TEST_F (HostileStateTest, OutOfRangeGridCellsAreClampedOnTheWayIn)
{
    // Row 0 is a degree row and clamps each value into 0..8: int max and 9 give 8, while int min,
    // -9 and -1 give 0. Row 4 is an on/off row and keeps any value.
    const std::string row0 = "2147483647,-2147483648,9,8,1,0,-9,-1,3,3,3,3,3,3,3,3";
    const std::string row4 = "2147483647,-5,0,1,1,1,1,1,1,1,1,1,1,1,1,1";
    restore (blobWithText ("<PARAMS cells_r0=\"" + row0 + "\" cells_r4=\"" + row4 + "\"><Scenes><Scene idx=\"3\" cells_r1=\""
                           + row0 + "\"/></Scenes></PARAMS>"));

    const auto& store = processor->getSceneStore();
    const GridRowCells degrees { 8, 0, 8, 8, 1, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3 };
    EXPECT_EQ (store.live.cells[0], degrees);
    EXPECT_EQ (store.scenes[3].cells[1], degrees);
    EXPECT_EQ (store.live.cells[4][0], 2147483647) << "any value of an on/off row is meaningful and kept";
    EXPECT_EQ (store.live.cells[4][1], -5);

    // Preset JSON goes through the same clamping: a degree row set straight into a scene of the
    // document comes back clamped from sceneFromPresetJson.
    auto document = buildPresetDocument (processor->getValueTreeState(), store);
    auto* scene = document["scenes"][0].getDynamicObject();
    ASSERT_NE (scene, nullptr);
    scene->setProperty ("cells_r2", juce::String (row0));
    EXPECT_EQ (sceneFromPresetJson (document["scenes"][0]).cells[2], degrees);
}

// Fills whole rows with int max and int min. Every column must come out with the same known kinds,
// with nothing outside them and no overflow.
TEST (StepKinds, ExtremeCellValuesNeitherOverflowNorInventKinds)
{
    GridCells cells {};
    cells[degreeRow0].fill (std::numeric_limits<int>::max());
    cells[degreeRow1].fill (std::numeric_limits<int>::min());
    cells[stepRow].fill (std::numeric_limits<int>::min());
    const auto kinds = columnKinds (cells);
    for (const auto& column : kinds)
    {
        EXPECT_EQ (column[0], degreeKindBase + maxDegreeCell) << "a degree beyond the octave plays the octave";
        EXPECT_EQ (column[1], stepKindStep);
        EXPECT_EQ (column[2], stepKindNone);
    }
}

//==============================================================================
namespace
{
    // Each test gets a fresh temp folder and rig. userFile points at the library's user preset
    // file inside that folder.
    class HostileLibraryTest : public ::testing::Test
    {
    protected:
        TempFolder temp;
        StateRig rig;

        juce::File userFile() const { return temp.file (PresetLibrary::userFileName); }
    };
}

TEST_F (HostileLibraryTest, ARefusedUserFileNeverStopsStartUpAndIsKeptBeforeItIsReplaced)
{
    const Hostile files[] = {
        { "brackets hidden behind a single-quoted string", deepJsonInSingleQuotes() },
        { "invalid UTF-8", "[{\"id\": \"aaaaaaaa\", \"name\": \"\xC3\x28\"}]" },
        { "integer longer than 64 bits", "[{\"id\": \"aaaaaaaa\", \"name\": \"N\", \"version\": 99999999999999999999999}]" },
        { "exponent longer than an int", "[{\"id\": \"aaaaaaaa\", \"name\": \"N\", \"version\": 1e99999999999}]" },
        { "minus sign before a quoted number", "[{\"id\": \"aaaaaaaa\", \"name\": \"N\", \"version\": - \"21474836482147483647\"}]" },
    };

    for (const auto& [name, text] : files)
    {
        SCOPED_TRACE (name);
        // The malformed text is written as the user file before the library is constructed, and
        // the library reads that file when it is built.
        ASSERT_TRUE (userFile().replaceWithData (text.data(), text.size()));

        PresetLibrary library (rig.parameters, rig.store, temp.folder);
        EXPECT_TRUE (library.getUserPresets().empty());
        // Index 0 must still load, because the factory presets are not read from the refused user
        // file.
        EXPECT_TRUE (library.loadPresetByIndex (0)) << "the factory presets still load";

        // Saving a new preset replaces the refused file. Its bytes must first be kept, unchanged,
        // in UserPresets.json.bak.
        EXPECT_FALSE (library.savePresetAs ("After").isEmpty());
        EXPECT_TRUE (library.getLastWriteResult().wasOk());
        juce::MemoryBlock kept;
        ASSERT_TRUE (temp.file ("UserPresets.json.bak").loadFileAsData (kept));
        EXPECT_EQ (kept, bytes (text));

        // The folder is emptied between cases, so no .bak left by an earlier case can be read.
        temp.folder.deleteRecursively();
        temp.folder.createDirectory();
    }
}

TEST_F (HostileLibraryTest, AFileSavedWithAByteOrderMarkStillReads)
{
    // A byte order mark in front of otherwise valid JSON must not cause a refusal.
    const std::string text = "\xEF\xBB\xBF[{\"id\": \"11111111\", \"name\": \"Edited\"}]";
    ASSERT_TRUE (userFile().replaceWithData (text.data(), text.size()));
    PresetLibrary library (rig.parameters, rig.store, temp.folder);
    ASSERT_EQ (library.getUserPresets().size(), 1u);
    EXPECT_EQ (library.getUserPresets()[0].name, "Edited");
}

TEST (HostilePresetDocument, SingleQuotedStringsCannotHideNesting)
{
    // The document starts out non-void, so the test can see that a refused parse leaves it void.
    juce::var document (42);
    EXPECT_FALSE (parsePresetJson (juce::String (deepJsonInSingleQuotes()), document));
    EXPECT_TRUE (document.isVoid());
}

//==============================================================================
TEST (HostileSettingsFile, ARefusedFileIsSetAsideAndTheDefaultsApply)
{
    // Each file is refused by the settings reader for a different reason: a processing
    // instruction, deep nesting, nesting hidden behind a DOCTYPE, and a character cut short inside
    // a value.
    const Hostile files[] = {
        { "processing instruction", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><?x?>v</PROPERTIES>" },
        { "deep nesting", "<PROPERTIES>" + repeat ("<a>", 100000) },
        { "DOCTYPE hiding deep nesting", doctypeHidingNesting ("PROPERTIES") },
        { "invalid UTF-8", "<PROPERTIES><VALUE name=\"themeIndex\" val=\"0\xE2\x82\"/></PROPERTIES>" },
    };

    for (const auto& [name, text] : files)
    {
        SCOPED_TRACE (name);
        TempFolder temp;
        const auto file = temp.file ("Zintolo.settings");
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

        {
            // Over a refused file, every read gives its default. Writing one value then replaces
            // the file.
            GlobalSettings settings (temp.folder);
            EXPECT_EQ (settings.readThemeIndex(), GlobalSettings::defaultThemeIndex);
            EXPECT_DOUBLE_EQ (settings.readInternalBpm(), GlobalSettings::defaultInternalBpm);
            settings.writeThemeIndex (0);
        }

        // The refused file must be kept byte for byte as Zintolo.settings.bak.
        juce::MemoryBlock kept;
        ASSERT_TRUE (temp.file ("Zintolo.settings.bak").loadFileAsData (kept));
        EXPECT_EQ (kept, bytes (text));
        // A new GlobalSettings over the same folder reads back the 0 that was freshly written.
        EXPECT_EQ (GlobalSettings (temp.folder).readThemeIndex(), 0) << "the settings are written afresh";
    }
}
