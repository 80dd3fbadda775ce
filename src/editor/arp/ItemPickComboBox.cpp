#include "editor/arp/ItemPickComboBox.h"

namespace zintolo
{
    namespace
    {
        // The look and feel sizes a combo's popup from the combo's text label.
        juce::Label* textLabelOf (juce::ComboBox& box)
        {
            for (auto* child : box.getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    return label;
            return nullptr;
        }
    }

    void ItemPickComboBox::showPopup()
    {
        if (! isEnabled())
        {
            hidePopup();
            return;
        }

        juce::PopupMenu menu;
        const auto selected = getSelectedId();
        for (int i = 0; i < getNumItems(); ++i)
        {
            const auto id = getItemId (i);
            menu.addItem (id, getItemText (i), isItemEnabled (id), id == selected);
        }

        // The same look and feel and options as every other drop-down: without its look and
        // feel the menu would not know to stay inside the window, nor its colours.
        auto& lf = getLookAndFeel();
        menu.setLookAndFeel (&lf);

        juce::Label fallbackLabel;
        auto* textLabel = textLabelOf (*this);
        if (textLabel == nullptr)
        {
            fallbackLabel.setSize (getWidth(), getHeight());
            textLabel = &fallbackLabel;
        }

        menu.showMenuAsync (lf.getOptionsForComboBoxPopupMenu (*this, *textLabel),
                            [safe = juce::Component::SafePointer<ItemPickComboBox> (this)] (int id)
        {
            if (safe != nullptr)
                safe->menuFinished (id);
        });
    }

    void ItemPickComboBox::menuFinished (int itemId)
    {
        hidePopup();
        pickItem (itemId);
    }

    void ItemPickComboBox::pickItem (int itemId)
    {
        if (itemId == 0)
            return;

        if (! (isPickOnly && isPickOnly (itemId)))
            setSelectedId (itemId, juce::sendNotificationAsync);

        if (onItemPicked)
            onItemPicked (itemId);
    }
}
