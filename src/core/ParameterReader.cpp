#include "core/ParameterReader.h"
#include "model/ParameterIds.h"

#include <cmath>

namespace zintolo
{
    namespace
    {
        bool isOn (const std::atomic<float>* p) noexcept
        {
            return p->load (std::memory_order_relaxed) > 0.5f;
        }

        int readIndex (const std::atomic<float>* p) noexcept
        {
            const float v = p->load (std::memory_order_relaxed);
            return std::isfinite (v) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, v) : 0;
        }

        float readClamped (const std::atomic<float>* p, float low, float high, float fallback) noexcept
        {
            const float v = p->load (std::memory_order_relaxed);
            return std::isfinite (v) ? juce::jlimit (low, high, v) : fallback;
        }

        float readFinite (const std::atomic<float>* p) noexcept
        {
            const float v = p->load (std::memory_order_relaxed);
            return std::isfinite (v) ? v : 0.0f;
        }
    }

    ParameterReader::ParameterReader (juce::AudioProcessorValueTreeState& parameters)
        : raw (lookUp (parameters))
    {
    }

    ParameterReader::Raw ParameterReader::lookUp (juce::AudioProcessorValueTreeState& parameters)
    {
        const auto get = [&parameters] (const char* id)
        {
            auto* p = parameters.getRawParameterValue (id);
            jassert (p != nullptr);
            return p;
        };

        return { get (ids::arpChordType), get (ids::arpVoicing), get (ids::arpAddBass), get (ids::arpOctave),
                 get (ids::arpInputEnabled), get (ids::arpChordRowType), get (ids::arpMode), get (ids::arpOctaves),
                 get (ids::arpLength), get (ids::arpGridLength), get (ids::arpCcLaneNumber), get (ids::arpEnabled),
                 get (ids::arpRate), get (ids::arpFreeHz), get (ids::arpGate), get (ids::arpSwing), get (ids::root),
                 get (ids::scale), get (ids::arpRandomize), get (ids::arpMutate), get (ids::arpArrangerEnabled),
                 get (ids::autoplay), get (ids::latch), get (ids::velocityMode), get (ids::globalTranspose),
                 get (ids::midiChannel), get (ids::synthEnabled), get (ids::synthCutoff), get (ids::synthCharacter),
                 get (ids::synthEnvAmt), get (ids::synthAmpDecay), get (ids::synthSpace) };
    }

    BlockSettings ParameterReader::blockSettings() const noexcept
    {
        BlockSettings s;

        s.chord.chordType = readIndex (raw.chordType);
        s.chord.voicing = readIndex (raw.voicing);
        s.chord.bass = readIndex (raw.addBass);
        s.chord.octave = juce::jlimit (-2, 2, readIndex (raw.octave));
        s.chord.inputEnabled = isOn (raw.inputEnabled);
        s.chord.chordRowType = readIndex (raw.chordRowType);

        s.arpEnabled = isOn (raw.arpEnabled);
        s.rate = juce::jlimit (0, choices::freeRateIndex, readIndex (raw.rate));
        s.freeHz = readClamped (raw.freeHz, 0.1f, 50.0f, 2.0f);
        s.gate = readClamped (raw.gate, 0.05f, 1.0f, 0.5f);
        s.swing = readClamped (raw.swing, 0.0f, 1.0f, 0.0f);

        s.rootIndex = juce::jlimit (0, 12, readIndex (raw.root));
        s.keyRoot = s.rootIndex - 1;
        s.scale = juce::jlimit (0, (int) choices::scales.size() - 1, readIndex (raw.scale));

        s.arrangerEnabled = isOn (raw.arrangerEnabled);
        s.autoplay = isOn (raw.autoplay);
        s.velocityMode = readIndex (raw.velocityMode);
        s.transpose = 24 - 12 * juce::jlimit (0, 4, readIndex (raw.globalTranspose));
        s.midiChannelIndex = readIndex (raw.midiChannel);
        s.latch = isOn (raw.latch);
        s.synthEnabled = isOn (raw.synthEnabled);
        return s;
    }

    SnapshotParameters ParameterReader::snapshotParameters (double tempo, int hostSceneRequest) const noexcept
    {
        SnapshotParameters p;
        p.chordType = readIndex (raw.chordType);
        p.voicing = readIndex (raw.voicing);
        p.bass = readIndex (raw.addBass);
        p.octave = readIndex (raw.octave);
        p.mode = readIndex (raw.mode);
        p.rate = readIndex (raw.rate);
        p.freeHz = raw.freeHz->load (std::memory_order_relaxed);
        p.octaves = readIndex (raw.octaves);
        p.gate = raw.gate->load (std::memory_order_relaxed);
        p.lengthIndex = readIndex (raw.length);
        p.inputEnabled = isOn (raw.inputEnabled);
        p.chordRowType = readIndex (raw.chordRowType);
        p.gridLengthIndex = readIndex (raw.gridLength);
        p.velocityMode = readIndex (raw.velocityMode);
        p.rootIndex = readIndex (raw.root);
        p.scale = readIndex (raw.scale);
        p.globalTransposeIndex = readIndex (raw.globalTranspose);
        p.ccLaneNumber = readIndex (raw.ccLaneNumber);
        p.arranger = isOn (raw.arrangerEnabled);
        p.tempo = tempo;
        p.hostSceneRequest = hostSceneRequest;
        return p;
    }

    AuditionSettings ParameterReader::synthSettings() const noexcept
    {
        AuditionSettings s;
        s.cutoff    = raw.synthCutoff->load (std::memory_order_relaxed);
        s.character = raw.synthCharacter->load (std::memory_order_relaxed);
        s.envAmount = raw.synthEnvAmt->load (std::memory_order_relaxed);
        s.ampDecay  = raw.synthAmpDecay->load (std::memory_order_relaxed);
        s.space     = raw.synthSpace->load (std::memory_order_relaxed);
        s.enabled   = isOn (raw.synthEnabled);
        return s;
    }

    float ParameterReader::randomizeTrigger() const noexcept { return readFinite (raw.randomize); }
    float ParameterReader::mutateTrigger() const noexcept    { return readFinite (raw.mutate); }
}
