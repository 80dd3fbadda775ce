#include "editor/EditorFixture.h"

#include "editor/widgets/InlineDialog.h"

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    // A dialog on a plain parent of a given size, recording every result it reports.
    struct DialogRig
    {
        explicit DialogRig (const juce::String& message, int width = 800, int height = 600)
            : dialog (new InlineDialog ("Title", message))
        {
            parent.setSize (width, height);
            dialog->onResult = [this] (int r, InlineDialog*) { results.push_back (r); };
        }

        void show() { parent.addAndMakeVisible (*dialog); }

        juce::Component parent;
        std::unique_ptr<InlineDialog> dialog;
        std::vector<int> results;
    };

    // Pixels a text block's layout reaches below its last row of ink (descent and line gap).
    constexpr int messageInkSlack = 5;

    // The lowest row of `area` (dialog coordinates) with a pixel unlike the panel's fill, which
    // is sampled in the panel's left margin, 8 px left of the area, on the same row.
    int lastInkRow (juce::Component& c, juce::Rectangle<int> area)
    {
        const auto image = c.createComponentSnapshot (area.withLeft (area.getX() - 8), true, 1.0f);
        for (int y = image.getHeight(); --y >= 0;)
            for (int x = 8; x < image.getWidth() - 1; ++x)   // the snapshot's last column is never opaque
                if (image.getPixelAt (x, y) != image.getPixelAt (0, y))
                    return area.getY() + y;
        return -1;
    }
}

TEST (InlineDialog, LaysOutPanelFieldsAndButtons)
{
    DialogRig noMessage ("");
    noMessage.dialog->addTextField ("name", "x", "Name:");
    noMessage.dialog->addButton ("OK", 1);
    noMessage.show();

    const auto panel = noMessage.dialog->getPanelBounds();
    EXPECT_EQ (noMessage.dialog->getBounds(), noMessage.parent.getLocalBounds());
    EXPECT_EQ (panel.getWidth(), InlineDialog::panelWidth);
    EXPECT_EQ (panel.getX(), 400 - 195);
    EXPECT_EQ (panel.getHeight(), 46 + 52 + 44);
    EXPECT_EQ (panel.getY(), (600 - panel.getHeight()) / 2);
    // Without a message the field starts 46 px below the panel top; its editor 18 px lower.
    EXPECT_EQ (noMessage.dialog->findTextEditor ("name")->getBounds(),
               juce::Rectangle<int> (panel.getX() + 16, panel.getY() + 46 + 18, 358, 28));
    // One button is centred.
    EXPECT_EQ (noMessage.dialog->findButton (1)->getBounds(),
               juce::Rectangle<int> (panel.getX() + 155, panel.getBottom() - 44, 80, 28));

    DialogRig fourButtons ("A message long enough to need a second line when it is wrapped at the width of the panel.");
    for (auto [text, result] : { std::pair { "Save As", 1 }, { "Overwrite", 2 }, { "Delete", 3 }, { "Cancel", 0 } })
        fourButtons.dialog->addButton (text, result);
    fourButtons.show();

    const auto p = fourButtons.dialog->getPanelBounds();
    const auto first = fourButtons.dialog->findButton (1)->getBounds();
    const auto last = fourButtons.dialog->findButton (0)->getBounds();
    EXPECT_EQ (last.getRight() - first.getX(), 350);
    EXPECT_EQ (p.getRight() - last.getRight(), 16);
    // Message without fields: the buttons sit 20 px below the message block. The block's end
    // is found in the picture (its last row of ink), not from the layout under test; the
    // last line's descent and spacing below its ink add a few pixels.
    const auto inkBottom = lastInkRow (*fourButtons.dialog, { p.getX() + 16, p.getY() + 46, p.getWidth() - 32, first.getY() - p.getY() - 46 });
    EXPECT_GE (inkBottom - (p.getY() + 46), 30);   // two lines at least
    EXPECT_GE (first.getY() - inkBottom, 20);
    EXPECT_LE (first.getY() - inkBottom, 20 + messageInkSlack);
}

TEST (InlineDialog, AnswersKeysClicksAndButtons)
{
    DialogRig rig ("Question?");
    rig.dialog->addTextField ("name", "first", "Name:");
    rig.dialog->addTextField ("name", "second", "Again:");
    rig.dialog->addButton ("Go", 7);
    rig.dialog->addButton ("Cancel", 0);
    rig.show();

    EXPECT_EQ (rig.dialog->getTextValue ("name"), "first");
    EXPECT_EQ (rig.dialog->getTextValue ("missing"), "");

    EXPECT_TRUE (rig.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (rig.dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (rig.dialog->keyPressed (juce::KeyPress ('a')));

    // A press outside the panel cancels; inside it does nothing.
    const auto panel = rig.dialog->getPanelBounds().toFloat();
    rig.dialog->mouseDown (mouseEventAt (*rig.dialog, { 5.0f, 5.0f }));
    rig.dialog->mouseDown (mouseEventAt (*rig.dialog, panel.getCentre()));

    // Return and Escape typed into a field reach the dialog as well.
    auto* field = rig.dialog->findTextEditor ("name");
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    field->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages (50);

    rig.dialog->findButton (0)->triggerClick();
    pumpMessages (50);

    EXPECT_EQ (rig.results, (std::vector<int> { 0, 7, 0, 7, 0, 0 }));
}

TEST (InlineDialog, ReturnWithoutButtonsOrHandlerIsNotConsumed)
{
    InlineDialog bare ("Title", "");
    EXPECT_FALSE (bare.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    bare.addButton ("OK", 1);
    EXPECT_FALSE (bare.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));   // no onResult
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

// A refusal's reason shows in its own line between the fields and the buttons: the panel grows
// to hold it, nothing overlaps, its ink is inside its line, and editing the field takes it away.
TEST (InlineDialog, AnErrorLineSitsBetweenTheFieldAndTheButtonsUntilTheFieldIsEdited)
{
    DialogRig rig ("Enter a number:");
    rig.dialog->addTextField ("n", "abc", "Number:");
    rig.dialog->addButton ("OK", 1);
    rig.dialog->addButton ("Cancel", 0);
    rig.show();
    const auto before = rig.dialog->getPanelBounds();

    for (const auto* reason : { "Not a number.", "Not a number, once more, and this time with a reason long enough to wrap onto a second line." })
    {
        SCOPED_TRACE (reason);
        rig.dialog->showError (reason);
        EXPECT_EQ (rig.dialog->getErrorText(), reason);

        const auto panel = rig.dialog->getPanelBounds();
        const auto field = rig.dialog->findTextEditor ("n")->getBounds();
        const auto button = rig.dialog->findButton (1)->getBounds();
        EXPECT_GE (panel.getHeight(), before.getHeight() + 18) << "no room was made for the line";
        EXPECT_EQ (button.getY(), panel.getBottom() - 44);
        const auto gap = juce::Rectangle<int> (panel.getX() + 16, field.getBottom(), panel.getWidth() - 32, button.getY() - field.getBottom());
        const auto ink = lastInkRow (*rig.dialog, gap);
        EXPECT_GT (ink, field.getBottom() + 4) << "the reason is not drawn below the field";
        EXPECT_LT (ink, button.getY()) << "the reason runs into the buttons";
        // The field's text is selected again, so typing replaces what was refused.
        auto* editor = rig.dialog->findTextEditor ("n");
        EXPECT_EQ (editor->getHighlightedRegion().getLength(), editor->getTotalNumChars());
        EXPECT_TRUE (rig.dialog->getDescription().contains (reason)) << "a screen reader is not told";
    }

    rig.dialog->findTextEditor ("n")->insertTextAtCaret ("7");
    pumpMessages (20);   // a field reports its changes through a message
    EXPECT_EQ (rig.dialog->getErrorText(), "");
    EXPECT_EQ (rig.dialog->getPanelBounds(), before);
    EXPECT_TRUE (rig.results.empty()) << "an error answered the dialog";
}
