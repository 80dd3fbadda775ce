/*
 * Chooses which voice a new note takes when all are busy. One pass collects up to maxVoices
 * candidates able to play the sound and marks the lowest and highest held, unreleased notes; the
 * candidates are sorted oldest first, then searched in tiers: a voice already on this note, a
 * released one, one without a key down, any one. Each tier after the first skips the two marked
 * voices.
 */
#include "synth/PluckSynthesiser.h"

#include <algorithm>
#include <array>

namespace zintolo
{
    juce::SynthesiserVoice* PluckSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int,
                                                                int midiNoteNumber) const
    {
        // Fixed storage: voices beyond the 32nd are never considered.
        std::array<juce::SynthesiserVoice*, maxVoices> candidates {};
        size_t count = 0;
        juce::SynthesiserVoice* low = nullptr;   // lowest held note, not yet released
        juce::SynthesiserVoice* top = nullptr;   // highest held note, not yet released

        for (auto* voice : voices)
        {
            if (count == candidates.size() || ! voice->canPlaySound (soundToPlay))
                continue;

            candidates[count++] = voice;

            if (! voice->isPlayingButReleased())
            {
                const int note = voice->getCurrentlyPlayingNote();
                // Released voices cannot be marked, so only held notes are protected.
                if (low == nullptr || note < low->getCurrentlyPlayingNote())
                    low = voice;
                if (top == nullptr || note > top->getCurrentlyPlayingNote())
                    top = voice;
            }
        }

        if (count == 0)
            return nullptr;

        const auto begin = candidates.begin();
        const auto end = begin + (long) count;
        // Oldest first, so each tier picks the earliest started voice.
        std::sort (begin, end, [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b)
                   { return a->wasStartedBefore (*b); });

        // With a single held note it is both lowest and highest; only the low one is kept.
        if (top == low)
            top = nullptr;

        const auto unprotected = [&] (const juce::SynthesiserVoice* v) { return v != low && v != top; };

        for (auto it = begin; it != end; ++it)
            if ((*it)->getCurrentlyPlayingNote() == midiNoteNumber)
                return *it;
        for (auto it = begin; it != end; ++it)
            if (unprotected (*it) && (*it)->isPlayingButReleased())
                return *it;
        for (auto it = begin; it != end; ++it)
            if (unprotected (*it) && ! (*it)->isKeyDown())
                return *it;
        for (auto it = begin; it != end; ++it)
            if (unprotected (*it))
                return *it;

        // Only the protected voices are left; the highest note goes before the lowest.
        return top != nullptr ? top : low;
    }
}
