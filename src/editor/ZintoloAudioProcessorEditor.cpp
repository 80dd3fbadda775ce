#include "editor/ZintoloAudioProcessorEditor.h"

#include "core/ZintoloAudioProcessor.h"
#include "generation/SceneOperations.h"

namespace
{
    constexpr int barHeight = 36;
    constexpr int statusHeight = 24;
}

ZintoloAudioProcessorEditor::ZintoloAudioProcessorEditor (ZintoloAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p), parameterView (p)
{
    const bool standalone = processor.isStandaloneInstance();

    playButton.setClickingTogglesState (true);
    playButton.setToggleState (processor.isStandalonePlaying(), juce::dontSendNotification);
    playButton.onClick = [this] { processor.setStandalonePlaying (playButton.getToggleState()); };
    playButton.setVisible (standalone);
    addChildComponent (playButton);

    tempoSlider.setSliderStyle (juce::Slider::IncDecButtons);
    tempoSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 70, barHeight - 12);
    tempoSlider.setRange (20.0, 300.0, 1.0);
    tempoSlider.setTextValueSuffix (" BPM");
    tempoSlider.setValue (processor.getInternalBpm(), juce::dontSendNotification);
    tempoSlider.onValueChange = [this] { processor.setInternalBpm (tempoSlider.getValue()); };
    tempoSlider.setVisible (standalone);
    addChildComponent (tempoSlider);

    panicButton.onClick = [this]
    {
        processor.panicRequested.store (true);
        showInfo ("Panic");
    };
    addAndMakeVisible (panicButton);

    statusLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (statusLabel);

    addAndMakeVisible (parameterView);

    setResizable (true, true);
    setResizeLimits (420, 320, 1600, 1400);
    setSize (560, 640);
    startTimer (20);
}

ZintoloAudioProcessorEditor::~ZintoloAudioProcessorEditor()
{
    stopTimer();
}

void ZintoloAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void ZintoloAudioProcessorEditor::resized()
{
    auto area = getLocalBounds();
    auto bar = area.removeFromTop (barHeight).reduced (6, 4);
    playButton.setBounds (bar.removeFromLeft (80));
    bar.removeFromLeft (8);
    tempoSlider.setBounds (bar.removeFromLeft (160));
    panicButton.setBounds (bar.removeFromRight (80));
    statusLabel.setBounds (area.removeFromBottom (statusHeight).reduced (8, 0));
    parameterView.setBounds (area);
}

void ZintoloAudioProcessorEditor::timerCallback()
{
    for (const auto& message : zintolo::consumeTriggerRequests (processor.randomizeRequested,
                                                                processor.mutateRequested,
                                                                processor.getValueTreeState(),
                                                                processor.getSceneStore()))
        showInfo (message.text);

    if (playButton.getToggleState() != processor.isStandalonePlaying())
        playButton.setToggleState (processor.isStandalonePlaying(), juce::dontSendNotification);
}

void ZintoloAudioProcessorEditor::showInfo (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}
