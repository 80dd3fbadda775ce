#pragma once

#include "state/SceneStore.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

// The blob a host keeps in its project: the parameter tree with the live pattern, the whole
// scene bank and the marker table added to it. Free functions over the processor's parts so
// that they can be exercised without a plug-in wrapper.
namespace zintolo
{
    // Tag of the blob's root element, the parameter tree's type.
    inline constexpr const char* hostStateTag = "PARAMS";

    // Builds the blob's XML. Captures the live state into the current scene slot first, so
    // the stored bank is complete.
    std::unique_ptr<juce::XmlElement> createHostStateXml (juce::AudioProcessorValueTreeState& parameters,
                                                          SceneStore& store);

    // Restores everything from the XML. Returns false, changing nothing, for XML that is not
    // a Zintolo parameter tree.
    bool restoreHostStateXml (const juce::XmlElement& xml,
                              juce::AudioProcessorValueTreeState& parameters,
                              SceneStore& store);

    // The binary wrappers the processor's getStateInformation / setStateInformation use. The
    // host's program number travels with the state when given (an attribute "program"), so a
    // host reads back the program the state was saved with; `program` receives -1 from a
    // state without one.
    void saveHostState (juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                        juce::MemoryBlock& destination, int program = -1);

    // Returns false, changing nothing, when the data is not a usable XML blob (not a JUCE
    // XML blob, unparsable, nested beyond any sane depth, or another program's tree).
    bool restoreHostState (const void* data, int sizeInBytes,
                           juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                           int* program = nullptr);

    // The parts of a restore that need no processor, exposed for tests: scenes from the last
    // "Scenes" element into the bank (slots without an element keep their content), and the
    // marker table from the last "Markers" element, normalised the host-state way.
    void readScenesFromHostState (const juce::XmlElement& root, SceneBank& bank);
    void readMarkersFromHostState (const juce::XmlElement& root, MarkerTable& markers);
}
