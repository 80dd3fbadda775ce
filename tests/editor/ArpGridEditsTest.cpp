#include <gtest/gtest.h>

#include "editor/arp/ArpGridEdits.h"

#include <vector>

using namespace zintolo;
using namespace zintolo::arpgrid;

namespace
{
    // Values one Degree cell runs through when clicked repeatedly from off.
    std::vector<int> degreeCycle (int toneCount)
    {
        LivePattern p;
        std::vector<int> seen;
        for (int i = 0; i < 10; ++i)
        {
            seen.push_back (clickCell (p, degreeRow2, 0, toneCount, true));
            if (seen.back() == 0)
                break;
        }
        return seen;
    }

    // A pattern whose every cell and lane value tells its column apart.
    LivePattern numberedPattern()
    {
        LivePattern p;
        for (int r = 0; r < numGridRows; ++r)
            for (int c = 0; c < numGridColumns; ++c)
                p.cells[(size_t) r][(size_t) c] = r * 100 + c;
        for (int c = 0; c < numGridColumns; ++c)
            p.lane[(size_t) c] = c;
        return p;
    }
}

TEST (ArpGridClicks, DegreeCellsCycleThroughTheScaleThenOctaveThenOff)
{
    EXPECT_EQ (degreeCycle (7), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 0 }));
    EXPECT_EQ (degreeCycle (6), (std::vector<int> { 1, 2, 3, 4, 5, 6, 8, 0 }));
    EXPECT_EQ (degreeCycle (5), (std::vector<int> { 1, 2, 3, 4, 5, 8, 0 }));

    // A degree left over from a wider scale jumps to the octave, not past it.
    EXPECT_EQ (nextCellValue (degreeRow0, 6, 5), 8);
    EXPECT_EQ (nextCellValue (degreeRow1, 7, 5), 8);
}

TEST (ArpGridClicks, OnOffRowsToggle)
{
    for (int row : { (int) chordRow, (int) stepRow, (int) rootRow })
    {
        EXPECT_EQ (nextCellValue (row, 0, 7), 1);
        EXPECT_EQ (nextCellValue (row, 1, 7), 0);
        EXPECT_EQ (nextCellValue (row, 5, 7), 0) << "a damaged value counts as on";
    }
}

TEST (ArpGridClicks, WithoutComplexRowsAColumnHoldsOneCell)
{
    LivePattern p;   // Step row lit everywhere
    p.cells[chordRow][4] = 1;
    p.cells[degreeRow0][4] = 3;

    EXPECT_EQ (clickCell (p, stepRow, 4, 7, false), 0) << "Step was on, so it turns off";
    EXPECT_EQ (p.cells[chordRow][4], 0);
    EXPECT_EQ (p.cells[degreeRow0][4], 0);

    EXPECT_EQ (clickCell (p, rootRow, 4, 7, false), 1);
    EXPECT_EQ (clickCell (p, degreeRow2, 4, 7, false), 1);
    for (int r = 0; r < numGridRows; ++r)
        EXPECT_EQ (p.cells[(size_t) r][4], r == degreeRow2 ? 1 : 0) << "row " << r;

    // The neighbours are untouched.
    EXPECT_EQ (p.cells[stepRow][3], 1);
    EXPECT_EQ (p.cells[stepRow][5], 1);
}

TEST (ArpGridClicks, WithComplexRowsCellsStack)
{
    LivePattern p;
    clickCell (p, chordRow, 2, 7, true);
    EXPECT_EQ (p.cells[chordRow][2], 1);
    EXPECT_EQ (p.cells[stepRow][2], 1);
}

TEST (ArpGridClicks, CellsOutsideTheGridChangeNothing)
{
    LivePattern p;
    const auto before = p;
    clickCell (p, 6, 0, 7, true);
    clickCell (p, 0, 16, 7, true);
    clickCell (p, -1, -1, 7, false);
    EXPECT_EQ (p, before);
}

TEST (ArpGridMessages, NameRowStepAndValue)
{
    EXPECT_EQ (cellMessage (chordRow, 0, 1), "Chord row, step 1: on");
    EXPECT_EQ (cellMessage (stepRow, 15, 0), "Step row, step 16: off");
    EXPECT_EQ (cellMessage (rootRow, 3, 1), "Root row, step 4: on");
    EXPECT_EQ (cellMessage (degreeRow0, 2, 5), "Degree row, step 3: 5");
    EXPECT_EQ (cellMessage (degreeRow2, 2, 8), "Degree row, step 3: octave");
    EXPECT_EQ (cellMessage (degreeRow1, 2, 0), "Degree row, step 3: off");
    EXPECT_EQ (cellHelpKey (degreeRow1), "row.degree");
    EXPECT_EQ (cellHelpKey (chordRow), "row.chord");
    EXPECT_EQ (cellHelpKey (stepRow), "row.step");
    EXPECT_EQ (cellHelpKey (rootRow), "row.root");
    EXPECT_EQ (laneCellMessage (6, -1), "Modulation row, step 7: off");
    EXPECT_EQ (laneCellMessage (0, 127), "Modulation row, step 1: 127");
}

TEST (ModulationValue, FromHeightWithAClearZoneAtTheBottom)
{
    struct Case { int y, height, expected; };
    const Case cases[] = {
        { 0, 38, 127 },     // top edge
        { -20, 38, 127 },   // dragged above the cell
        { 17, 38, 64 },     // usable height 34: (34 - 17) / 34 * 127 = 63.5 -> 64
        { 33, 38, 4 },      // last pixel above the clear zone
        { 34, 38, -1 },     // the bottom 4 pixels clear the step
        { 37, 38, -1 },
        { 90, 38, -1 },     // dragged below the cell
        { 0, 20, 127 },     // small cell: 20 / 8 = 2 < 4, so the clear zone is 3 pixels
        { 16, 20, 7 },       // usable height 17: 1 / 17 * 127 = 7.5 rounds down in floating point
        { 17, 20, -1 },
        { 0, 0, -1 },       // a zero-height cell counts as 2 pixels high, all of it clear zone
    };
    for (const auto& c : cases)
        EXPECT_EQ (modulationValueAt (c.y, c.height), c.expected) << "y " << c.y << " height " << c.height;
}

TEST (PatternTools, ShiftWrapsOverAllSixteenColumns)
{
    auto p = numberedPattern();
    shiftPattern (p, +1);
    EXPECT_EQ (p.cells[stepRow][8], 407) << "column 7 moves to 8 whatever the grid length";
    EXPECT_EQ (p.cells[stepRow][0], 415) << "column 15 wraps into column 0";
    EXPECT_EQ (p.lane[0], 15);
    EXPECT_EQ (p.lane[1], 0);

    shiftPattern (p, -1);
    EXPECT_EQ (p, numberedPattern());

    shiftPattern (p, -1);
    EXPECT_EQ (p.cells[degreeRow0][15], 0);
    EXPECT_EQ (p.cells[rootRow][0], 501);
    EXPECT_EQ (p.lane[15], 0);
}

TEST (PatternTools, ReverseMirrorsTheGridLengthOnly)
{
    auto p = numberedPattern();
    reversePattern (p, 4);   // length 5
    const std::array<int, 16> expected { 4, 3, 2, 1, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    for (int c = 0; c < numGridColumns; ++c)
    {
        EXPECT_EQ (p.lane[(size_t) c], expected[(size_t) c]);
        for (int r = 0; r < numGridRows; ++r)
            EXPECT_EQ (p.cells[(size_t) r][(size_t) c], r * 100 + expected[(size_t) c]);
    }

    auto full = numberedPattern();
    reversePattern (full, 15);
    EXPECT_EQ (full.lane[0], 15);
    EXPECT_EQ (full.cells[chordRow][15], 300);

    for (int index : { -5, -1, 0 })
    {
        auto untouched = numberedPattern();
        reversePattern (untouched, index);
        EXPECT_EQ (untouched, numberedPattern()) << "index " << index;
    }

    auto huge = numberedPattern();
    reversePattern (huge, 99);
    EXPECT_EQ (huge, full) << "a length beyond 16 mirrors the 16 columns";
}

TEST (PatternTools, ClearEmptiesCellsAndLane)
{
    auto p = numberedPattern();
    clearPattern (p);
    for (const auto& row : p.cells)
        for (int v : row)
            EXPECT_EQ (v, 0);
    for (int v : p.lane)
        EXPECT_EQ (v, -1);
}

TEST (PatternTools, CompactionKeepsTheFirstLitCellOfEachColumn)
{
    LivePattern p;
    p.cells[degreeRow0][0] = 2;
    p.cells[degreeRow1][1] = 3;
    p.cells[degreeRow2][2] = 4;                  // with Step on: only the Degree cell stays
    p.cells[chordRow][3] = 1;                    // with Step on: only Chord stays
    p.cells[stepRow][4] = 0;
    p.cells[rootRow][4] = 1;                     // alone: stays
    p.lane[5] = 90;

    EXPECT_TRUE (compactPattern (p));
    EXPECT_EQ (p.cells[degreeRow0][0], 0);
    EXPECT_EQ (p.cells[degreeRow1][1], 0);
    EXPECT_EQ (p.cells[degreeRow2][2], 4);
    EXPECT_EQ (p.cells[stepRow][2], 0);
    EXPECT_EQ (p.cells[chordRow][3], 1);
    EXPECT_EQ (p.cells[stepRow][3], 0);
    EXPECT_EQ (p.cells[rootRow][4], 1);
    EXPECT_EQ (p.cells[stepRow][0], 1) << "columns whose hidden cells were cleared keep their step";
    EXPECT_EQ (p.lane[5], 90) << "the lane is not part of the grid";

    EXPECT_FALSE (compactPattern (p)) << "a compact grid stays as it is";
}
