#include "editor/EditorFixture.h"
#include "editor/Theme.h"

#include "presets/PresetLibrary.h"

#include <functional>

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    class PresetBarTest : public EditorTest
    {
    protected:
        PresetLibrary& library() { return processor->getPresetLibrary(); }
        juce::ComboBox& combo() { return view().getPresetCombo(); }
        juce::String selectedName() { return combo().getText(); }

        // Types a name into the open Save Preset dialog and presses one of its buttons.
        void answerSaveDialog (const juce::String& name, int result)
        {
            auto* dialog = topDialog();
            ASSERT_NE (dialog, nullptr);
            dialog->findTextEditor ("name")->setText (name, false);
            dialog->sendResult (result);
        }

        juce::String saveAs (const juce::String& name)
        {
            view().openSaveDialog();
            answerSaveDialog (name, 1);
            return library().getPresets()[(size_t) combo().getSelectedId() - 1].id;
        }

        int comboIdOf (const juce::String& presetId)
        {
            const auto& presets = library().getPresets();
            for (size_t i = 0; i < presets.size(); ++i)
                if (presets[i].id == presetId)
                    return (int) i + 1;
            return 0;
        }

        std::vector<juce::String> buttonTexts (InlineDialog& dialog)
        {
            std::vector<juce::String> texts;
            for (auto* child : dialog.getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child))
                    texts.push_back (b->getButtonText());
            return texts;
        }
    };
}

TEST_F (PresetBarTest, ListsSystemAndUserSectionsAndStartsOnDefault)
{
    const int factory = library().getNumFactoryPresets();
    ASSERT_GT (factory, 1);
    EXPECT_EQ (selectedName(), "Default");
    EXPECT_EQ (combo().getNumItems(), factory);
    EXPECT_EQ (view().getSaveButton().getButtonText(), "Save");

    saveAs ("Mine");
    EXPECT_EQ (combo().getNumItems(), factory + 1);
    EXPECT_EQ (combo().getItemText (factory), "Mine");
    EXPECT_EQ (combo().getItemId (factory), factory + 1);
}

TEST_F (PresetBarTest, PreviousAndNextWrapAround)
{
    const int n = library().getNumPresets();
    struct Case { int selected; bool next; int expected; };
    for (auto c : { Case { 0, false, n }, Case { 0, true, 1 }, Case { n, true, 1 }, Case { 1, false, n }, Case { 3, true, 4 }, Case { 3, false, 2 } })
    {
        combo().setSelectedId (c.selected, juce::dontSendNotification);
        if (c.next)
            view().selectNextPreset();
        else
            view().selectPreviousPreset();
        EXPECT_EQ (combo().getSelectedId(), c.expected) << c.selected << (c.next ? " >" : " <");
    }
}

// The menu groups the factory presets under headings and the user's own under theirs; "<" and
// ">" walk every entry in the order the menu shows, round and round.
TEST_F (PresetBarTest, TheMenuIsSectionedAndTheArrowsWalkItInOrder)
{
    saveAs ("ARR - Mine");   // named like a factory arrangement, still the user's
    saveAs ("Sketch");

    juce::StringArray rows, items;
    for (juce::PopupMenu::MenuItemIterator it (*combo().getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            rows.add ("[" + item.text + "]");
        else if (item.itemID != 0)
        {
            rows.add (item.text);
            items.add (item.text);
        }
    }

    const auto section = [&] (const juce::String& heading, const juce::String& next)
    {
        const auto from = rows.indexOf ("[" + heading + "]");
        const auto to = next.isEmpty() ? rows.size() : rows.indexOf ("[" + next + "]");
        juce::StringArray names;
        for (int i = from + 1; i < to; ++i)
            names.add (rows[i]);
        return from < 0 || to < from ? juce::StringArray() : names;
    };

    const auto basics = section ("Basics", "Arrangements");
    const auto arrangements = section ("Arrangements", "Scenes");
    const auto scenes = section ("Scenes", "User");
    const auto user = section ("User", {});
    EXPECT_EQ (basics.joinIntoString ("|"), "Default|Empty");
    EXPECT_EQ (arrangements.size(), 20);
    EXPECT_EQ (scenes.size(), 17);
    for (const auto& name : arrangements)
        EXPECT_TRUE (name.startsWith ("ARR - ")) << name;
    for (const auto& name : scenes)
        EXPECT_TRUE (name.startsWith ("SCENE - ")) << name;
    EXPECT_EQ (user.joinIntoString ("|"), "ARR - Mine|Sketch");
    ASSERT_EQ (items.size(), library().getNumPresets());

    // Once round forwards from "Default" and once backwards, twice each.
    for (const bool forwards : { true, false, true, false })
    {
        combo().setSelectedId (1, juce::dontSendNotification);
        for (int i = 1; i <= items.size(); ++i)
        {
            if (forwards)
                view().getNextButton().triggerClick();
            else
                view().getPreviousButton().triggerClick();
            const auto expected = items[((forwards ? i : -i) % items.size() + items.size()) % items.size()];
            ASSERT_TRUE (pumpUntil ([&] { return selectedName() == expected; }, 2000))
                << (forwards ? "> " : "< ") << i << " steps from Default: " << selectedName() << ", not " << expected;
        }
    }
}

TEST_F (PresetBarTest, NextLoadsThePresetAndConfirmsAfterTheQuietWindow)
{
    combo().setSelectedId (1, juce::dontSendNotification);
    view().getNextButton().triggerClick();
    pumpMessages (20);

    const auto& entry = library().getPresets()[1];
    EXPECT_EQ (selectedName(), entry.name);
    EXPECT_NE (view().getInfoText(), "Preset loaded: \"" + entry.name + "\"");   // the load's own burst is quiet
    const auto expected = "Preset loaded: \"" + entry.name + "\"";
    EXPECT_TRUE (pumpUntil ([&] { return view().getInfoText() == expected; })) << view().getInfoText();
}

TEST_F (PresetBarTest, SaveDialogForAFactoryPresetOffersOnlySaveAs)
{
    view().getSaveButton().triggerClick();
    pumpMessages (20);
    auto* dialog = topDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (buttonTexts (*dialog), (std::vector<juce::String> { "Save As", "Cancel" }));
    EXPECT_EQ (dialog->getTextValue ("name"), "");

    // An empty or all-space name keeps the dialog open and says why; Cancel closes it.
    answerSaveDialog ("   ", 1);
    EXPECT_EQ (openDialogs().size(), 1u);
    EXPECT_TRUE (dialog->getErrorText().contains ("name")) << dialog->getErrorText();
    dialog->sendResult (0);
    EXPECT_TRUE (openDialogs().empty());
    EXPECT_EQ (library().getNumPresets(), library().getNumFactoryPresets());
}

TEST_F (PresetBarTest, SaveOverwriteAndDeleteAUserPreset)
{
    const auto id = saveAs ("  Night Drive ");
    EXPECT_TRUE (openDialogs().empty());
    EXPECT_EQ (selectedName(), "Night Drive");
    EXPECT_EQ (view().getSaveButton().getButtonText(), "Edit");
    EXPECT_EQ (view().getInfoText(), "Preset saved: \"Night Drive\"");
    EXPECT_TRUE (library().getUserFile().loadFileAsString().contains ("Night Drive"));

    const int position = combo().getSelectedId();
    view().openSaveDialog();
    auto* dialog = topDialog();
    EXPECT_EQ (buttonTexts (*dialog), (std::vector<juce::String> { "Save As", "Overwrite", "Delete", "Cancel" }));
    EXPECT_EQ (dialog->getTextValue ("name"), "Night Drive");
    answerSaveDialog ("Day Drive", 2);
    EXPECT_EQ (combo().getSelectedId(), position);
    EXPECT_EQ (library().getPresets()[(size_t) position - 1].id, id);
    EXPECT_EQ (selectedName(), "Day Drive");
    EXPECT_EQ (view().getInfoText(), "Preset updated: \"Day Drive\"");

    // Delete asks first; Cancel keeps the preset.
    view().openSaveDialog();
    topDialog()->sendResult (3);
    auto* confirmation = topDialog();
    ASSERT_NE (confirmation, nullptr);
    EXPECT_EQ (confirmation->getTitle(), "Are you sure?");
    EXPECT_EQ (confirmation->getDescription(), "\"Day Drive\" will be permanently deleted.");
    EXPECT_EQ (confirmation->findButton (1)->findColour (juce::TextButton::textColourOffId), currentTheme->dangerText);
    confirmation->sendResult (0);
    EXPECT_TRUE (openDialogs().empty());
    EXPECT_EQ (library().getNumPresets(), library().getNumFactoryPresets() + 1);

    // Deleting the last entry selects and loads "Default".
    view().openSaveDialog();
    topDialog()->sendResult (3);
    topDialog()->sendResult (1);
    EXPECT_TRUE (openDialogs().empty());
    EXPECT_EQ (library().getNumPresets(), library().getNumFactoryPresets());
    EXPECT_EQ (selectedName(), "Default");
    EXPECT_EQ (view().getSaveButton().getButtonText(), "Save");
    // The deletion's confirmation replaces the load's.
    EXPECT_TRUE (pumpUntil ([&] { return view().getInfoText() == "Preset deleted: \"Day Drive\""; })) << view().getInfoText();
}

TEST_F (PresetBarTest, DeletingAnEntryLoadsTheOneThatFollows)
{
    saveAs ("First");
    saveAs ("Second");
    combo().setSelectedId (library().getNumFactoryPresets() + 1, juce::dontSendNotification);
    ASSERT_EQ (selectedName(), "First");

    view().openSaveDialog();
    topDialog()->sendResult (3);
    topDialog()->sendResult (1);
    EXPECT_EQ (selectedName(), "Second");
    EXPECT_EQ (view().getSaveButton().getButtonText(), "Edit");
}

TEST_F (PresetBarTest, AFailedWriteIsReportedAndTheEntryKept)
{
    // A folder where the preset file should be makes every write fail.
    ASSERT_TRUE (library().getUserFile().getChildFile ("blocker").create().wasOk());

    saveAs ("Unwritten");
    EXPECT_EQ (selectedName(), "Unwritten");
    EXPECT_TRUE (view().getInfoText().startsWith ("Preset file not written")) << view().getInfoText();

    auto* report = topDialog();
    ASSERT_NE (report, nullptr);
    EXPECT_EQ (report->getTitle(), "Preset file not saved");
    EXPECT_TRUE (report->getDescription().contains ("\"Unwritten\" is kept only until Zintolo closes"));
    report->sendResult (1);
    EXPECT_TRUE (openDialogs().empty());
}

TEST_F (PresetBarTest, DeletingLoadsTheEntryItShowsEvenWhenItsNameIsTheDeletedOnes)
{
    // Each preset remembers its own gate, so the loaded one can be told apart from the shown one.
    struct Case { const char* what; std::vector<std::pair<const char*, float>> saved; int deleted; const char* shown; float gate; };
    const Case cases[] = {
        { "a follower of the same name", { { "Twin", 0.2f }, { "Twin", 0.8f } }, 0, "Twin", 0.8f },
        { "a user preset named Default, last in the list", { { "Default", 0.3f } }, 0, "Default", -1.0f },
    };

    const auto gate = [this] { return readFloat (processor->getValueTreeState(), ids::arpGate); };
    for (const auto& c : cases)
    {
        // "Default" as the factory preset sets it.
        combo().setSelectedId (comboIdOf (PresetLibrary::defaultPresetId), juce::sendNotificationSync);
        const auto defaultGate = gate();

        for (const auto& [name, value] : c.saved)
        {
            setParameter (processor->getValueTreeState(), ids::arpGate, value);
            saveAs (name);
        }
        const auto firstUser = library().getNumFactoryPresets() + 1;
        combo().setSelectedId (firstUser + c.deleted, juce::sendNotificationSync);
        setParameter (processor->getValueTreeState(), ids::arpGate, 0.55f);   // an unsaved edit

        view().openSaveDialog();
        topDialog()->sendResult (3);
        topDialog()->sendResult (1);

        EXPECT_EQ (selectedName(), c.shown) << c.what;
        EXPECT_NEAR (gate(), c.gate < 0.0f ? defaultGate : c.gate, 1.0e-4) << c.what;

        while (library().getNumPresets() > library().getNumFactoryPresets())
            library().deletePreset (library().getPresets().back().id);
        view().refreshPresetMenu();
    }
}

TEST_F (PresetBarTest, UndoAndRedoOfAPresetLoadShowThePresetWhoseStateIsBack)
{
    // Were the bar to keep naming the preset undone away from, its Edit -> Overwrite would
    // write another preset's state into it.
    auto& history = processor->getEditHistory();
    const auto gate = [this] { return readFloat (processor->getValueTreeState(), ids::arpGate); };
    setParameter (processor->getValueTreeState(), ids::arpGate, 0.2f);
    const auto mine = saveAs ("Mine");

    struct Case { const char* what; std::function<void()> load; };
    const Case cases[] = {
        { "next", [this] { view().selectNextPreset(); } },
        { "previous", [this] { view().selectPreviousPreset(); } },
        { "picked from the list", [this] { combo().setSelectedId (3, juce::sendNotificationSync); } },
    };

    for (const auto& c : cases)
    {
        history.recordEdit ("Preset", [&] { combo().setSelectedId (comboIdOf (mine), juce::sendNotificationSync); });
        ASSERT_NEAR (gate(), 0.2f, 1.0e-4) << c.what;
        history.recordEdit ("Preset", c.load);
        const auto loaded = selectedName();
        ASSERT_NE (loaded, "Mine") << c.what;
        const auto loadedGate = gate();

        editor->undoLastEdit();
        EXPECT_NEAR (gate(), 0.2f, 1.0e-4) << c.what;
        EXPECT_EQ (selectedName(), "Mine") << c.what;
        EXPECT_EQ (view().getSaveButton().getButtonText(), "Edit") << c.what;

        editor->redoLastEdit();
        EXPECT_NEAR (gate(), loadedGate, 1.0e-4) << c.what;
        EXPECT_EQ (selectedName(), loaded) << c.what;
        EXPECT_EQ (view().getSaveButton().getButtonText(), "Save") << c.what;
    }

    // Undone back past every load: the preset saved before them, whose state is back.
    while (history.canUndo())
        editor->undoLastEdit();
    EXPECT_NEAR (gate(), 0.2f, 1.0e-4);
    EXPECT_EQ (selectedName(), "Mine");
}

// A host's own preset menu chooses programs; the window shows what it loaded and undoes it like
// its own load. The bar's choices in turn move the host's program.
TEST_F (PresetBarTest, AProgramTheHostChoosesShowsInTheBarAndUndoesLikeTheBarsOwnLoad)
{
    const auto& presets = library().getPresets();
    endQuietWindow();

    processor->setCurrentProgram (5);
    EXPECT_EQ (selectedName(), presets[5].name);
    EXPECT_EQ (processor->getEditHistory().nextUndoName(), "Preset \"" + presets[5].name + "\"");
    const auto expected = "Preset loaded: \"" + presets[5].name + "\"";
    EXPECT_TRUE (pumpUntil ([&] { return view().getInfoText() == expected; })) << view().getInfoText();

    editor->undoLastEdit();
    EXPECT_EQ (selectedName(), "Default");
    editor->redoLastEdit();
    EXPECT_EQ (selectedName(), presets[5].name);

    combo().setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (processor->getCurrentProgram(), 7);
    view().selectNextPreset();
    EXPECT_EQ (processor->getCurrentProgram(), 8);

    // A user preset has no program: the host keeps the last one.
    const auto mine = saveAs ("Mine");
    combo().setSelectedId (1, juce::sendNotificationSync);
    combo().setSelectedId (comboIdOf (mine), juce::sendNotificationSync);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
}
