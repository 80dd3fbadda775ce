#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ZintoloAudioProcessor;

// The plug-in window. For now a thin shell: the standalone transport (Play, tempo), Panic, a
// status line and every parameter through JUCE's generic view. It also carries out the host's
// randomize and mutate pulses, which wait for an open window.
class ZintoloAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    explicit ZintoloAudioProcessorEditor (ZintoloAudioProcessor&);
    ~ZintoloAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void showInfo (const juce::String& text);

    ZintoloAudioProcessor& processor;
    juce::TextButton playButton { "Play" };
    juce::TextButton panicButton { "Panic" };
    juce::Slider tempoSlider;
    juce::Label statusLabel;
    juce::GenericAudioProcessorEditor parameterView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZintoloAudioProcessorEditor)
};
