#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace zintolo::host
{
    // One parameter as the host sees it.
    struct ParameterRow
    {
        int index = 0;
        juce::String id;          // the plug-in's own parameter ID, or "vst3:<number>" when unknown
        juce::String vst3Id;      // the VST3 parameter number
        juce::String name;
        float defaultValue = 0.0f;
        juce::String defaultText;
        float value = 0.0f;
        juce::String valueText;
        int steps = 0;            // 0 for a continuous parameter
        juce::String role;        // "plugin", "bypass", "program" or "midi-cc" (the wrapper's stand-ins)
    };

    // The Zintolo plug-in loaded from its VST3 bundle through JUCE's VST3 hosting, or from its
    // LV2 bundle (a path ending in .lv2) through JUCE's LV2 hosting, with the host-side
    // operations the command line offers. Message thread only.
    class HostedPlugin
    {
    public:
        // Loads the first plug-in of the bundle. Returns nothing and sets `error` on failure.
        static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRate,
                                                   int blockSize, juce::String& error);

        juce::AudioPluginInstance& getInstance() noexcept             { return *instance; }
        bool isLv2() const                                             { return description.pluginFormatName == "LV2"; }
        const juce::PluginDescription& getDescription() const noexcept { return description; }

        std::vector<ParameterRow> describeParameters() const;

        // Readable, tab-separated report of the plug-in, its buses and its parameters.
        juce::String describe (bool includeMidiControllerParameters) const;

        // Finds a parameter by the plug-in's parameter ID, its VST3 number or its display name.
        juce::AudioProcessorParameter* findParameter (const juce::String& idOrName) const;

        // Sets "value" (any form normalisedValueForText accepts) on the parameter; returns an
        // error message, or empty with the parameter's resulting text in `shownAs`.
        juce::String setParameter (const juce::String& idOrName, const juce::String& value, juce::String& shownAs);

        // Chooses a program the way a host's preset menu does, then waits (running the message
        // loop, at most waitMs) until the parameter values the plug-in reported to the host
        // have changed and held still for programSettleMs: a program chosen off the plug-in's
        // message thread loads on that thread a little later.
        // Returns an error message or empty.
        juce::String chooseProgram (int index, int waitMs);
        static constexpr int programSettleMs = 1000;

        // JUCE's LV2 hosting sends parameter changes with the next block, and a prepareToPlay
        // before that block starts a new instance from the saved state, which drops them. For
        // an LV2 plug-in this runs one empty block on a prepared instance, so that the changes
        // are in its state; a VST3 plug-in has them already.
        void deliverParameterChanges (double sampleRate, int blockSize);

        // Restores a state file: either a host state saved by this tool, or the plug-in's own
        // state blob. Returns an error message or empty.
        juce::String restoreState (const juce::File& file);

        // The host state (which round-trips through restoreState).
        juce::MemoryBlock getHostState();

        // The plug-in's own state blob, without the VST3 wrapper's private trailer.
        juce::MemoryBlock getPluginState();

    private:
        HostedPlugin (std::unique_ptr<juce::AudioPluginInstance>, juce::PluginDescription);

        juce::String idOf (const juce::AudioProcessorParameter&) const;
        juce::String roleOf (const juce::AudioProcessorParameter&) const;

        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::PluginDescription description;
    };
}
