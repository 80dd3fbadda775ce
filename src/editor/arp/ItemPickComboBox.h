#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zintolo
{
    // A combo box that reports every pick, even of the item already selected, and can keep
    // some items from becoming the selection (the Rate box's "Free" opens a dialog instead).
    class ItemPickComboBox : public juce::ComboBox
    {
    public:
        ItemPickComboBox() = default;

        std::function<bool (int itemId)> isPickOnly;
        std::function<void (int itemId)> onItemPicked;

        void showPopup() override;

        // What choosing an item from the popup does (0 = dismissed).
        void pickItem (int itemId);

        // The popup's answer: the combo learns its menu has closed (it opens no other until
        // then), then the pick.
        void menuFinished (int itemId);

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemPickComboBox)
    };
}
