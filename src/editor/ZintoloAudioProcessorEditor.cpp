#include "editor/ZintoloAudioProcessorEditor.h"

#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/EditorSizeLimits.h"
#include "editor/widgets/InlineDialog.h"

#include <cmath>

namespace
{
    int designHeightFor (bool expandedGrid) noexcept
    {
        return expandedGrid ? ZintoloAudioProcessorEditor::expandedHeight : ZintoloAudioProcessorEditor::compactHeight;
    }
}

ZintoloAudioProcessorEditor::ZintoloAudioProcessorEditor (ZintoloAudioProcessor& p)
    : AudioProcessorEditor (p), zintoloProcessor (p), view (p, *this),
      gestureTracker (*this, p.getEditHistory())
{
    setWantsKeyboardFocus (true);
    addKeyListener (&gestureTracker);
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (view);

    setResizable (true, true);
    addMouseListener (&resizeCornerWatcher, true);

    auto& state = zintoloProcessor.getValueTreeState();
    if (auto* complex = state.getRawParameterValue (zintolo::ids::arpComplex))
        baseHeight = designHeightFor (complex->load() > 0.5f);

    setSizeLimits();
    setSize ((int) (designWidth * 0.95), (int) (baseHeight * 0.95));

    state.addParameterListener (zintolo::ids::arpComplex, this);

    selectThemeFromParameter();
    applyTheme();
    setTitle ("Zintolo");
}

ZintoloAudioProcessorEditor::~ZintoloAudioProcessorEditor()
{
    removeMouseListener (&resizeCornerWatcher);
    removeKeyListener (&gestureTracker);
    gestureTracker.release();
    zintoloProcessor.getValueTreeState().removeParameterListener (zintolo::ids::arpComplex, this);

    // Dialogs still open belong to nobody else.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<zintolo::InlineDialog*> (getChildComponent (i)))
            delete dialog;

    setLookAndFeel (nullptr);
}

void ZintoloAudioProcessorEditor::setSizeLimits (bool cornerLimitsOnly)
{
    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio ((double) designWidth / (double) baseHeight);

    // The largest size fits the display the window is on, with whatever the host or the
    // standalone app puts around the editor, so the resize corner never leaves the screen.
    juce::Rectangle<int> usableArea;
    juce::Point<int> frame;
    if (isOnDesktop() || getPeer() != nullptr)
    {
        auto* top = getTopLevelComponent();
        auto outer = top->getScreenBounds();
        if (auto* peer = top->getPeer())
            if (const auto border = peer->getFrameSizeIfPresent())
                outer = border->addedTo (outer);

        if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (outer))
            usableArea = display->userArea;
        frame = { juce::jmax (0, outer.getWidth() - getWidth()), juce::jmax (0, outer.getHeight() - getHeight()) };

        // The corner grows the window right and down only: what it can use is the display
        // from the window's top-left corner on.
        if (resizingFromCorner && ! usableArea.isEmpty())
            usableArea = juce::Rectangle<int>::leftTopRightBottom (juce::jmax (usableArea.getX(), outer.getX()),
                                                                   juce::jmax (usableArea.getY(), outer.getY()),
                                                                   usableArea.getRight(), usableArea.getBottom());
    }

    auto limits = zintolo::editorSizeLimits (designWidth, baseHeight, usableArea, frame);
    if (resizingFromCorner)
    {
        // A window already reaching past the display is not shrunk by the press itself.
        limits.maxWidth = juce::jmax (limits.maxWidth, juce::jmin (getWidth(), designWidth * 2));
        limits.maxHeight = juce::jmax (limits.maxHeight, juce::jmin (getHeight(), baseHeight * 2));
    }
    if (limits.minWidth == lastLimits.minWidth && limits.minHeight == lastLimits.minHeight
        && limits.maxWidth == lastLimits.maxWidth && limits.maxHeight == lastLimits.maxHeight)
        return;

    lastLimits = limits;
    // Around a press of the corner its own constrainer takes the limits: setResizeLimits would
    // replace the corner component that is being pressed.
    if (cornerLimitsOnly)
        if (auto* sizeConstrainer = getConstrainer())
        {
            sizeConstrainer->setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
            return;
        }
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
}

void ZintoloAudioProcessorEditor::ResizeCornerWatcher::mouseDown (const juce::MouseEvent& e)
{
    if (dynamic_cast<juce::ResizableCornerComponent*> (e.eventComponent) == nullptr)
        return;
    editor.resizingFromCorner = true;
    editor.setSizeLimits (true);
}

void ZintoloAudioProcessorEditor::ResizeCornerWatcher::mouseUp (const juce::MouseEvent&)
{
    if (! editor.resizingFromCorner)
        return;
    editor.resizingFromCorner = false;
    editor.setSizeLimits (true);
}

void ZintoloAudioProcessorEditor::parentHierarchyChanged()
{
    AudioProcessorEditor::parentHierarchyChanged();
    setSizeLimits();
}

void ZintoloAudioProcessorEditor::visibilityChanged()
{
    AudioProcessorEditor::visibilityChanged();
    setSizeLimits();
}

void ZintoloAudioProcessorEditor::selectThemeFromParameter()
{
    if (auto* theme = zintoloProcessor.getValueTreeState().getRawParameterValue (zintolo::ids::theme))
        zintolo::currentTheme = &zintolo::themeForIndex (juce::jlimit (0, 2, (int) theme->load()));
}

void ZintoloAudioProcessorEditor::applyTheme()
{
    lookAndFeel.applyTheme (*zintolo::currentTheme);
    view.refreshTheme();
    sendLookAndFeelChange();
    repaint();
}

//==============================================================================
void ZintoloAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (zintolo::currentTheme->background);
}

void ZintoloAudioProcessorEditor::resized()
{
    view.setBounds (viewX, 0, viewWidth, baseHeight);

    const float w = (float) getWidth(), h = (float) getHeight();
    const float s = juce::jmin (h / (float) baseHeight, w / (float) designWidth);
    const float dx = juce::jmax (0.0f, (w - (float) designWidth * s) * 0.5f);
    const float dy = juce::jmax (0.0f, (h - (float) baseHeight * s) * 0.5f);
    view.setTransform (juce::AffineTransform::scale (s).translated (dx, dy));

    for (auto* child : getChildren())
        if (auto* dialog = dynamic_cast<zintolo::InlineDialog*> (child))
            dialog->setBounds (getLocalBounds());
}

//==============================================================================
void ZintoloAudioProcessorEditor::showInfo (const juce::String& message, const juce::String& helpKey)
{
    view.showInfo (message, helpKey);
}

void ZintoloAudioProcessorEditor::showInfo (const juce::String& message)
{
    view.showInfo (message, {});
}

zintolo::InlineDialog* ZintoloAudioProcessorEditor::openDialog (const juce::String& title, const juce::String& message)
{
    auto* dialog = new zintolo::InlineDialog (title, message);
    // A dialog's Return key confirms it without the key ever reaching the window.
    dialog->addKeyListener (&gestureTracker);
    addAndMakeVisible (dialog);
    dialog->setBounds (getLocalBounds());
    dialog->toFront (true);
    return dialog;
}

void ZintoloAudioProcessorEditor::closeDialog (zintolo::InlineDialog* dialog)
{
    if (dialog == nullptr)
        return;

    // Deleting a component also takes it out of its parent, but leaves the keyboard focus
    // with nobody: inside the standalone app's window the keys would then go to the window's
    // frame, and Ctrl+Z would do nothing until the user clicks into the editor. The focus goes
    // back to the dialog still open on top, else to the editor.
    juce::Component::SafePointer<juce::Component> owner (dialog->getParentComponent());
    delete dialog;

    if (owner == nullptr || ! owner->isShowing() || juce::Component::getCurrentlyFocusedComponent() != nullptr)
        return;

    for (int i = owner->getNumChildComponents(); --i >= 0;)
        if (auto* below = dynamic_cast<zintolo::InlineDialog*> (owner->getChildComponent (i)))
        {
            below->grabKeyboardFocus();
            return;
        }

    owner->grabKeyboardFocus();
}

//==============================================================================
void ZintoloAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // May run on the audio thread: hand the change to the message thread, where the editor
    // may already be gone.
    if (parameterID != zintolo::ids::arpComplex)
        return;

    const bool expanded = newValue > 0.5f;
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<ZintoloAudioProcessorEditor> (this), expanded]
    {
        if (safeThis != nullptr)
            safeThis->setExpandedGrid (expanded);
    });
}

void ZintoloAudioProcessorEditor::setExpandedGrid (bool expanded)
{
    const int newBase = designHeightFor (expanded);
    if (newBase == baseHeight)
        return;

    baseHeight = newBase;
    const int w = getWidth();
    setSizeLimits();
    setSize (w, juce::roundToInt ((double) w / designWidth * baseHeight));
    resized();
}

//==============================================================================
void ZintoloAudioProcessorEditor::undoLastEdit()
{
    const auto name = zintoloProcessor.getEditHistory().undo();
    view.presetStepApplied (name, true);
    view.showInfoAfterQuietWindow (name.isEmpty() ? juce::String ("Nothing to undo") : "Undo: " + name, {});
}

void ZintoloAudioProcessorEditor::redoLastEdit()
{
    const auto name = zintoloProcessor.getEditHistory().redo();
    view.presetStepApplied (name, false);
    view.showInfoAfterQuietWindow (name.isEmpty() ? juce::String ("Nothing to redo") : "Redo: " + name, {});
}

bool ZintoloAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;

    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    if (letter == 'Z')
    {
        if (mods.isShiftDown())
            redoLastEdit();
        else
            undoLastEdit();
        return true;
    }
    if (letter == 'Y' && ! mods.isShiftDown())
    {
        redoLastEdit();
        return true;
    }
    return false;
}
