#include "editor/settings/SettingsTab.h"

#include "state/ParameterAccess.h"
#include "model/FixedVelocity.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ControlHelpKeys.h"
#include "editor/TypedValue.h"
#include "editor/EditorFont.h"
#include "editor/SectionBox.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/settings/SettingsText.h"

namespace zintolo
{
    namespace
    {
        using namespace settings;

        struct KnobSetup
        {
            const char* caption;
            const char* parameterID;
            int decimals;
            const char* suffix;
        };

        // Left to right along the Audition Synth box.
        constexpr std::array<KnobSetup, 5> knobSetups { {
            { "Character", ids::synthCharacter, 2, "" },
            { "Cutoff",    ids::synthCutoff,    0, " Hz" },
            { "Env Amt",   ids::synthEnvAmt,    2, "" },
            { "Decay",     ids::synthAmpDecay,  2, " s" },
            { "Space",     ids::synthSpace,     2, "" },
        } };

        constexpr float captionAlpha = 0.8f;
        constexpr float linkFontHeight = 14.0f;

        void placeCell (const ColumnCell& cell, juce::Label& caption, juce::Component& control)
        {
            caption.setBounds (cell.caption);
            control.setBounds (cell.control);
        }
    }

    SettingsTab::SettingsTab (ZintoloAudioProcessor& p, ZintoloAudioProcessorEditor& e)
        : processor (p),
          editor (e),
          state (p.getValueTreeState()),
          standalone (p.isStandaloneInstance())
    {
        setTitle ("Settings");
        setUpCaptions();
        setUpGlobal();
        setUpPreset();
        setUpSynth();
        setUpInfo();

        state.addParameterListener (ids::theme, this);
        refreshTheme();

        // Last: every attachment has made its initial update, which must not reach the info bar.
        ready = true;
    }

    SettingsTab::~SettingsTab()
    {
        state.removeParameterListener (ids::theme, this);
        cancelPendingUpdate();
    }

    //==============================================================================
    void SettingsTab::setUpCaptions()
    {
        for (auto* header : { &globalHeader, &presetHeader, &synthHeader })
            addCaption (*header, {});

        globalHeader.setText ("Global", juce::dontSendNotification);
        presetHeader.setText ("Preset", juce::dontSendNotification);
        synthHeader.setText ("Audition Synth", juce::dontSendNotification);

        addCaption (themeCaption, "Theme");
        addCaption (midiChannelCaption, "MIDI Channel");
        addCaption (latchCaption, "Latch");
        addCaption (panicCaption, "Hung Notes");
        addCaption (velocityCaption, "Velocity");
        addCaption (transposeCaption, "Transpose");
        addCaption (expandedCaption, "Expanded");

        if (standalone)
            addCaption (tempoCaption, "Tempo");
        else
            addCaption (autoplayCaption, "Autoplay");
    }

    void SettingsTab::addCaption (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setBorderSize ({});
        label.setMinimumHorizontalScale (1.0f);
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    void SettingsTab::addChoiceBox (juce::ComboBox& box, const char* parameterID, const juce::String& caption,
                                    std::unique_ptr<juce::ComboBoxParameterAttachment>& attachment)
    {
        box.setComponentID (parameterID);
        box.setTitle (caption);
        setHelpKey (box, parameterID);

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterID)))
        {
            box.addItemList (choice->choices, 1);
            attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*choice, box);
        }

        // Runs after the attachment's own listener, so the parameter already holds the new choice.
        // The message names the parameter's choice, also where the item shows more ("Fixed 100").
        box.onChange = [this, &box, caption, parameterID]
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterID));
            const auto index = box.getSelectedItemIndex();
            const auto text = choice != nullptr && juce::isPositiveAndBelow (index, choice->choices.size()) ? choice->choices[index]
                                                                                                           : box.getText();
            post (valueMessage (caption, text), helpKeyFor (box));
        };
        addAndMakeVisible (box);
    }

    void SettingsTab::addSwitch (FilledToggleButton& toggle, const char* parameterID, const juce::String& name,
                                 std::unique_ptr<juce::ButtonParameterAttachment>& attachment)
    {
        toggle.setComponentID (parameterID);
        setHelpKey (toggle, parameterID);

        if (auto* parameter = state.getParameter (parameterID))
            attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, toggle);

        toggle.onClick = [this, &toggle, name]
        {
            post (switchMessage (name, toggle.getToggleState()), helpKeyFor (toggle));
        };
        addAndMakeVisible (toggle);
    }

    void SettingsTab::setUpGlobal()
    {
        themeButton.setComponentID (ids::theme);
        setHelpKey (themeButton, ids::theme);
        themeButton.setButtonText (themeName (themeIndex()));
        themeButton.onClick = [this] { cycleTheme(); };
        addAndMakeVisible (themeButton);

        if (standalone)
        {
            tempoStepper.setComponentID ("tempo");
            tempoStepper.setTitle ("Tempo");
            setHelpKey (tempoStepper, "tempo");
            tempoStepper.setRange (minimumTempo, maximumTempo, 1.0);
            tempoStepper.setFormat ("%.0f");
            tempoStepper.setValue (processor.getInternalBpm(), false);
            tempoStepper.onValueChange = [this] (double bpm)
            {
                processor.setInternalBpm (bpm);
                post (tempoMessage (bpm), helpKeyFor (tempoStepper));
            };
            addAndMakeVisible (tempoStepper);
        }
        else
        {
            addSwitch (autoplayToggle, ids::autoplay, "Autoplay", autoplayAttachment);
        }

        addChoiceBox (midiChannelBox, ids::midiChannel, "MIDI Channel", midiChannelAttachment);
        addSwitch (latchToggle, ids::latch, "Latch", latchAttachment);

        // The flag goes up whatever the tab's state: a stuck note must always be stoppable.
        panicButton.setComponentID ("panic");
        setHelpKey (panicButton, "action.panic");
        panicButton.onClick = [this]
        {
            processor.panicRequested.store (true);
            post ("Panic", helpKeyFor (panicButton));
        };
        addAndMakeVisible (panicButton);
    }

    void SettingsTab::setUpPreset()
    {
        addChoiceBox (velocityBox, ids::velocityMode, "Velocity", velocityAttachment);
        velocityBox.changeItemText (2, juce::String (choices::velocityModes[1]) + " " + juce::String (fixedVelocity));
        addChoiceBox (transposeBox, ids::globalTranspose, "Transpose", transposeAttachment);
        addSwitch (expandedToggle, ids::arpComplex, "Expanded", expandedAttachment);
    }

    void SettingsTab::setUpSynth()
    {
        addSwitch (synthToggle, ids::synthEnabled, "Audition Synth", synthAttachment);

        for (size_t i = 0; i < knobs.size(); ++i)
        {
            auto& knob = knobs[i];
            const auto& setup = knobSetups[i];
            addCaption (knob.caption, setup.caption);

            auto& slider = knob.slider;
            slider.setComponentID (setup.parameterID);
            slider.setTitle (setup.caption);
            setHelpKey (slider, setup.parameterID);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

            if (auto* parameter = state.getParameter (setup.parameterID))
                knob.attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider);

            // After the attachment: the parameter's own value text, then the unit.
            slider.setNumDecimalPlacesToDisplay (setup.decimals);
            slider.setTextValueSuffix (setup.suffix);
            slider.onValueChange = [this, &slider, caption = juce::String (setup.caption)]
            {
                post (valueMessage (caption, valueText (slider)), helpKeyFor (slider));
            };
            addAndMakeVisible (slider);
        }
    }

    void SettingsTab::setUpInfo()
    {
        const auto leftAligned = [this] (juce::Label& label, const juce::String& text)
        {
            addCaption (label, text);
            label.setJustificationType (juce::Justification::centredLeft);
        };

        leftAligned (infoHeader, "Info");
        leftAligned (manualLabel, "Manual:");
        leftAligned (versionLabel, "Version:");
        leftAligned (versionValue, versionText);

        manualLink.setComponentID ("manual");
        manualLink.setButtonText (manualAddress);
        manualLink.setURL (juce::URL (manualAddress));
        setHelpKey (manualLink, "action.manual");
        manualLink.setFont (editorFont (linkFontHeight), false, juce::Justification::centredLeft);
        addAndMakeVisible (manualLink);
    }

    //==============================================================================
    int SettingsTab::themeIndex() const
    {
        const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids::theme));
        return clampedThemeIndex (rawParameter (state, ids::theme), choice != nullptr ? choice->choices.size() : 2);
    }

    juce::String SettingsTab::themeName (int index) const
    {
        if (const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids::theme)))
            return choice->choices[juce::jlimit (0, choice->choices.size() - 1, index)];

        return {};
    }

    void SettingsTab::cycleTheme()
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids::theme));
        if (choice == nullptr)
            return;

        const auto next = nextThemeIndex (themeIndex(), choice->choices.size());
        *choice = next;   // tells the host, which stores the theme with the project
        showTheme (next);
        post (valueMessage ("Theme", themeName (next)), helpKeyFor (themeButton));
    }

    void SettingsTab::showTheme (int index)
    {
        currentTheme = &themeForIndex (index);
        editor.applyTheme();
        refreshTheme();
        themeButton.setButtonText (themeName (index));
    }

    void SettingsTab::parameterChanged (const juce::String& parameterID, float)
    {
        // May run on the audio thread: hand over to the message thread without allocating.
        if (parameterID == ids::theme)
            triggerAsyncUpdate();
    }

    void SettingsTab::handleAsyncUpdate()
    {
        showTheme (themeIndex());
    }

    void SettingsTab::post (const juce::String& message, const juce::String& helpKey)
    {
        if (ready)
            editor.showInfo (message, helpKey);
    }

    //==============================================================================
    void SettingsTab::refreshTheme()
    {
        const auto& theme = *currentTheme;
        const auto captionColour = theme.text.withMultipliedAlpha (captionAlpha);

        for (auto* label : { &globalHeader, &presetHeader, &synthHeader, &infoHeader, &themeCaption, &tempoCaption,
                             &midiChannelCaption, &autoplayCaption, &latchCaption, &panicCaption, &velocityCaption,
                             &transposeCaption, &expandedCaption, &manualLabel, &versionLabel, &versionValue })
            label->setColour (juce::Label::textColourId, captionColour);

        for (auto& knob : knobs)
            knob.caption.setColour (juce::Label::textColourId, captionColour);

        tempoStepper.refreshTheme();
        manualLink.setColour (juce::HyperlinkButton::textColourId, theme.accent);
        repaint();
    }

    void SettingsTab::paint (juce::Graphics& g)
    {
        const auto& theme = *currentTheme;
        g.fillAll (theme.background);

        for (const auto& box : layout.boxes)
        {
            if (! box.isEmpty())
                drawSectionBox (g, box, theme);
        }
    }

    void SettingsTab::resized()
    {
        layout = layoutSettings (getLocalBounds(), standalone);

        const auto& global = layout.global;
        globalHeader.setBounds (global.header);
        placeCell (global.theme, themeCaption, themeButton);
        placeCell (global.tempo, tempoCaption, tempoStepper);
        placeCell (global.midiChannel, midiChannelCaption, midiChannelBox);
        placeCell (global.autoplay, autoplayCaption, autoplayToggle);
        placeCell (global.latch, latchCaption, latchToggle);
        placeCell (global.panic, panicCaption, panicButton);

        const auto& preset = layout.preset;
        presetHeader.setBounds (preset.header);
        placeCell (preset.velocity, velocityCaption, velocityBox);
        placeCell (preset.transpose, transposeCaption, transposeBox);
        placeCell (preset.expanded, expandedCaption, expandedToggle);

        const auto& synth = layout.synth;
        synthHeader.setBounds (synth.header);
        synthToggle.setBounds (synth.enableSwitch);
        for (size_t i = 0; i < knobs.size(); ++i)
            placeCell (synth.knobs[i], knobs[i].caption, knobs[i].slider);

        const auto& info = layout.info;
        infoHeader.setBounds (info.header);
        manualLabel.setBounds (info.manualLabel);
        manualLink.setBounds (info.manualLink);
        versionLabel.setBounds (info.versionLabel);
        versionValue.setBounds (info.versionText);
    }
}
