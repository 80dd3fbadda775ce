#pragma once

#include "model/SceneTypes.h"
#include "generation/SceneGenerationTables.h"

#include <array>

// Building blocks of scene randomize and mutate: whole scenes, grids, lanes, single columns
// and the root, scale and degree picks. Message thread only; every draw comes from JUCE's
// system random generator.
namespace zintolo
{
    using ColumnCodes = std::array<int, numGridColumns>;

    // Which parts of a scene generateScene rebuilds.
    struct ScenePartFlags
    {
        bool grid = false;
        bool input = false;
        bool arp = false;
    };

    // Weight tables as the spice shapes them (exposed so that their shape can be checked).
    std::array<int, 16> modeWeights (float spice);
    std::array<int, 14> rateWeights (float spice);
    std::array<int, 10> chordTypeWeights (float spice);
    std::array<int, 13> rootWeights (int currentRoot);
    std::array<int, 5> mutateColumnWeights (scenegen::ColumnKind currentKind, float spice);

    // A scale degree 1..degreeCount. With all seven degrees available the common ones are
    // favoured, and the 4th and 7th stay out at very low spice.
    int pickDegree (float spice, int degreeCount);

    // A new "root" index (1..12, never "Off" and never currentRoot), favouring keys close on
    // the circle of fifths and common home keys. Returns currentRoot when nothing is possible.
    int pickRoot (int currentRoot);

    // A new "scale" index other than currentScale, favouring the common scales.
    int pickScale (int currentScale);

    // Sixteen lane values 0..127 in one of five shapes (walk, motif, accents, hits, curve).
    LaneCells generateLane();

    // Rebuilds the flagged parts of a scene, then, when modulationTarget is not -2 (none),
    // its lane (-1 velocity, else a controller number).
    void generateScene (SceneRecord& scene, float spice, int modulationTarget, ScenePartFlags parts, int degreeCount);

    // Column codes of a fresh grid (0 off, 1 Step, 2 Root, 3 Chord, 9 + d Degree d) and their
    // cell form. Rows 0 and 1 are cleared and never set.
    ColumnCodes generateGridCodes (float spice, int degreeCount);
    void writeGridCodes (GridCells& cells, const ColumnCodes& codes);

    // The kind of a column: the first non-zero row from the top decides.
    scenegen::ColumnKind columnKind (const GridCells& cells, int column);

    // Turns one random column of the first `columns` into a different kind.
    void mutateColumn (GridCells& cells, float spice, int columns, int degreeCount);

    // One to four mutateColumn passes over the whole grid of a scene record.
    void mutateSceneRecord (SceneRecord& scene, float spice, int degreeCount);
}
