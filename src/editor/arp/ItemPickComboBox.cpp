#include "editor/arp/ItemPickComboBox.h"

namespace zintolo
{
    void ItemPickComboBox::showPopup()
    {
        if (! isEnabled())
            return;

        juce::PopupMenu menu;
        const auto selected = getSelectedId();
        for (int i = 0; i < getNumItems(); ++i)
        {
            const auto id = getItemId (i);
            menu.addItem (id, getItemText (i), isItemEnabled (id), id == selected);
        }

        const auto options = juce::PopupMenu::Options()
                                 .withTargetComponent (this)
                                 .withInitiallySelectedItem (selected)
                                 .withMinimumWidth (getWidth())
                                 .withMaximumNumColumns (1)
                                 .withStandardItemHeight (getHeight());

        menu.showMenuAsync (options, [safe = juce::Component::SafePointer<ItemPickComboBox> (this)] (int id)
        {
            if (safe != nullptr)
                safe->pickItem (id);
        });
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
