#include "editor/arp/PatternClipboard.h"

#include "state/ParameterAccess.h"

namespace zintolo
{
    PatternClipboard copyPattern (const juce::AudioProcessorValueTreeState& parameters, const SceneStore& store)
    {
        PatternClipboard c;
        c.pattern         = store.live;
        c.inputEnabled    = readBool (parameters, ids::arpInputEnabled);
        c.bass            = readInt (parameters, ids::arpAddBass);
        c.chordType       = readInt (parameters, ids::arpChordType);
        c.voicing         = readInt (parameters, ids::arpVoicing);
        c.octave          = readInt (parameters, ids::arpOctave);
        c.arpEnabled      = readBool (parameters, ids::arpEnabled);
        c.mode            = readInt (parameters, ids::arpMode);
        c.rate            = readInt (parameters, ids::arpRate);
        c.octaves         = readInt (parameters, ids::arpOctaves);
        c.gate            = readFloat (parameters, ids::arpGate);
        c.chordRowType    = readInt (parameters, ids::arpChordRowType);
        c.complexRows     = readBool (parameters, ids::arpComplex);
        c.gridLengthIndex = readInt (parameters, ids::arpGridLength);
        c.follow          = store.followScene.load();
        c.valid           = true;
        return c;
    }

    bool pastePattern (const PatternClipboard& c, juce::AudioProcessorValueTreeState& parameters, SceneStore& store)
    {
        if (! c.valid)
            return false;

        store.quietFeedback();

        // The host sees the changes in this order.
        setParameter (parameters, ids::arpInputEnabled, c.inputEnabled ? 1.0f : 0.0f);
        setParameter (parameters, ids::arpAddBass,      (float) c.bass);
        setParameter (parameters, ids::arpChordType,    (float) c.chordType);
        setParameter (parameters, ids::arpVoicing,      (float) c.voicing);
        setParameter (parameters, ids::arpOctave,       (float) c.octave);
        setParameter (parameters, ids::arpEnabled,      c.arpEnabled ? 1.0f : 0.0f);
        setParameter (parameters, ids::arpMode,         (float) c.mode);
        setParameter (parameters, ids::arpRate,         (float) c.rate);
        setParameter (parameters, ids::arpOctaves,      (float) c.octaves);
        setParameter (parameters, ids::arpGate,         c.gate);
        setParameter (parameters, ids::arpChordRowType, (float) c.chordRowType);
        setParameter (parameters, ids::arpComplex,      c.complexRows ? 1.0f : 0.0f);
        setParameter (parameters, ids::arpGridLength,   (float) c.gridLengthIndex);

        store.live = c.pattern;
        store.followScene.store (c.follow);
        store.patternChanged.store (true);
        return true;
    }
}
