#pragma once

#include "editor/EditGestureTracker.h"
#include "editor/EditorSizeLimits.h"
#include "editor/MainView.h"
#include "editor/ZintoloLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ZintoloAudioProcessor;

namespace zintolo { class InlineDialog; }

// The plug-in window. It draws the main view on a fixed 828-wide canvas and scales it to the
// window, letterboxing what the aspect ratio leaves over, and offers every view two services:
// info-bar messages and dialogs laid over the whole window.
class ZintoloAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ZintoloAudioProcessorEditor (ZintoloAudioProcessor&);
    ~ZintoloAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    // Posts a one-line message with the help text of helpKey to the info bar.
    void showInfo (const juce::String& message, const juce::String& helpKey);
    void showInfo (const juce::String& message);

    // Opens a dialog over the whole window. The caller adds fields and buttons and sets
    // onResult; whoever handles the result removes and deletes the dialog (closeDialog).
    zintolo::InlineDialog* openDialog (const juce::String& title, const juce::String& message);
    static void closeDialog (zintolo::InlineDialog* dialog);

    // Re-applies currentTheme to the look and feel and every view.
    void applyTheme();

    static constexpr int designWidth = 828;
    static constexpr int compactHeight = 750;
    static constexpr int expandedHeight = 830;
    static constexpr int viewX = 12;
    static constexpr int viewWidth = 804;

    int getBaseHeight() const noexcept { return baseHeight; }
    zintolo::MainView& getMainView() noexcept { return view; }
    zintolo::ZintoloLookAndFeel& getZintoloLookAndFeel() noexcept { return lookAndFeel; }

    // Applies a new design height ("arpcomplex" on or off), keeping the window's width.
    void setExpandedGrid (bool expanded);

    // Undo and redo through the processor's history; the info bar says what was undone.
    void undoLastEdit();
    void redoLastEdit();

    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y (Cmd on macOS).
    bool keyPressed (const juce::KeyPress&) override;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void setSizeLimits (bool cornerLimitsOnly = false);
    void selectThemeFromParameter();

    ZintoloAudioProcessor& zintoloProcessor;   // the base class holds it only as a plain AudioProcessor
    int baseHeight = compactHeight;
    zintolo::EditorSizeLimits lastLimits;

    // While the resize corner is held, the largest size also keeps the window's right and
    // bottom edges on the display from where the window stands, so the corner stays in reach.
    struct ResizeCornerWatcher : juce::MouseListener
    {
        explicit ResizeCornerWatcher (ZintoloAudioProcessorEditor& e) : editor (e) {}
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        ZintoloAudioProcessorEditor& editor;
    };
    ResizeCornerWatcher resizeCornerWatcher { *this };
    bool resizingFromCorner = false;
    zintolo::ZintoloLookAndFeel lookAndFeel;
    zintolo::MainView view;
    zintolo::EditGestureTracker gestureTracker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZintoloAudioProcessorEditor)
};
