#include "ArpTestSupport.h"

#include "engine/PatternBuffers.h"
#include "engine/StepTiming.h"
#include "model/FloatCompare.h"

#include <gtest/gtest.h>

using namespace zintolo;
using namespace zintolo::test;

namespace
{
    std::vector<int> pitches (const RenderedPattern& p, int count)
    {
        std::vector<int> out;
        for (int i = 0; i < count && i < (int) p.notes.size(); ++i)
            out.push_back (p.notes[(size_t) i].note);
        return out;
    }

    RenderSnapshot cegSnapshot() { return snapshotHolding ({ 60, 64, 67 }); }
}

TEST (PatternRender, DefaultSceneWithCEGPlaysCMinorSixteenthsWithHalfGates)
{
    const auto p = render (cegSnapshot());

    ASSERT_EQ (p.length, 48);
    ASSERT_EQ (p.notes.size(), 48u);
    EXPECT_EQ (pitches (p, 6), (std::vector<int> { 60, 63, 67, 60, 63, 67 }));

    for (int i = 0; i < 48; ++i)
    {
        const auto& n = p.notes[(size_t) i];
        EXPECT_DOUBLE_EQ (n.start, i);
        EXPECT_DOUBLE_EQ (n.playLength, 0.5);
        EXPECT_EQ (n.step, i);
        EXPECT_EQ (n.stepIndex, i);
        EXPECT_EQ (n.velocity, 100);
        EXPECT_EQ (n.bassIndex, -1);
        EXPECT_EQ (n.markerSlot, -1);
    }
    EXPECT_EQ (p.stepCount, 48);
    ASSERT_EQ (p.segments.size(), 1u);
    EXPECT_EQ (p.segments[0].start, 0);
    EXPECT_EQ (p.segments[0].end, 48);
    EXPECT_EQ (p.segments[0].root, 0);
    EXPECT_FLOAT_EQ (p.segments[0].swing, -1.0f);
}

TEST (PatternRender, LoopLengthFollowsNoteOrderGridAndRate)
{
    struct Case { const char* what; int rate; int mode; int gridLength; int expectedLength; double playLength; };
    const Case cases[] = {
        { "1/16, Up, 16 columns: 48",             3,  0, 16, 48, 0.5 },
        { "grid length 5: cycle 15 raised to 16",  3,  0,  5, 16, 0.5 },
        { "1/8: 96",                               6,  0, 16, 96, 1.0 },
        { "Random: one grid pass",                 3, 14, 16, 16, 0.5 },
        { "1/8T: 48 x 1.332 rounded to 64",        4,  0, 16, 64, 1.332 * 0.5 },
        { "1/32 plays legato: 24",                 0,  0, 16, 24, 0.5 },
        { "Up-Down never returns to its reset state: one grid pass", 3, 2, 16, 16, 0.5 },
        // The search runs whole grid passes until the cursor is back at reset.
        { "Pedal: cycle of 5 notes, lcm with 16 columns: 80",   3,  8, 16, 80, 0.5 },
        { "Stutter: cycle of 9 notes: 144",                      3, 13, 16, 144, 0.5 },
        { "Add One: cycle of 6 notes: 48",                       3, 11, 16, 48, 0.5 },
        { "1/1 Stutter: 144 x 16",                             13, 13, 16, 2304, 8.0 },
        { "1/4T, Random, one column: 2.668 rounded, raised to 4", 7, 14, 1, 4, 2.668 * 0.5 },
    };

    for (const auto& c : cases)
    {
        auto snap = cegSnapshot();
        snap.live.rate = c.rate;
        snap.live.mode = c.mode;
        snap.live.gridLength = c.gridLength;
        const auto p = render (snap);
        EXPECT_EQ (p.length, c.expectedLength) << c.what;
        ASSERT_FALSE (p.notes.empty()) << c.what;
        EXPECT_NEAR (p.notes[0].playLength, c.playLength, 1e-9) << c.what;
        EXPECT_LT (p.notes.back().start, (double) p.length) << c.what;
    }

    // Three octaves of Stutter come back after 27 notes, 432 columns: 6912 16ths at "1/1",
    // more than the longest loop.
    auto snap = cegSnapshot();
    snap.live.rate = 13;
    snap.live.mode = 13;
    snap.live.octaves = 3;
    EXPECT_EQ (render (snap).length, maxLoopLength);
}

TEST (PatternRender, ColumnsWithoutKindsDoNotAdvanceTheCycleSearch)
{
    // Grid length 4 with only columns 0 and 1 playing: a triad's Up order comes back to its
    // start after 3 notes, which first ends a grid pass after 6 notes, 12 columns.
    auto snap = cegSnapshot();
    snap.live.gridLength = 4;
    auto cells = defaultGridCells();
    for (int c = 2; c < numGridColumns; ++c)
        cells[stepRow][(size_t) c] = 0;
    snap.live.columnKinds = columnKinds (cells);
    const auto p = render (snap);

    EXPECT_EQ (p.length, 12);
    std::vector<double> starts;
    for (const auto& n : p.notes)
        starts.push_back (n.start);
    EXPECT_EQ (starts, (std::vector<double> { 0, 1, 4, 5, 8, 9 }));
    EXPECT_EQ (pitches (p, 6), (std::vector<int> { 60, 63, 67, 60, 63, 67 }));
}

TEST (PatternRender, GridLengthFivePlaysColumnZeroOnTheLastStep)
{
    auto snap = cegSnapshot();
    snap.live.gridLength = 5;
    snap.live.columnKinds = columnKinds ([] { auto g = defaultGridCells(); g[stepRow][0] = 0; g[chordRow][0] = 1; return g; }());
    const auto p = render (snap);

    // Column 0 holds only a Chord cell: steps 0, 5, 10 and 15 sound the whole chord at once.
    for (int step : { 0, 5, 10, 15 })
    {
        int count = 0;
        for (const auto& n : p.notes)
            if (n.step == step)
                ++count;
        EXPECT_EQ (count, 3) << "step " << step;
    }
    // ...and advance the note order once each, so step 1 plays the second note.
    EXPECT_EQ (p.notes[3].note, 63);
    EXPECT_EQ (p.notes[3].stepIndex, 1);
    EXPECT_EQ (p.stepCount, 16);
}

TEST (PatternRender, RateEighthTripletGateOneLastsTheWholeStep)
{
    auto snap = cegSnapshot();
    snap.live.rate = 4;
    snap.live.gate = 1.0f;
    const auto p = render (snap);
    ASSERT_GE (p.notes.size(), 2u);
    EXPECT_NEAR (p.notes[1].start, 1.332, 1e-12);
    EXPECT_NEAR (p.notes[0].playLength, 1.332, 1e-12);
    EXPECT_NEAR (p.notes[0].displayLength, 1.332, 1e-12);
}

TEST (PatternRender, NothingHeldGivesAnEmptyLoopOfOneBarOrTheArrangement)
{
    auto off = snapshotHolding ({});
    RenderedPattern p;
    renderPatternInto (p, off, 7);
    EXPECT_EQ (p.length, 16);
    EXPECT_TRUE (p.notes.empty());
    EXPECT_TRUE (p.segments.empty());
    EXPECT_EQ (p.stepCount, 7) << "the Free player's step count survives a gap";

    auto on = snapshotHolding ({}, true);
    on.live.bars = 3;
    EXPECT_EQ (render (on).length, 48);
}

TEST (PatternRender, VelocityLaneSetsStepVelocitiesAndZeroPlaysAsOne)
{
    auto snap = cegSnapshot();
    snap.laneMode = -1;
    snap.liveLane = defaultLaneCells();
    snap.liveLane[0] = 90;
    snap.liveLane[1] = 0;
    snap.liveLane[2] = 200;   // outside 0..127: no value
    const auto p = render (snap);

    for (const auto& n : p.notes)
    {
        const auto column = n.step % 16;
        const int expected = column == 0 ? 90 : (column == 1 ? 1 : 100);
        EXPECT_EQ (n.velocity, expected) << "step " << n.step;
    }
    EXPECT_TRUE (p.controllers.empty());
}

TEST (PatternRender, InputVelocityIsTheMeanOfHeldVelocities)
{
    auto snap = cegSnapshot();
    snap.heldVelocities = { 50, 0, 70 };
    EXPECT_EQ (render (snap).notes[0].velocity, 60);
    snap.inputVelocity = false;
    EXPECT_EQ (render (snap).notes[0].velocity, 100);
}

TEST (PatternRender, ControllerLaneSendsOnEverySixteenthWithAValue)
{
    auto snap = cegSnapshot();
    snap.laneMode = 74;
    snap.liveLane = defaultLaneCells();
    snap.liveLane[0] = 127;
    snap.liveLane[2] = 64;
    auto p = render (snap);

    ASSERT_EQ (p.controllers.size(), 6u);   // 48 steps: columns 0 and 2 of three grid passes
    const int positions[] = { 0, 2, 16, 18, 32, 34 };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_DOUBLE_EQ (p.controllers[i].position, positions[i]);
        EXPECT_EQ (p.controllers[i].controller, 74);
        EXPECT_EQ (p.controllers[i].value, i % 2 == 0 ? 127 : 64);
    }
    for (const auto& n : p.notes)
        EXPECT_EQ (n.velocity, 100);

    // At "1/8" the notes fall on every other 16th, the controllers still on every 16th.
    snap.live.rate = 6;
    snap.liveLane.fill (10);
    p = render (snap);
    EXPECT_EQ (p.length, 96);
    EXPECT_EQ (p.controllers.size(), 96u);
    EXPECT_EQ (p.notes.size(), 48u);

    // Lane off: nothing.
    snap.laneMode = -2;
    EXPECT_TRUE (render (snap).controllers.empty());
}

TEST (PatternRender, GlobalTransposeMovesNotesAndDropsThoseLeavingTheRange)
{
    auto snap = cegSnapshot();
    snap.globalTranspose = 24;
    EXPECT_EQ (pitches (render (snap), 3), (std::vector<int> { 84, 87, 91 }));

    auto low = snapshotHolding ({ 10 });
    low.globalTranspose = -12;
    const auto p = render (low);   // B flat major in C minor, 10 14 17: only 10 falls below 0
    for (const auto& n : p.notes)
        EXPECT_TRUE (n.note == 2 || n.note == 5) << n.note;
    EXPECT_EQ (p.notes.size(), 32u);
    EXPECT_EQ (p.segments[0].notes[0], 10) << "segments keep the untransposed chord";
}

TEST (PatternRender, DegreeCellsPlayScaleTonesInTheChordOctave)
{
    struct Case { int keyRoot; int held; int cellValue; int expected; };
    const Case cases[] = {
        { 0, 60, 1, 60 },    // tonic
        { 0, 60, 3, 63 },    // minor third of C minor
        { 0, 60, 8, 72 },    // octave
        { 0, 72, 3, 75 },    // in the octave of the chord
        { -1, 60, 2, 64 },   // no key: the second chord tone of C major
        { -1, 60, 7, 67 },   // no key: capped at the top chord tone
    };

    for (const auto& c : cases)
    {
        auto snap = snapshotHolding ({ c.held });
        snap.keyRoot = c.keyRoot;
        GridCells g {};
        g[degreeRow0].fill (c.cellValue);
        snap.live.columnKinds = columnKinds (g);
        const auto p = render (snap);
        ASSERT_FALSE (p.notes.empty());
        EXPECT_EQ (p.notes[0].note, c.expected) << "root " << c.keyRoot << " cell " << c.cellValue;
    }
}

TEST (PatternRender, ColumnKindsKeepRowOrderAndAtMostFiveKinds)
{
    GridCells g {};
    for (auto& row : g)
        row[0] = 1;
    g[degreeRow1][1] = 8;
    g[degreeRow2][1] = -9;  // kind 0: skipped
    g[rootRow][1] = 1;

    const auto k = columnKinds (g);
    EXPECT_EQ (k[0], (ColumnKindList { 10, 10, 10, 3, 1, 0 }));
    EXPECT_EQ (k[1], (ColumnKindList { 17, 2, 0, 0, 0, 0 }));
    EXPECT_FALSE (columnPlays (k[2]));
}

TEST (PatternRender, StepTimingTable)
{
    EXPECT_DOUBLE_EQ (stepLength16ths (1, 2.0f, 120.0), 0.668);
    EXPECT_DOUBLE_EQ (stepLength16ths (13, 2.0f, 120.0), 16.0);
    EXPECT_DOUBLE_EQ (stepLength16ths (99, 2.0f, 120.0), 16.0);
    EXPECT_DOUBLE_EQ (stepLength16ths (14, 4.0f, 120.0), 2.0);   // 8 16ths per second, 4 steps
    EXPECT_DOUBLE_EQ (playLength16ths (0.5, 0.05f), 0.5);
    EXPECT_NEAR (playLength16ths (4.0, 0.01f), 0.2, 1e-6);
    EXPECT_DOUBLE_EQ (displayLength16ths (1.0, 0.5f), 1.0);
    EXPECT_DOUBLE_EQ (swingWarp (1.0, 0.5f), 1.25);
    EXPECT_DOUBLE_EQ (swingWarp (2.0, 0.5f), 2.0);
    EXPECT_DOUBLE_EQ (swingWarp (1.0, 1.0f), 1.5);
    EXPECT_EQ (loopStepAt (-1.0, 6000.0, 48), 47);
    EXPECT_EQ (loopStepAt (6000.0 * 49, 6000.0, 48), 1);
}

TEST (PatternRender, AutoplayAndPreviewSnapshots)
{
    SnapshotSources src;
    src.parameters.rootIndex = 5;   // E
    src.includeAutoplay = true;
    auto snap = buildRenderSnapshot (src);
    EXPECT_EQ (snap.heldNotes, (std::vector<int> { 64 }));
    EXPECT_EQ (snap.keyRoot, 4);

    src.heldNotes = { 50 };
    src.heldVelocities = { 80 };
    EXPECT_EQ (buildRenderSnapshot (src).heldNotes, (std::vector<int> { 50 }));

    snap.live.inputEnabled = false;
    const auto preview = previewSnapshot (snap);
    EXPECT_EQ (preview.heldNotes, (std::vector<int> { 64 }));
    EXPECT_TRUE (preview.live.inputEnabled);
    snap.keyRoot = -1;
    EXPECT_EQ (previewSnapshot (snap).heldNotes, (std::vector<int> { 60 }));
}

TEST (PatternBuffers, NeverRewritesTheBufferTheAudioThreadHolds)
{
    PatternBuffers buffers;
    EXPECT_EQ (buffers.acquireForAudio(), nullptr);

    const auto snap = cegSnapshot();
    renderPattern (buffers, snap);
    const auto* playing = buffers.acquireForAudio();
    ASSERT_NE (playing, nullptr);
    EXPECT_EQ (playing->version, 1);
    const auto notesBefore = playing->notes.size();

    // Two renders while the audio thread still plays the first: neither may touch it.
    auto other = snapshotHolding ({ 62 });
    renderPattern (buffers, other);
    renderPattern (buffers, other);
    EXPECT_NE (buffers.published(), playing);
    EXPECT_EQ (playing->version, 1);
    EXPECT_EQ (playing->notes.size(), notesBefore);
    EXPECT_EQ (buffers.publicationCount(), 3);

    // Identical renders still publish new versions.
    const auto* next = buffers.acquireForAudio();
    EXPECT_EQ (next->version, 3);
    renderPattern (buffers, other);
    EXPECT_EQ (buffers.published()->version, 4);
    EXPECT_NE (buffers.published(), next);
}

namespace
{
    MarkerSlot markerAt (int step, int sceneDegree, std::vector<MarkerAction> more = {})
    {
        MarkerAction scene;
        scene.kind = ActionKind::scene;
        scene.transposeAmount = sceneDegree;
        MarkerSlot m { true, step, { scene } };
        for (auto& a : more)
            m.actions.push_back (a);
        return m;
    }

    MarkerAction semitones (int amount)
    {
        MarkerAction a;
        a.kind = ActionKind::transpose;
        a.transposeAmount = amount;
        a.transposeUnit = 0;
        return a;
    }

    // Step row everywhere, plus a Chord cell in column 0 (its Step note is always one of the
    // chord's), a Root cell in column 4 and a tonic Degree cell in column 8.
    RenderSnapshot overlappingRows()
    {
        auto snap = cegSnapshot();
        auto g = defaultGridCells();
        g[chordRow][0] = 1;
        g[rootRow][4] = 1;
        g[degreeRow0][8] = 1;
        snap.live.columnKinds = columnKinds (g);
        return snap;
    }

    // Added bass under C minor with Chord and Step rows in every column: the Step note on the
    // bass key meets the Chord row's copy of it, which comes first in row order.
    RenderSnapshot bassUnderChordRow()
    {
        auto snap = cegSnapshot();
        snap.live.bass = 1;   // "Add bass": 48 60 63 67
        auto g = defaultGridCells();
        g[chordRow].fill (1);
        snap.live.columnKinds = columnKinds (g);
        return snap;
    }

    // The held notes 63 and 64 as they are, in C major, on the Chord row: one scale step up
    // both become 65. A second marker at step 32 plays them unshifted.
    RenderSnapshot degreeShiftMerges (int globalTranspose)
    {
        auto snap = snapshotHolding ({ 63, 64 }, true);
        snap.keyRoot = 0;
        snap.scale = 0;
        snap.live.inputEnabled = false;
        snap.globalTranspose = globalTranspose;
        GridCells g {};
        g[chordRow].fill (1);
        snap.live.columnKinds = columnKinds (g);
        snap.markers[0] = markerAt (0, 1);
        snap.markers[1] = markerAt (32, 0);
        return snap;
    }

    // 120 124 127 moved up 5 semitones: 125, then 129 and 132 both clamped to 127.
    RenderSnapshot transposeClampMerges()
    {
        auto snap = snapshotHolding ({ 120, 124, 127 }, true);
        snap.keyRoot = -1;
        snap.live.inputEnabled = false;
        GridCells g {};
        g[chordRow].fill (1);
        snap.live.columnKinds = columnKinds (g);
        snap.markers[0] = markerAt (0, 0, { semitones (5) });
        snap.markers[1] = markerAt (32, 0);
        return snap;
    }

    std::vector<int> pitchesAt (const RenderedPattern& p, int step)
    {
        std::vector<int> out;
        for (const auto& n : p.notes)
            if (n.step == step)
                out.push_back (n.note);
        return out;
    }
}

TEST (PatternRender, AColumnStartsEachKeyOnceKeepingTheFirstOccurrence)
{
    struct Case
    {
        const char* what;
        RenderSnapshot snapshot;
        int length;
        size_t noteCount;                                   // the old count minus the duplicates
        std::vector<std::pair<int, std::vector<int>>> steps;  // pitches of a step, in pattern order
    };

    const Case cases[] = {
        // Up over 48 steps: 48 Step notes, 3 Chord notes x 3, 3 Root and 3 Degree notes = 63.
        // Every Step note in column 0 repeats a chord note (3 x 1), the Root meets the Step's
        // 60 at step 36 and the Degree cell meets it at step 24.
        { "Step with Chord, Root and Degree rows", overlappingRows(), 48, 63 - 5,
          { { 0, { 60, 63, 67 } }, { 16, { 60, 63, 67 } }, { 32, { 60, 63, 67 } },
            { 1, { 63 } }, { 4, { 63, 60 } }, { 20, { 67, 60 } }, { 36, { 60 } },
            { 8, { 60, 67 } }, { 24, { 60 } }, { 40, { 60, 63 } }, { 47, { 67 } } } },
        // Up over four notes comes back after 16 steps; every Step note is a chord note.
        { "Step on the added bass under the Chord row", bassUnderChordRow(), 16, 16 * 5 - 16,
          { { 0, { 48, 60, 63, 67 } }, { 1, { 48, 60, 63, 67 } }, { 15, { 48, 60, 63, 67 } } } },
        { "degree shift maps two notes onto one key", degreeShiftMerges (0), 64, 32 * 2 + 32 * 2 - 32,
          { { 0, { 65 } }, { 31, { 65 } }, { 32, { 63, 64 } }, { 63, { 63, 64 } } } },
        { "global transpose after the merge adds no repeats", degreeShiftMerges (-12), 64, 96,
          { { 0, { 53 } }, { 32, { 51, 52 } } } },
        { "transpose clamps two notes onto 127", transposeClampMerges(), 64, 32 * 3 + 32 * 3 - 32,
          { { 0, { 125, 127 } }, { 31, { 125, 127 } }, { 32, { 120, 124, 127 } } } },
    };

    for (const auto& c : cases)
    {
        const auto p = render (c.snapshot);
        EXPECT_EQ (p.length, c.length) << c.what;
        EXPECT_EQ (p.notes.size(), c.noteCount) << c.what;

        for (const auto& [step, expected] : c.steps)
            EXPECT_EQ (pitchesAt (p, step), expected) << c.what << ", step " << step;

        // Every step still sounds (a kept first occurrence holds its start), so step indexes
        // and the Free player's step count are those of one note per step.
        EXPECT_EQ (p.stepCount, c.length) << c.what;
        for (size_t i = 0; i < p.notes.size(); ++i)
        {
            const auto& n = p.notes[i];
            EXPECT_EQ (n.stepIndex, n.step) << c.what;
            for (size_t j = i + 1; j < p.notes.size() && exactlyEqual (p.notes[j].start, n.start); ++j)
                EXPECT_NE (p.notes[j].note, n.note) << c.what << ": key " << n.note << " twice at " << n.start;
        }
    }
}

TEST (PatternRender, ARepeatedKeyKeepsTheFieldsOfItsFirstOccurrence)
{
    // The Chord row comes before the Step row, so the bass key keeps the Chord row's bass
    // index -1 even on the steps where the Step row played the bass (index 0).
    const auto withStep = render (bassUnderChordRow());
    auto snap = bassUnderChordRow();
    auto g = defaultGridCells();
    g[stepRow].fill (0);
    g[chordRow].fill (1);
    snap.live.columnKinds = columnKinds (g);
    const auto chordOnly = render (snap);

    ASSERT_EQ (withStep.notes.size(), chordOnly.notes.size());
    for (size_t i = 0; i < withStep.notes.size(); ++i)
    {
        const auto& a = withStep.notes[i];
        const auto& b = chordOnly.notes[i];
        EXPECT_EQ (a.note, b.note);
        EXPECT_EQ (a.bassIndex, b.bassIndex) << "step " << a.step;
        EXPECT_EQ (a.velocity, b.velocity);
        EXPECT_DOUBLE_EQ (a.playLength, b.playLength);
        EXPECT_DOUBLE_EQ (a.start, b.start);
    }

    // Root after Step with added bass: both carry bass index 0 on the bass key, the Step's wins.
    auto rootSnap = cegSnapshot();
    rootSnap.live.bass = 1;
    auto r = defaultGridCells();
    r[rootRow].fill (1);
    rootSnap.live.columnKinds = columnKinds (r);
    const auto p = render (rootSnap);
    ASSERT_FALSE (p.notes.empty());
    EXPECT_EQ (p.notes[0].note, 48);
    EXPECT_EQ (p.notes[0].bassIndex, 0);
    EXPECT_EQ (pitchesAt (p, 0), std::vector<int> { 48 });
    EXPECT_EQ (pitchesAt (p, 1), (std::vector<int> { 60, 48 }));
}
