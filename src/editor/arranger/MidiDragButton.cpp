#include "editor/arranger/MidiDragButton.h"

#include "editor/EditorFont.h"
#include "editor/Theme.h"

namespace zintolo
{

MidiDragButton::MidiDragButton()
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

juce::PopupMenu MidiDragButton::createMenu()
{
    juce::PopupMenu menu;
    // Our look and feel keeps the menu inside the plug-in window and in the theme's colours.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (saveMidiFileItem, juce::String (juce::CharPointer_UTF8 ("Save MIDI file\xe2\x80\xa6")));
    return menu;
}

void MidiDragButton::menuItemChosen (int itemId)
{
    if (itemId == saveMidiFileItem && onSaveAs && isEnabled())
        onSaveAs();
}

bool MidiDragButton::movedPastThreshold (const juce::MouseEvent& e) noexcept
{
    // MouseEvent::getDistanceFromDragStart() rounds to whole pixels, which let moves of up
    // to 4.5 pixels through as clicks.
    return e.position.getDistanceFrom (e.mouseDownPosition) > (float) dragThreshold;
}

void MidiDragButton::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
    repaint();
}

void MidiDragButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || dragStarted || ! movedPastThreshold (e))
        return;

    dragStarted = true;
    if (onDragOut)
        onDragOut();
}

void MidiDragButton::mouseUp (const juce::MouseEvent& e)
{
    repaint();
    if (! isEnabled() || dragStarted || ! getLocalBounds().contains (e.getPosition()))
        return;

    if (! e.mods.isPopupMenu())
    {
        if (onClick)
            onClick();
        return;
    }

    // The menu opens on release, so that a right-button drag can still export. It may
    // outlive the button; then the choice is dropped.
    juce::Component::SafePointer<MidiDragButton> safe (this);
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safe] (int chosen) {
                                    if (safe != nullptr)
                                        safe->menuItemChosen (chosen);
                                });
}

FillAndText MidiDragButton::look (const Theme& theme, bool enabled, bool hovered) noexcept
{
    if (! enabled)
        return { theme.panel, disabledTextColour (theme.text) };
    if (hovered)
        return { theme.accent, theme.onAccentText };
    return { theme.panel, theme.text };
}

void MidiDragButton::paint (juce::Graphics& g)
{
    const auto& theme = *currentTheme;
    const auto colours = look (theme, isEnabled(), isMouseOver());

    const juce::Rectangle<float> body (0.5f, 0.5f, juce::jmax (0.0f, (float) getWidth() - 1.0f),
                                       juce::jmax (0.0f, (float) getHeight() - 1.0f));
    g.setColour (colours.fill);
    g.fillRoundedRectangle (body, 6.0f);
    g.setColour (theme.text.withAlpha (isEnabled() ? 0.6f : 0.6f * disabledFillAlpha));
    g.drawRoundedRectangle (body, 6.0f, 1.0f);
    g.setColour (colours.text);
    g.setFont (editorFont ((float) juce::jlimit (10, 14, getHeight() - 10)));
    g.drawText ("Drag MIDI", getLocalBounds(), juce::Justification::centred, true);
}
}
