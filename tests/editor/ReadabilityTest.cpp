#include "EditorFixture.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "editor/ColourContrast.h"
#include "editor/EditorFont.h"
#include "editor/Theme.h"
#include "editor/arranger/ArrangerTab.h"
#include "editor/settings/SettingsTab.h"
#include "presets/PresetLibrary.h"

#include <gtest/gtest.h>

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    class ReadabilityTest : public EditorTest
    {
    protected:
        // The rows of a picture that hold a pixel other than the one at the picture's left
        // edge on that row: where text was drawn.
        static juce::Range<int> inkRows (const juce::Image& picture)
        {
            juce::Range<int> rows;
            bool any = false;
            for (int y = 0; y < picture.getHeight(); ++y)
            {
                const auto plain = picture.getPixelAt (0, y);
                for (int x = 1; x < picture.getWidth(); ++x)
                    if (picture.getPixelAt (x, y) != plain)
                    {
                        rows = any ? rows.getUnionWith (juce::Range<int> (y, y + 1)) : juce::Range<int> (y, y + 1);
                        any = true;
                        break;
                    }
            }
            return rows;
        }
    };
}

TEST_F (ReadabilityTest, SelectedTextInADialogFieldReadsInBothThemes)
{
    for (const bool dark : { true, false })
    {
        showTheme (dark);
        auto* dialog = editor->openDialog ("Free Rate", {});
        dialog->addTextField ("rate", "2.50", "Rate (Hz):");
        auto* field = dialog->findTextEditor ("rate");
        ASSERT_NE (field, nullptr);

        // What the field draws its selected text with, resolved through its own look and feel.
        const auto fieldBack = field->findColour (juce::TextEditor::backgroundColourId);
        const auto selection = drawnOver (field->findColour (juce::TextEditor::highlightColourId), fieldBack);
        const auto selectedText = drawnOver (field->findColour (juce::TextEditor::highlightedTextColourId), selection);
        EXPECT_GE (contrastRatio (selectedText, selection), 4.5) << (dark ? "dark" : "light");
        EXPECT_GE (contrastRatio (drawnOver (field->findColour (juce::TextEditor::textColourId), fieldBack), fieldBack), 4.5);

        ZintoloAudioProcessorEditor::closeDialog (dialog);
    }
}

TEST_F (ReadabilityTest, ALongPresetNameStaysInsideTheDeleteConfirmation)
{
    auto& library = processor->getPresetLibrary();
    const struct { const char* what; juce::String name; } cases[] = {
        { "one long word", juce::String::repeatedString ("W", 90) },
        { "long words", juce::String::repeatedString ("Mmmmmmmmmmmmmmmmmmmmmmmm ", 8).trim() },
    };

    for (const auto& c : cases)
    {
        view().openSaveDialog();
        topDialog()->findTextEditor ("name")->setText (c.name, false);
        topDialog()->sendResult (1);
        ASSERT_TRUE (openDialogs().empty()) << c.what;

        view().openSaveDialog();
        topDialog()->sendResult (3);
        auto* confirmation = topDialog();
        ASSERT_NE (confirmation, nullptr) << c.what;
        EXPECT_TRUE (confirmation->getDescription().endsWith ("\" will be permanently deleted.")) << c.what;

        // The dialog draws nothing outside its panel: text that runs past it would.
        const auto picture = confirmation->createComponentSnapshot (confirmation->getLocalBounds(), true, 1.0f);
        const auto panel = confirmation->getPanelBounds();
        int strayPixels = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (! panel.expanded (2).contains (x, y) && picture.getPixelAt (x, y).getAlpha() != 0)
                    ++strayPixels;
        EXPECT_EQ (strayPixels, 0) << c.what;

        // Deleting it removes the name that was shortened only on screen.
        confirmation->sendResult (1);
        EXPECT_EQ (library.getNumPresets(), library.getNumFactoryPresets()) << c.what;
    }
}

TEST_F (ReadabilityTest, ALongInfoMessageStaysOnOneLineInTheInfoBar)
{
    auto& label = view().getInfoLabel();
    const auto shortMessage = juce::String ("Rate: 1/16");
    const auto longMessage = "Scale: Harmonic Minor - " + juce::String::repeatedString ("the scale the held notes snap to, ", 12);

    const auto rowsOf = [&label] (const juce::String& message) {
        label.setText (message, juce::dontSendNotification);
        return inkRows (label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f));
    };

    const auto oneLine = rowsOf (shortMessage);
    ASSERT_FALSE (oneLine.isEmpty());
    const auto longRows = rowsOf (longMessage);
    EXPECT_LE (longRows.getLength(), oneLine.getLength() + 2) << "wrapped: rows " << longRows.getStart() << "-" << longRows.getEnd();
    EXPECT_LE (std::abs (longRows.getStart() - oneLine.getStart()), 1);
}

TEST_F (ReadabilityTest, SettingsAndArrangerBoxesDrawTheirOutlinesOnTheSamePixels)
{
    for (const bool dark : { true, false })
    {
        showTheme (dark);
        auto& tabs = view().getTabs();
        tabs.setCurrentTabIndex (1);
        auto& arranger = view().getArrangerTab();
        const auto arrangerPicture = arranger.createComponentSnapshot (arranger.getLocalBounds(), true, 1.0f);
        tabs.setCurrentTabIndex (2);
        auto& settings = view().getSettingsTab();
        const auto settingsPicture = settings.createComponentSnapshot (settings.getLocalBounds(), true, 1.0f);

        // Both tabs start their first box 8 pixels from the left and the top; across its left
        // and top edges the two pictures match pixel for pixel.
        const int y = 28;
        for (int x = 5; x <= 11; ++x)
            EXPECT_EQ (settingsPicture.getPixelAt (x, y), arrangerPicture.getPixelAt (x, y))
                << (dark ? "dark" : "light") << " x " << x;
        for (int row = 5; row <= 11; ++row)
            EXPECT_EQ (settingsPicture.getPixelAt (30, row), arrangerPicture.getPixelAt (30, row))
                << (dark ? "dark" : "light") << " top edge, y " << row;
    }
}

// Every caption, field label and stepper value of the three tabs fits its place, in the
// standalone app (with the tempo) and with the longest value a stepper takes ("16 bars"); the
// labels the toolbars gained read at full width.
TEST_F (ReadabilityTest, EveryLabelAndStepperValueReadsInFull)
{
    open (true);
    setParameter (processor->getValueTreeState(), ids::arpLength, 15.0f);
    setParameter (processor->getValueTreeState(), ids::arpGridLength, 15.0f);
    pumpMessages (30);

    auto& lf = editor->getZintoloLookAndFeel();
    int checked = 0;
    std::function<void (juce::Component&)> check = [&] (juce::Component& c)
    {
        if (! c.isVisible())
            return;
        if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->getText().isNotEmpty()
                                                            && label != &view().getInfoLabel() && label != &view().getNowPlayingLabel()
                                                            && dynamic_cast<juce::ComboBox*> (c.getParentComponent()) == nullptr
                                                            && ! label->isBeingEdited())
        {
            const auto font = lf.getLabelFont (*label);
            const auto room = (float) label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth();
            // A label may squeeze its text a little, down to its minimum scale; past that it cuts.
            EXPECT_LE (textWidth (font, label->getText()) * label->getMinimumHorizontalScale(), room + 0.5f)
                << "\"" << label->getText() << "\" (" << room << " px) is clipped";
            ++checked;
        }
        for (auto* child : c.getChildren())
            check (*child);
    };

    for (int tab = 0; tab < 3; ++tab)
    {
        view().getTabs().setCurrentTabIndex (tab);
        pumpMessages (20);
        check (*view().getTabs().getTabContentComponent (tab));
    }
    EXPECT_GT (checked, 20);

    auto& roll = view().getArrangerTab().getRollView();
    for (auto* c : roll.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (c))
        {
            const auto room = (float) label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth();
            EXPECT_LE (textWidth (lf.getLabelFont (*label), label->getText()), room + 0.5f) << "\"" << label->getText() << "\" is squeezed";
        }
    EXPECT_EQ (view().getArrangerTab().getRollView().getLengthStepper().getText(), "16 bars");
}
