#pragma once

#include "editor/ControlHelp.h"
#include "editor/arp/ArpTab.h"
#include "editor/arranger/ArrangerTab.h"
#include "editor/settings/SettingsTab.h"
#include "editor/widgets/HistoryArrowButton.h"
#include "presets/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ZintoloAudioProcessor;
class ZintoloAudioProcessorEditor;

namespace zintolo
{
    class InlineDialog;

    // Everything inside the window, drawn on the 804-wide logical canvas: the header with the
    // now-playing line, root and scale, and the preset bar; the three tabs; the info bar.
    class MainView : public juce::Component,
                     private PresetLibrary::LoadListener,
                     private juce::Timer
    {
    public:
        MainView (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&);
        ~MainView() override;

        void paint (juce::Graphics&) override;
        void resized() override;
        void focusOfChildComponentChanged (FocusChangeType) override;

        // Info bar: the message plus " - " and the help text of helpKey. Dropped while the
        // processor is in its quiet window after a load.
        void showInfo (const juce::String& message, const juce::String& helpKey);
        // The same message, posted after the quiet window that its own action opened; a newer
        // one replaces a confirmation still waiting.
        void showInfoAfterQuietWindow (const juce::String& message, const juce::String& helpKey);
        juce::String getInfoText() const { return infoText; }

        // Re-reads the current theme's colours (labels, tabs) and repaints.
        void refreshTheme();

        // The root and scale combos show what the arranger's markers put in force under the
        // playhead, without writing the parameters.
        void syncRootScaleDisplay();

        // The root box names its black keys as the key it sets up writes them: "Bb" in Bb
        // major or G minor, "A#" in B major, like the playing line beside it.
        void spellRootChoices();

        // Preset bar.
        void refreshPresetMenu();
        void updateSaveButton();
        void openSaveDialog();
        void selectPreviousPreset();
        void selectNextPreset();
        // Undo or redo has put back the state before or after a step named stepName; when the
        // step was a preset load, the preset bar names again the preset that state came from.
        void presetStepApplied (const juce::String& stepName, bool undone);

        // The timer's steps, for the 20 ms tick and for tests.
        void expireInfo (juce::int64 nowMs);
        void updateNowPlaying();
        void updateScaleEnablement();

        static constexpr int headerHeight = 48;
        static constexpr int footerHeight = 48;
        static constexpr int tabBarDepth = 38;
        static constexpr int infoDurationMs = 3000;
        static constexpr int confirmationDelayMs = 250;
        static constexpr const char* welcomeMessage = "Welcome to Zintolo. Let's have some fun!";

        // Children, for tests and tools.
        juce::ComboBox& getRootCombo() noexcept          { return rootCombo; }
        juce::ComboBox& getScaleCombo() noexcept         { return scaleCombo; }
        juce::ComboBox& getPresetCombo() noexcept        { return presetCombo; }
        juce::TextButton& getSaveButton() noexcept       { return saveButton; }
        juce::TextButton& getPreviousButton() noexcept   { return previousButton; }
        juce::TextButton& getNextButton() noexcept       { return nextButton; }
        juce::TextButton& getPlayButton() noexcept       { return playButton; }
        juce::Button& getUndoButton() noexcept           { return undoButton; }
        juce::Button& getRedoButton() noexcept           { return redoButton; }
        juce::Label& getNowPlayingLabel() noexcept       { return nowPlayingLabel; }
        juce::Label& getInfoLabel() noexcept             { return infoLabel; }
        juce::TabbedComponent& getTabs() noexcept        { return tabs; }
        bool hasPlayButton() const noexcept              { return withPlayButton; }
        bool isRootScaleOverridden() const noexcept      { return rootScaleOverridden; }

        ArpTab& getArpTab() noexcept                     { return arpTab; }
        ArrangerTab& getArrangerTab() noexcept           { return arrangerTab; }
        SettingsTab& getSettingsTab() noexcept           { return settingsTab; }
        ControlHelp& getControlHelp() noexcept           { return *controlHelp; }

    private:
        void timerCallback() override;
        void scheduleConfirmation (int serial, const juce::String& message, const juce::String& helpKey, int delayMs);

        void setUpRootAndScale();
        void setUpPresetBar();
        void setUpPlayButton();
        void setUpUndoButtons();
        void updateUndoButtons();
        void setUpTabs();
        void setUpHelpKeys();
        void layOutHeader (juce::Rectangle<int> header);
        void layOutUndoButtons (juce::Rectangle<int> tabBar);
        void playSwitched();
        void presetChosen();
        void stepPreset (int delta);
        void presetLoaded (int index) override;
        void selectPresetId (int id, juce::NotificationType);
        void handleSaveResult (int result, InlineDialog*, const juce::String& currentId, const juce::String& currentName, int index);
        void confirmDelete (const juce::String& currentId, const juce::String& currentName, int index);
        void reportFailedWrite (const juce::Result& writeResult, const juce::String& presetName);
        int comboIdForPresetId (const juce::String& presetId) const;
        void showPresetWithoutLoading (const juce::String& presetId);

        ZintoloAudioProcessor& processor;
        ZintoloAudioProcessorEditor& editor;
        PresetLibrary& presetLibrary;

        bool rootScaleOverridden = false;
        juce::String infoText;
        juce::int64 infoTime = 0;
        int confirmationSerial = 0;

        juce::Label nowPlayingLabel;
        juce::Label infoLabel;
        juce::Label rootLabel, scaleLabel;
        juce::ComboBox rootCombo, scaleCombo;
        std::unique_ptr<juce::ComboBoxParameterAttachment> rootAttachment, scaleAttachment;

        juce::Label presetsLabel;
        juce::ComboBox presetCombo;
        juce::TextButton saveButton { "Save" }, previousButton { "<" }, nextButton { ">" }, playButton { "Play" };
        HistoryArrowButton undoButton { "Undo", HistoryArrowButton::Direction::back };
        HistoryArrowButton redoButton { "Redo", HistoryArrowButton::Direction::forward };
        const bool withPlayButton;
        bool ready = false;

        // The preset the bar shows (its library id, empty for none), and for the preset loads
        // of the undo history the preset shown before each (for undo) and the one each loaded
        // (for redo), newest last.
        juce::String shownPresetId;
        bool barLoading = false;   // the load under way is the bar's own
        std::vector<juce::String> presetsBeforeLoads, presetsOfUndoneLoads;

        ArpTab arpTab;
        ArrangerTab arrangerTab;
        SettingsTab settingsTab;
        juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
        std::unique_ptr<ControlHelp> controlHelp;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
    };
}
