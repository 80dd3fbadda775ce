#pragma once

#include "model/SceneTypes.h"
#include "engine/ChordBuilder.h"

#include <array>

namespace zintolo
{
    // Step kinds a grid column can produce. Degree cells produce degreeKindBase + cell value.
    enum StepKind : int
    {
        stepKindNone = 0,
        stepKindStep = 1,
        stepKindRoot = 2,
        stepKindChord = 3,
        degreeKindBase = 9
    };

    // A column plays at most five kinds; the list is closed by a 0.
    inline constexpr int maxKindsPerColumn = 5;
    using ColumnKindList = std::array<int, maxKindsPerColumn + 1>;
    using ColumnKinds = std::array<ColumnKindList, numGridColumns>;

    // The settings one stretch of the loop is laid out with. Field meanings are those of the
    // parameters of the same names.
    struct ArpSettings
    {
        int chordType = 4;
        int voicing = 0;
        int bass = 0;
        int octave = 0;         // -2..2
        int mode = 0;           // note order
        int rate = 3;
        float freeHz = 2.0f;
        int octaves = 1;
        float gate = 0.5f;
        int bars = 4;           // 1..16
        bool inputEnabled = true;
        int chordRowType = 0;   // 0..8
        int gridLength = 16;    // 1..16
        ColumnKinds columnKinds {};
    };

    inline ChordSettings chordSettingsOf (const ArpSettings& s) noexcept
    {
        ChordSettings c;
        c.chordType = s.chordType;
        c.voicing = s.voicing;
        c.bass = s.bass;
        c.octave = s.octave;
        c.inputEnabled = s.inputEnabled;
        c.chordRowType = s.chordRowType;
        return c;
    }

    // Step kinds of each grid column: rows 0..5 in order, zero cells skipped, at most five
    // kinds (so a column with every row on loses its Root row).
    ColumnKinds columnKinds (const GridCells& cells) noexcept;

    inline bool columnPlays (const ColumnKindList& kinds) noexcept { return kinds[0] != stepKindNone; }
}
