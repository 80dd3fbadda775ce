#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    class ActionEntryRow;
    class MarkerEditor;

    // One marker's block in the marker editor: a line per action, 30 pixels each.
    class MarkerRow : public juce::Component
    {
    public:
        static constexpr int lineHeight = 30;

        MarkerRow (MarkerEditor& owner, int slot);
        ~MarkerRow() override;

        int getSlot() const noexcept { return slot; }
        int getNumLines() const noexcept { return lines.size(); }
        ActionEntryRow& getLine (int index) const { return *lines.getUnchecked (index); }

        void refreshTheme();
        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        int slot;
        juce::OwnedArray<ActionEntryRow> lines;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerRow)
    };
}
