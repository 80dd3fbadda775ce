#pragma once

#include "state/SceneStore.h"
#include "generation/InfoMessage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// The Arp tab's Randomize and Mutate, as operations on the processor's parameters and scene
// store. Message thread only. Each returns the info-bar message for the editor to post.
namespace zintolo
{
    // Builds a fresh current scene from the parts "arprandomizescope" covers, as bold as
    // "arpspice" says. Reports "Randomized".
    InfoMessage randomizeScene (juce::AudioProcessorValueTreeState& parameters, SceneStore& store);

    // Nudges the live scene with one to four small edits within the scope. Reports "Mutated".
    InfoMessage mutateScene (juce::AudioProcessorValueTreeState& parameters, SceneStore& store);

    // Carries out the host's "arprandomize" / "arpmutate" pulses. Each flag is taken with one
    // atomic exchange, so a pulse runs exactly once; its trigger parameter is set back to off.
    // A request made while no editor is open simply waits in its flag until an editor calls
    // this. Returns the messages to post, randomize first.
    std::vector<InfoMessage> consumeTriggerRequests (std::atomic<bool>& randomizeRequested,
                                                     std::atomic<bool>& mutateRequested,
                                                     juce::AudioProcessorValueTreeState& parameters,
                                                     SceneStore& store);

    // Copies scene `from` into slot `to` with two rounds of mutation at "arpspice"; the current
    // scene is read from the live parameters and, as a target, written back to them. Indices
    // are clamped to the bank; the same index twice does nothing.
    void makeSceneVariation (SceneStore& store, int from, int to);

    // "arpspice" on the curve the Randomize and Mutate operations share.
    float readSpice (const juce::AudioProcessorValueTreeState& parameters);

    // Parameter steps of mutate. An index step moves a choice or int parameter by one and turns
    // round at the ends; a float step adds or subtracts `amount` within the range and turns
    // round when clamping would leave the value unchanged. Both draw the direction.
    void stepIndexParameter (juce::AudioProcessorValueTreeState& parameters, const char* id);
    void stepFloatParameter (juce::AudioProcessorValueTreeState& parameters, const char* id, float amount);
}
