#pragma once

#include "model/ParameterIds.h"
#include "model/SceneTypes.h"

#include <algorithm>
#include <type_traits>

// The twelve stored fields of a scene, each with its key in the host state and in presets,
// the parameter it mirrors and the range of that parameter. Every reader of a stored scene
// clamps to these ranges once, on the way in, so the chord builder, the step grid and the
// render all see the same value.
namespace zintolo
{
    struct SceneField
    {
        const char* key;            // XML attribute and JSON property name; part of the formats
        const char* parameterId;
        double minimum, maximum;
    };

    namespace scenefield
    {
        constexpr double lastIndex (std::size_t listSize) { return (double) listSize - 1.0; }

        inline constexpr SceneField inputEnabled { "inputEnabled", ids::arpInputEnabled, 0, 1 };
        inline constexpr SceneField bass         { "bass",         ids::arpAddBass,      0, lastIndex (choices::bassModes.size()) };
        inline constexpr SceneField chordType    { "chordType",    ids::arpChordType,    0, lastIndex (choices::chordTypes.size()) };
        inline constexpr SceneField voicing      { "voicing",      ids::arpVoicing,      0, lastIndex (choices::voicings.size()) };
        inline constexpr SceneField octave       { "octave",       ids::arpOctave,       -2, 2 };
        inline constexpr SceneField arpEnabled   { "arpEnabled",   ids::arpEnabled,      0, 1 };
        inline constexpr SceneField mode         { "mode",         ids::arpMode,         0, lastIndex (choices::modes.size()) };
        // -1 marks a chord row type still to be resolved from "arpchordrowtype" after loading.
        inline constexpr SceneField chordRowType { "chordRowType", ids::arpChordRowType, -1, lastIndex (choices::chordRowTypes.size()) };
        inline constexpr SceneField rate         { "rate",         ids::arpRate,         0, lastIndex (choices::rates.size()) };
        inline constexpr SceneField freeHz       { "freeHz",       ids::arpFreeHz,       0.1, 50.0 };
        inline constexpr SceneField octaves      { "octaves",      ids::arpOctaves,      1, 6 };
        inline constexpr SceneField gate         { "gate",         ids::arpGate,         0.05, 1.0 };
    }

    // Calls visit (field, member) for the twelve fields in record order, which is also the
    // key order of every stored form and the order the host sees parameter changes in.
    // Works on a const or a mutable record.
    template <typename Record, typename Visit>
    void forEachSceneField (Record& s, Visit&& visit)
    {
        static_assert (std::is_same_v<std::remove_const_t<Record>, SceneRecord>);
        namespace f = scenefield;
        visit (f::inputEnabled, s.inputEnabled);
        visit (f::bass,         s.bass);
        visit (f::chordType,    s.chordType);
        visit (f::voicing,      s.voicing);
        visit (f::octave,       s.octave);
        visit (f::arpEnabled,   s.arpEnabled);
        visit (f::mode,         s.mode);
        visit (f::chordRowType, s.chordRowType);
        visit (f::rate,         s.rate);
        visit (f::freeHz,       s.freeHz);
        visit (f::octaves,      s.octaves);
        visit (f::gate,         s.gate);
    }

    // Limits every field to its range. A negative chord row type reads as unresolved (-1).
    inline void clampSceneFields (SceneRecord& s)
    {
        forEachSceneField (s, [] (const SceneField& field, auto& value)
        {
            using T = std::decay_t<decltype (value)>;
            if constexpr (! std::is_same_v<T, bool>)
                value = std::clamp (value, (T) field.minimum, (T) field.maximum);
        });
    }
}
