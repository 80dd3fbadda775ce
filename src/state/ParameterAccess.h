#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Reading and writing parameters by ID, with the reading conventions every part of the
// program shares: a bool is on above 0.5, a choice or int is the raw value truncated.
namespace zintolo
{
    inline float rawParameter (const juce::AudioProcessorValueTreeState& state, const char* id, float fallback = 0.0f)
    {
        if (auto* raw = state.getRawParameterValue (id))
            return raw->load (std::memory_order_relaxed);
        return fallback;
    }

    inline bool readBool (const juce::AudioProcessorValueTreeState& state, const char* id)
    {
        return rawParameter (state, id) > 0.5f;
    }

    inline int readInt (const juce::AudioProcessorValueTreeState& state, const char* id)
    {
        // Huge or non-finite values must not reach the int cast (undefined behaviour).
        const auto v = rawParameter (state, id);
        return std::isfinite (v) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, v) : 0;
    }

    inline float readFloat (const juce::AudioProcessorValueTreeState& state, const char* id)
    {
        return rawParameter (state, id);
    }

    // Sets a parameter from inside the program through the parameter's own assignment, which
    // notifies the host. Unknown IDs are skipped silently.
    inline void setParameter (juce::AudioProcessorValueTreeState& state, const char* id, float value)
    {
        auto* p = state.getParameter (id);
        if (p == nullptr || ! std::isfinite (value))
            return;

        if (auto* b = dynamic_cast<juce::AudioParameterBool*> (p))         *b = value > 0.5f;
        else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (p))  *c = juce::jlimit (0, c->choices.size() - 1, (int) value);
        else if (auto* i = dynamic_cast<juce::AudioParameterInt*> (p))     *i = juce::jlimit (i->getRange().getStart(), i->getRange().getEnd(), (int) value);
        else if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p))   *f = f->range.snapToLegalValue (value);
    }

    // JUCE's switches keep whatever raw value a host once set (0.37, say), and a state load
    // that leaves the switch on the same side does not replace it, so the host would read back
    // a value nobody set. After a load every switch is put at exactly 0 or 1.
    inline void snapSwitchParameters (juce::AudioProcessorValueTreeState& state)
    {
        for (auto* p : state.processor.getParameters())
            if (auto* b = dynamic_cast<juce::AudioParameterBool*> (p))
            {
                const auto v = static_cast<juce::AudioProcessorParameter*> (b)->getValue();
                if (v > 0.0f && v < 1.0f)
                    b->setValueNotifyingHost (v >= 0.5f ? 1.0f : 0.0f);
            }
    }
}
