#include "editor/arp/ArpOverrides.h"

#include "state/ParameterAccess.h"

namespace zintolo::arpoverride
{
    namespace
    {
        int clampIndex (int value, int highest) noexcept { return juce::jlimit (0, highest, value); }
    }

    ShownSettings fromParameters (const juce::AudioProcessorValueTreeState& parameters)
    {
        ShownSettings s;
        s.inputEnabled = readBool (parameters, ids::arpInputEnabled);
        s.bass         = readInt (parameters, ids::arpAddBass);
        s.chordType    = readInt (parameters, ids::arpChordType);
        s.voicing      = readInt (parameters, ids::arpVoicing);
        s.octave       = readInt (parameters, ids::arpOctave);
        s.arpEnabled   = readBool (parameters, ids::arpEnabled);
        s.mode         = readInt (parameters, ids::arpMode);
        s.rate         = readInt (parameters, ids::arpRate);
        s.octaves      = readInt (parameters, ids::arpOctaves);
        s.gate         = readFloat (parameters, ids::arpGate);
        return s;
    }

    bool hasParamAction (const MarkerSlot& marker) noexcept
    {
        for (const auto& a : marker.actions)
            if (a.kind == ActionKind::param)
                return true;
        return false;
    }

    ShownSettings applyParamActions (ShownSettings s, const MarkerSlot& marker) noexcept
    {
        for (const auto& a : marker.actions)
        {
            if (a.kind != ActionKind::param)
                continue;

            const auto v = a.paramValue;
            switch ((int) a.paramKind)
            {
                case (int) ParamKind::input:     s.inputEnabled = v != 0; break;
                case (int) ParamKind::bass:      s.bass = clampIndex (v, 5); break;
                case (int) ParamKind::chordType: s.chordType = clampIndex (v, 9); break;
                case (int) ParamKind::voicing:   s.voicing = clampIndex (v, 6); break;
                case (int) ParamKind::octave:    s.octave = clampIndex (v, 4) - 2; break;
                case (int) ParamKind::arpOn:     s.arpEnabled = v != 0; break;
                case (int) ParamKind::mode:      s.mode = clampIndex (v, 15); break;
                case (int) ParamKind::rate:      s.rate = clampIndex (v, 13); break;
                case (int) ParamKind::octaves:   s.octaves = clampIndex (v, 5) + 1; break;
                case (int) ParamKind::gate:      s.gate = 0.05f * (float) (clampIndex (v, 19) + 1); break;
                default: break;
            }
        }
        return s;
    }
}
