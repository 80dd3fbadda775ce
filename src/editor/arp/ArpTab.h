#pragma once

#include "editor/arp/ArpOverrides.h"
#include "editor/arp/ArpTabLayout.h"
#include "editor/arp/CcCellButton.h"
#include "editor/arp/GateButton.h"
#include "editor/arp/ItemPickComboBox.h"
#include "editor/arp/PatternClipboard.h"
#include "editor/arp/SceneButton.h"
#include "editor/widgets/FilledToggleButton.h"
#include "editor/widgets/StepperControl.h"
#include "generation/InfoMessage.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ZintoloAudioProcessor;
class ZintoloAudioProcessorEditor;

namespace zintolo
{
    class SceneStore;
    class InlineDialog;
    struct Theme;

    // The first tab: the current scene's Input and Arp settings, its step grid and modulation
    // lane, the pattern tools, and the strip of scene buttons. Every control writes a parameter
    // or the processor's live pattern through the processor's own operations; the tab keeps
    // only view state (clipboard, layout, what its timer last saw).
    class ArpTab : public juce::Component,
                   private juce::Timer,
                   private juce::AudioProcessorValueTreeState::Listener
    {
    public:
        ArpTab (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&);
        ~ArpTab() override;

        // Re-reads the colours of the current theme.
        void refreshTheme();

        void paint (juce::Graphics&) override;
        void resized() override;

        // Mirrors of the live pattern and the scene selection (after edits and scene changes).
        void refreshCells();
        void refreshModulationLane();
        void refreshSceneHighlight();

        // One tick of the play display, as the 20 ms timer runs it.
        void tick() { timerCallback(); }

        // Pattern tools, as their buttons run them.
        void shiftColumns (int direction);
        void reverseColumns();
        void clearPattern();
        void copyPattern();
        void pastePattern();
        void randomize();
        void mutate();
        void selectScene (int index);
        void setFollow (bool on);
        InlineDialog* openFreeRateDialog();
        InlineDialog* openCcNumberDialog();

        // Children, for tests and the screenshot tool.
        GateButton& gate (int row, int column) noexcept   { return *gates[(size_t) (row * 16 + column)]; }
        CcCellButton& laneCell (int column) noexcept      { return *laneCells[(size_t) column]; }
        SceneButton& sceneButton (int index) noexcept     { return *sceneButtons[(size_t) index]; }
        juce::ComboBox& getScopeCombo() noexcept          { return scopeCombo; }
        ItemPickComboBox& getRateCombo() noexcept         { return rateCombo; }
        ItemPickComboBox& getLaneCombo() noexcept         { return laneCombo; }
        juce::ComboBox& getModeCombo() noexcept           { return modeCombo; }
        juce::Slider& getSpiceKnob() noexcept             { return spiceKnob; }
        juce::Slider& getGateKnob() noexcept              { return gateKnob; }
        juce::Slider& getOctavesKnob() noexcept           { return octavesKnob; }
        juce::Slider& getOctaveKnob() noexcept            { return octaveKnob; }
        juce::Slider& getSwingSlider() noexcept           { return swingSlider; }
        juce::TextButton& getClearButton() noexcept       { return clearButton; }
        StepperControl& getLengthStepper() noexcept       { return lengthStepper; }
        FilledToggleButton& getFollowToggle() noexcept    { return followToggle; }
        juce::Label& rowLabel (int row) noexcept          { return rowLabels[(size_t) row]; }
        const arplayout::ArpLayout& getLayout() const noexcept { return layout; }
        int getShownPlayheadColumn() const noexcept       { return lastPlayheadColumn; }
        bool isShowingOverrides() const noexcept          { return overridesShown; }

    protected:
        // Every repaint the play display asks for goes through here, so the area a playhead
        // move costs can be measured.
        virtual void repaintPlayArea (juce::Rectangle<int> area) { repaint (area); }

    private:
        void timerCallback() override;
        void parameterChanged (const juce::String& parameterID, float newValue) override;

        // Construction steps.
        void buildTopBar();
        void buildInputPanel();
        void buildArpPanel();
        void buildSceneStrip();
        void buildGrid();
        void buildGridHeader();
        void attachHelpKeys();
        void setUpKnob (juce::Slider&);
        void addFieldLabel (juce::Label&, const juce::String& text, juce::Justification);
        void bindCombo (juce::ComboBox&, const char* id, const juce::String& label);
        void bindKnob (juce::Slider&, const char* id, std::function<InfoMessage (double)> message);

        // Reactions.
        void post (const InfoMessage& message);
        void postLater (const InfoMessage& message);
        void afterPatternEdit();
        void cellClicked (GateButton&);
        void laneCellChanged (CcCellButton&);
        void dragAcrossLane (juce::Point<int> point);
        void freeRateChanged (float hz);
        void gridLengthChanged (float index);
        void laneTargetChanged (float value);
        void laneComboChanged();
        void scopeChanged (float value);
        void complexRowsChanged (bool on);
        void layoutGrid();
        void paintPanels (juce::Graphics&) const;

        // Play display.
        struct PlayState
        {
            int column = -1;
            bool playing = false;
            bool followOrCurrent = false;
            int playingScene = -1;
        };
        PlayState currentPlayState() const;
        void repaintPlayChanges (const PlayState& before, const PlayState& now);
        void followPlayingScene();
        void runRefreshTriggers();
        void takeHostRequests();
        void syncOverrideDisplay();
        void showSettings (const arpoverride::ShownSettings&);
        bool transportPlaying() const;
        bool arpOn() const;
        int toneCount() const;
        bool complexRows() const;
        int gridLength() const;

        ZintoloAudioProcessor& processor;
        ZintoloAudioProcessorEditor& editor;
        juce::AudioProcessorValueTreeState& parameters;
        SceneStore& store;

        // Top bar.
        juce::Label spiceLabel;
        juce::Slider spiceKnob;
        juce::TextButton randomizeButton { "Randomize" }, mutateButton { "Mutate" };
        juce::ComboBox scopeCombo;
        juce::Label swingLabel;
        juce::Slider swingSlider;
        juce::TextButton copyButton { "Copy" }, pasteButton { "Paste" };

        // Input panel.
        juce::Label inputTitle;
        FilledToggleButton inputToggle { "Input" };
        juce::Label bassLabel, chordTypeLabel, voicingLabel, octaveLabel;
        juce::ComboBox bassCombo, chordTypeCombo, voicingCombo;
        juce::Slider octaveKnob;

        // Arp panel.
        juce::Label arpTitle;
        FilledToggleButton arpToggle { "Arp" };
        juce::Label modeLabel, rateLabel, octavesLabel, gateLabel, chordLabel;
        juce::ComboBox modeCombo, chordCombo;
        ItemPickComboBox rateCombo;
        juce::Slider octavesKnob, gateKnob;

        // Grid header.
        juce::Label lengthLabel, followLabel;
        StepperControl lengthStepper;
        FilledToggleButton followToggle { "Follow" };
        juce::TextButton shiftLeftButton { "<" }, shiftRightButton { ">" };
        juce::TextButton reverseButton { "Reverse" }, clearButton { "Clear" };

        // Grid, lane and scenes.
        std::array<std::unique_ptr<GateButton>, 96> gates;
        std::array<std::unique_ptr<CcCellButton>, 16> laneCells;
        std::array<juce::Label, 6> rowLabels;
        ItemPickComboBox laneCombo;
        std::array<std::unique_ptr<SceneButton>, 16> sceneButtons;

        // Attachments (after the controls they bind, so they go first).
        std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
        std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> comboAttachments;
        std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
        std::unique_ptr<juce::ParameterAttachment> scopeAttachment, freeHzAttachment, lengthAttachment, laneAttachment;

        PatternClipboard clipboard;
        arplayout::ArpLayout layout;
        juce::Image panelCache;                   // background and panels at screen resolution
        const Theme* panelCacheTheme = nullptr;
        bool layoutComplex = false;

        // What the timer last saw.
        int lastPlayheadColumn = -1;
        PlayState lastPlay;
        int highlightedScene = -1;   // the current scene as the highlight last saw it
        int lastSceneRevision = -1;
        int lastActiveMarker = -1;
        int laneTarget = -2;          // "arpcclanenumber" as the lane shows it
        int lastLaneTarget = -1000;
        bool overridesShown = false;

        bool ready = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpTab)
    };
}
