#pragma once

#include "model/SceneTypes.h"

#include <juce_core/juce_core.h>

// What the step grid's clicks and the pattern tools do to a live pattern. Plain functions on
// plain data, so the Arp tab stays a thin view and the rules can be checked without a window.
namespace zintolo::arpgrid
{
    inline constexpr int octaveDegree = 8;   // the Degree rows' last value: one octave up

    // The value a click gives a cell: on/off for Chord, Step and Root; for the Degree rows
    // off -> 1 -> ... -> toneCount -> octave -> off.
    int nextCellValue (int row, int value, int toneCount) noexcept;

    // Clicks one cell of the pattern and returns its new value. Without the complex rows a
    // column holds one lit cell at most, so the column's other rows are cleared first.
    int clickCell (LivePattern& pattern, int row, int column, int toneCount, bool complexRows) noexcept;

    // Shifts every grid row and the lane by one column (direction -1 left, +1 right), always
    // wrapping over all 16 columns, whatever the grid length.
    void shiftPattern (LivePattern& pattern, int direction) noexcept;

    // Mirrors the first (gridLengthIndex + 1) columns, at most 16; later columns stay.
    void reversePattern (LivePattern& pattern, int gridLengthIndex) noexcept;

    // All cells off and no lane values.
    void clearPattern (LivePattern& pattern) noexcept;

    // Turning the complex rows off: the two hidden Degree rows are emptied and each column
    // keeps only its first lit cell among Degree, Chord, Step and Root. True when anything
    // changed.
    bool compactPattern (LivePattern& pattern) noexcept;

    // The lane value a press at y (pixels from the cell's top) sets: 127 at the top down to 0,
    // and -1 ("no value") inside the bottom clear zone or below it.
    int modulationValueAt (int y, int cellHeight) noexcept;

    // Grid length (1..16) from the "arpgridlength" index.
    int gridLengthFromIndex (int gridLengthIndex) noexcept;

    // Info-bar text and help key of a grid cell that now holds value.
    juce::String cellMessage (int row, int column, int value);
    juce::String cellHelpKey (int row);

    // Info-bar text of a lane value set from the modulation row.
    juce::String laneCellMessage (int column, int value);
}
