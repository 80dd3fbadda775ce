#pragma once

#include "editor/settings/SettingsLayout.h"
#include "editor/widgets/FilledToggleButton.h"
#include "editor/widgets/StepperControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ZintoloAudioProcessor;
class ZintoloAudioProcessorEditor;

namespace zintolo
{
    // The global settings: theme, MIDI channel, latch, autoplay or the standalone tempo, panic, the
    // preset-wide velocity, transpose and expanded grid, the audition synth's switch and tone knobs,
    // and where to find the manual. Controls bound to parameters follow host automation and preset
    // loads through their attachments, and answer in the info bar whenever they change once the
    // tab is ready (a preset load's changes fall inside its quiet window). The theme has no
    // attachment: a change from the host recolours the editor without a message.
    class SettingsTab : public juce::Component,
                        private juce::AudioProcessorValueTreeState::Listener,
                        private juce::AsyncUpdater
    {
    public:
        SettingsTab (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&);
        ~SettingsTab() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        // Re-reads the colours the labels, stepper and link keep for themselves.
        void refreshTheme();

    private:
        friend struct SettingsTabProbe;   // tests reach the ready flag

        struct Knob
        {
            juce::Label caption;
            juce::Slider slider;
            std::unique_ptr<juce::SliderParameterAttachment> attachment;
        };

        // Host or state restore changed the theme: the attachment-free theme button follows here.
        void parameterChanged (const juce::String& parameterID, float newValue) override;
        void handleAsyncUpdate() override;

        void setUpCaptions();
        void setUpGlobal();
        void setUpPreset();
        void setUpSynth();
        void setUpInfo();

        void addCaption (juce::Label& label, const juce::String& text);
        void addChoiceBox (juce::ComboBox& box, const char* parameterID, const juce::String& caption,
                           std::unique_ptr<juce::ComboBoxParameterAttachment>& attachment);
        void addSwitch (FilledToggleButton& toggle, const char* parameterID, const juce::String& name,
                        std::unique_ptr<juce::ButtonParameterAttachment>& attachment);

        void cycleTheme();
        void showTheme (int index);
        int themeIndex() const;
        juce::String themeName (int index) const;
        void post (const juce::String& message, const juce::String& helpKey);

        ZintoloAudioProcessor& processor;
        ZintoloAudioProcessorEditor& editor;
        juce::AudioProcessorValueTreeState& state;
        const bool standalone;
        bool ready = false;
        settings::SettingsLayout layout;

        // Section headers and captions.
        juce::Label globalHeader, presetHeader, synthHeader, infoHeader;
        juce::Label themeCaption, tempoCaption, midiChannelCaption, autoplayCaption, latchCaption, panicCaption;
        juce::Label velocityCaption, transposeCaption, expandedCaption;

        // Global.
        juce::TextButton themeButton;
        StepperControl tempoStepper;
        juce::ComboBox midiChannelBox;
        FilledToggleButton autoplayToggle, latchToggle;
        juce::TextButton panicButton { "Panic" };

        // Preset.
        juce::ComboBox velocityBox, transposeBox;
        FilledToggleButton expandedToggle;

        // Audition synth.
        FilledToggleButton synthToggle;
        std::array<Knob, 5> knobs;

        // Info.
        juce::Label manualLabel, versionLabel, versionValue;
        juce::HyperlinkButton manualLink;

        std::unique_ptr<juce::ComboBoxParameterAttachment> midiChannelAttachment, velocityAttachment, transposeAttachment;
        std::unique_ptr<juce::ButtonParameterAttachment> autoplayAttachment, latchAttachment, expandedAttachment, synthAttachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsTab)
    };
}
