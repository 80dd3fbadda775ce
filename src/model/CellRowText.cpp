#include "model/CellRowText.h"

#include <limits>

namespace zintolo
{
    namespace
    {
        // Reads the comma-separated tokens of a row into cells that already hold the values
        // for missing tokens; each token is limited to lo..hi.
        void parseTokens (const juce::String& text, std::array<int, numGridColumns>& cells,
                          juce::int64 lo, juce::int64 hi)
        {
            auto p = text.getCharPointer();
            for (size_t k = 0; k < cells.size() && ! p.isEmpty(); ++k)
            {
                auto end = p;
                while (! end.isEmpty() && *end != ',')
                    ++end;

                cells[k] = (int) juce::jlimit (lo, hi, juce::String (p, end).trim().getLargeIntValue());

                if (end.isEmpty())
                    break;
                p = end + 1;
            }
        }
    }

    juce::String formatCellRow (const GridRowCells& cells)
    {
        juce::String text;
        text.preallocateBytes (64);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            if (i > 0)
                text << ',';
            text << cells[i];
        }
        return text;
    }

    GridRowCells parseCellRow (const juce::String& text)
    {
        GridRowCells cells {};
        parseTokens (text, cells, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return cells;
    }

    LaneCells parseLaneRow (const juce::String& text)
    {
        auto lane = defaultLaneCells();
        parseTokens (text, lane, -1, 127);
        return lane;
    }
}
