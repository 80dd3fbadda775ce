#pragma once

#include "model/SceneTypes.h"

// Where the playhead stands on the step grid while the arranger plays.
namespace zintolo::arpplay
{
    struct PlayheadInputs
    {
        int rate = 3;              // "arprate" index
        float freeHz = 2.0f;       // "arpfreehz"
        double bpm = 120.0;        // transport tempo
        int gridLengthIndex = 15;  // "arpgridlength"
        bool arrangerOn = true;    // "arparrangerenabled": without it the engine reads no marker
    };

    // The step where the current scene's column count restarts, and the column it restarts
    // from: the last counted marker at or before step (enabled, with actions, positions not
    // going backwards), its column offset carried over when its Scene action continues.
    struct ColumnAnchor
    {
        int step = 0;
        int offset = 0;
    };

    ColumnAnchor columnAnchor (const MarkerTable& markers, int step) noexcept;

    // The grid column (0 .. length - 1) the engine plays at a 16th step, or -1 for none
    // (no step, or a step length that is not positive). Markers restart the count only while
    // the arranger is on.
    int playheadColumn (int step, const PlayheadInputs& inputs, const MarkerTable& markers) noexcept;
}
