#include "editor/arranger/MidiDragButton.h"

#include "editor/EditorFont.h"
#include "editor/Theme.h"

namespace zintolo
{

MidiDragButton::MidiDragButton()
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

juce::PopupMenu MidiDragButton::createMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (saveMidiFileItem, juce::String (juce::CharPointer_UTF8 ("Save MIDI file\xe2\x80\xa6")));
    return menu;
}

void MidiDragButton::menuItemChosen (int itemId)
{
    if (itemId == saveMidiFileItem && onSaveAs)
        onSaveAs();
}

void MidiDragButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    repaint();

    if (e.mods.isPopupMenu())
    {
        // The menu may outlive the button; then the choice is dropped.
        juce::Component::SafePointer<MidiDragButton> safe (this);
        createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                    [safe] (int chosen) {
                                        if (safe != nullptr)
                                            safe->menuItemChosen (chosen);
                                    });
    }
}

void MidiDragButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || e.mods.isPopupMenu() || e.getDistanceFromDragStart() <= dragThreshold)
        return;

    dragStarted = true;
    if (onDragOut)
        onDragOut();
}

void MidiDragButton::mouseUp (const juce::MouseEvent& e)
{
    if (! dragStarted && ! e.mods.isPopupMenu() && getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
    repaint();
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
