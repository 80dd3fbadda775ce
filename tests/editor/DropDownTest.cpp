#include "editor/EditorFixture.h"

#include "editor/EditorFont.h"

#include "model/ParameterIds.h"
#include "editor/arp/ArpTab.h"

#include <functional>

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    void collectComboBoxes (juce::Component& root, std::vector<juce::ComboBox*>& boxes)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                boxes.push_back (box);
            collectComboBoxes (*child, boxes);
        }
    }

    juce::Label* textLabelOf (juce::ComboBox& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    class DropDownTest : public EditorTest
    {
    protected:
        ArpTab& arpTab() { return view().getArpTab(); }
    };

    // Counts the popups a press asks for instead of opening a menu window (that needs a
    // display); the menu's answer is given by hand.
    struct CountingPickCombo : ItemPickComboBox
    {
        int popups = 0;
        void showPopup() override { ++popups; }
    };
}

TEST (ItemPickComboBox, OpensAgainAfterEveryAnswerOfItsMenu)
{
    CountingPickCombo box;
    box.setBounds (0, 0, 100, 26);
    box.addItemList ({ "One", "Two", "Free" }, 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.isPickOnly = [] (int id) { return id == 3; };
    std::vector<int> picked;
    box.onItemPicked = [&picked] (int id) { picked.push_back (id); };

    // Dismissed, the current item again, another, a pick-only item twice: each time the
    // next press opens the menu again.
    struct Step { int answer; int selectedAfter; };
    const Step steps[] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 3, 2 } };
    int expectedPopups = 0;
    for (const auto& step : steps)
    {
        box.mouseDown (mouseEventAt (box, { 50.0f, 13.0f }));
        pumpMessages (10);
        EXPECT_EQ (box.popups, ++expectedPopups) << "before answer " << step.answer;
        EXPECT_TRUE (box.isPopupActive());

        box.menuFinished (step.answer);
        pumpMessages (10);
        EXPECT_FALSE (box.isPopupActive()) << "answer " << step.answer;
        EXPECT_EQ (box.getSelectedId(), step.selectedAfter) << "answer " << step.answer;
    }
    EXPECT_EQ (picked, (std::vector<int> { 1, 2, 3, 3 }));
}

TEST_F (DropDownTest, RepickingTheCustomControllerAsksForANewNumber)
{
    setParameter (processor->getValueTreeState(), ids::arpCcLaneNumber, 12.0f);
    pumpMessages (20);
    auto& lane = arpTab().getLaneCombo();
    ASSERT_EQ (lane.getText(), "Custom (CC12)...");

    for (int round = 0; round < 2; ++round)
    {
        lane.menuFinished (lane.getSelectedId());
        pumpMessages (20);

        auto* dialog = topDialog();
        ASSERT_NE (dialog, nullptr) << "no CC Number dialog, round " << round;
        ASSERT_NE (dialog->findTextEditor ("cc"), nullptr);
        EXPECT_EQ (dialog->findTextEditor ("cc")->getText(), juce::String (12 + round));

        dialog->findTextEditor ("cc")->setText (juce::String (13 + round), false);
        dialog->sendResult (1);
        pumpMessages (20);
        EXPECT_EQ (readInt (processor->getValueTreeState(), ids::arpCcLaneNumber), 13 + round);
        EXPECT_EQ (lane.getText(), "Custom (CC" + juce::String (13 + round) + ")...");
        EXPECT_TRUE (openDialogs().empty());
    }

    // Cancelled, the custom number stays.
    lane.menuFinished (lane.getSelectedId());
    ASSERT_NE (topDialog(), nullptr);
    topDialog()->sendResult (0);
    pumpMessages (20);
    EXPECT_EQ (readInt (processor->getValueTreeState(), ids::arpCcLaneNumber), 14);
    EXPECT_EQ (lane.getText(), "Custom (CC14)...");
}

TEST_F (DropDownTest, MenusOpenInsideTheScaledView)
{
    // Inside the view they scale with it and stay off what surrounds it (the standalone
    // app's title and options bars).
    std::vector<juce::ComboBox*> boxes;
    collectComboBoxes (*editor, boxes);
    ASSERT_GT (boxes.size(), 10u);

    auto& lf = editor->getZintoloLookAndFeel();
    for (auto* box : boxes)
        EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (box)), &view())
            << box->getTitle();

    // A menu of something outside the view still stays in the window.
    juce::TextButton outside;
    editor->addAndMakeVisible (outside);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&outside)), editor.get());
}

TEST_F (DropDownTest, DialogsOpenWithTheFirstFieldsTextSelected)
{
    struct Case { const char* name; std::function<InlineDialog*()> open; const char* field; };
    const Case cases[] = {
        { "Free Rate", [this] { return arpTab().openFreeRateDialog(); }, "hz" },
        { "CC Number", [this] { return arpTab().openCcNumberDialog(); }, "cc" },
        { "Save Preset", [this] { view().openSaveDialog(); return topDialog(); }, "name" },
    };

    // A user preset, so the Save Preset field holds a name.
    view().openSaveDialog();
    topDialog()->findTextEditor ("name")->setText ("Mine", false);
    topDialog()->sendResult (1);
    ASSERT_TRUE (openDialogs().empty());

    for (const auto& c : cases)
    {
        auto* dialog = c.open();
        ASSERT_NE (dialog, nullptr) << c.name;
        auto* field = dialog->findTextEditor (c.field);
        ASSERT_NE (field, nullptr) << c.name;
        ASSERT_TRUE (field->getText().isNotEmpty()) << c.name;
        EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, field->getTotalNumChars())) << c.name;
        dialog->sendResult (0);
        EXPECT_TRUE (openDialogs().empty()) << c.name;
    }
}

TEST_F (DropDownTest, EveryItemOfEveryDropDownReadsInFull)
{
    // Both grid heights: the lane combo moves with the rows.
    for (const bool complex : { false, true })
    {
        setParameter (processor->getValueTreeState(), ids::arpComplex, complex ? 1.0f : 0.0f);
        pumpMessages (30);

        std::vector<juce::ComboBox*> boxes;
        collectComboBoxes (*editor, boxes);
        ASSERT_GT (boxes.size(), 10u);

        auto& lf = editor->getZintoloLookAndFeel();
        for (auto* box : boxes)
        {
            auto* label = textLabelOf (*box);
            ASSERT_NE (label, nullptr);
            const auto font = lf.getComboBoxFont (*box);
            const auto room = (float) label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth();

            juce::StringArray texts;
            for (int i = 0; i < box->getNumItems(); ++i)
                texts.add (box->getItemText (i));
            // Texts a box shows without an item of that name.
            if (box == &view().getArpTab().getLaneCombo())
                texts.add ("Custom (CC127)...");
            if (box == &view().getArpTab().getScopeCombo())
                texts.add ("Swing only");

            for (const auto& text : texts)
                EXPECT_LE (textWidth (font, text), room)
                    << "\"" << text << "\" in " << box->getTitle() << " (" << room << " px)";
        }
    }
}
