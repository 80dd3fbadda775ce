#pragma once

#include "model/SceneTypes.h"

#include <juce_core/juce_core.h>

// The text form of a grid row or a modulation lane, shared by the host state and presets.
namespace zintolo
{
    // Row text: the 16 cells as decimal integers joined by "," without spaces.
    juce::String formatCellRow (const GridRowCells& cells);

    // Parses up to 16 tokens into cells; tokens that are missing or unparsable give 0. Values
    // are not clamped (grid storage keeps whatever was written), except that they saturate
    // at the int range.
    GridRowCells parseCellRow (const juce::String& text);

    // A lane parsed like a row, each value clamped to -1..127; cells without a token stay -1.
    LaneCells parseLaneRow (const juce::String& text);
}
