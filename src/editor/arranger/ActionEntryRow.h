#pragma once

#include "editor/arranger/MarkerActionEdits.h"
#include "editor/arranger/NamedToggleButton.h"
#include "editor/widgets/FilledToggleButton.h"
#include "editor/widgets/StepperControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    class MarkerEditor;

    // One line of the marker editor: action k of the marker in slot m. The first line is the
    // marker's Scene action, with the marker's number, position, "+" and "×"; later lines
    // are Param or Transpose actions with "-". Which controls show depends on the kind.
    class ActionEntryRow : public juce::Component
    {
    public:
        ActionEntryRow (MarkerEditor& owner, int slot, int actionIndex, bool canAdd);

        void refreshTheme();
        void resized() override;

        juce::Label numberBadge, startLabel, sceneLabel { {}, "Scene" }, degreeLabel { {}, "Degree" };
        StepperControl positionStepper, amountStepper;
        juce::ComboBox kindBox, sceneBox, degreeBox, paramBox, valueBox, unitBox;
        NamedToggleButton continueButton { "Continue" };
        juce::TextButton plusButton { "+" }, minusButton { "-" }, removeButton { juce::String (juce::CharPointer_UTF8 ("\xc3\x97")) };

    private:
        const MarkerAction& action() const;
        bool isPastEnd() const;
        markeredits::Target target() const;
        void setUpHelpKeys();
        void installHandlers();
        void synchronise();
        void applyVisibility();
        void configureAmountStepper();
        void showPlayedDegree (int amount);
        void fillValueBox();
        // Posts first, then tells the editor: its rebuild deletes this row.
        void finish (const InfoMessage& message, bool structural = true);

        MarkerEditor& owner;
        const int slot;
        const int actionIndex;
        const bool isFirst;
        const bool canAdd;
        bool ready = false;
        bool positionDirty = false;
        bool amountDirty = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActionEntryRow)
    };
}
