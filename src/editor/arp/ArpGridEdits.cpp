#include "editor/arp/ArpGridEdits.h"

#include <algorithm>

namespace zintolo::arpgrid
{
    namespace
    {
        bool isDegreeRow (int row) noexcept { return row >= degreeRow0 && row <= degreeRow2; }

        int wrapColumn (int column) noexcept
        {
            return ((column % numGridColumns) + numGridColumns) % numGridColumns;
        }

        template <typename Row>
        void rotate (Row& row, int direction)
        {
            const auto old = row;
            for (int i = 0; i < numGridColumns; ++i)
                row[(size_t) i] = old[(size_t) wrapColumn (i - direction)];
        }

        void swapColumns (LivePattern& pattern, int a, int b)
        {
            for (auto& row : pattern.cells)
                std::swap (row[(size_t) a], row[(size_t) b]);
            std::swap (pattern.lane[(size_t) a], pattern.lane[(size_t) b]);
        }
    }

    int nextCellValue (int row, int value, int toneCount) noexcept
    {
        if (! isDegreeRow (row))
            return value == 0 ? 1 : 0;

        if (value == 0)                          return 1;
        if (value > 0 && value < toneCount)      return value + 1;
        if (value >= toneCount && value < octaveDegree) return octaveDegree;
        return 0;
    }

    int clickCell (LivePattern& pattern, int row, int column, int toneCount, bool complexRows) noexcept
    {
        if (row < 0 || row >= numGridRows || column < 0 || column >= numGridColumns)
            return 0;

        const auto c = (size_t) column;
        const auto value = nextCellValue (row, pattern.cells[(size_t) row][c], toneCount);

        if (! complexRows)
            for (int other = 0; other < numGridRows; ++other)
                if (other != row)
                    pattern.cells[(size_t) other][c] = 0;

        pattern.cells[(size_t) row][c] = value;
        return value;
    }

    void shiftPattern (LivePattern& pattern, int direction) noexcept
    {
        for (auto& row : pattern.cells)
            rotate (row, direction);
        rotate (pattern.lane, direction);
    }

    void reversePattern (LivePattern& pattern, int gridLengthIndex) noexcept
    {
        const auto n = std::min (gridLengthIndex + 1, numGridColumns);
        for (int i = 0; i < n / 2; ++i)
            swapColumns (pattern, i, n - 1 - i);
    }

    void clearPattern (LivePattern& pattern) noexcept
    {
        for (auto& row : pattern.cells)
            row.fill (0);
        pattern.lane.fill (-1);
    }

    bool compactPattern (LivePattern& pattern) noexcept
    {
        const auto before = pattern.cells;

        pattern.cells[degreeRow0].fill (0);
        pattern.cells[degreeRow1].fill (0);

        for (size_t c = 0; c < (size_t) numGridColumns; ++c)
        {
            bool kept = false;
            for (int row = degreeRow2; row < numGridRows; ++row)
            {
                auto& cell = pattern.cells[(size_t) row][c];
                if (cell == 0)
                    continue;
                if (kept)
                    cell = 0;
                kept = true;
            }
        }
        return pattern.cells != before;
    }

    int modulationValueAt (int y, int cellHeight) noexcept
    {
        const auto h = std::max (2, cellHeight);
        const auto clearZone = h / 8 >= 4 ? h / 8 : 3;
        const auto usable = h - clearZone;

        if (y >= usable)
            return -1;

        const auto fraction = std::clamp ((double) (usable - y) / (double) usable, 0.0, 1.0);
        return juce::roundToInt (fraction * 127.0);
    }

    int gridLengthFromIndex (int gridLengthIndex) noexcept
    {
        return std::clamp (gridLengthIndex + 1, 1, numGridColumns);
    }

    juce::String cellMessage (int row, int column, int value)
    {
        static const char* const rowNames[] = { "Degree", "Degree", "Degree", "Chord", "Step", "Root" };
        const auto name = juce::String (rowNames[std::clamp (row, 0, numGridRows - 1)]);
        const auto prefix = name + " row, step " + juce::String (column + 1) + ": ";

        if (! isDegreeRow (row))
            return prefix + (value != 0 ? "on" : "off");
        if (value == 0)
            return prefix + "off";
        if (value == octaveDegree)
            return prefix + "octave";
        return prefix + juce::String (value);
    }

    juce::String cellHelpKey (int row)
    {
        switch (row)
        {
            case chordRow: return "row.chord";
            case stepRow:  return "row.step";
            case rootRow:  return "row.root";
            default:       return "row.degree";
        }
    }

    juce::String laneCellMessage (int column, int value)
    {
        return "Modulation row, step " + juce::String (column + 1) + ": "
             + (value < 0 ? juce::String ("off") : juce::String (value));
    }
}
