/*
 * Tests how enabled markers in a render snapshot split the rendered pattern into segments and
 * change scene, degree, transposition and parameters from their step onward. Small helpers build
 * marker actions and write them into slots of the snapshot's marker table. arrangement() gives
 * each test the same starting point, with slot 0 starting scene 1 at step 0. Tests render the
 * snapshot and compare segment notes, the notes played on chosen steps and the marker slot each
 * note is credited to. applyParamOverride and collectMarkers are also checked directly, without a
 * render.
 */
#include "ArpTestSupport.h"

#include "engine/ArrangerWalk.h"

#include <gtest/gtest.h>

using namespace zintolo;
using namespace zintolo::test;

namespace
{
    // The degree shares transposeAmount with the Transpose action's amount; target is a scene
    // index, so the default 0 is scene 1, and carryOn sets sceneContinue.
    MarkerAction sceneAction (int degree, bool carryOn = false, int target = 0)
    {
        MarkerAction a;
        a.kind = ActionKind::scene;
        a.sceneTarget = target;
        a.sceneContinue = carryOn;
        a.transposeAmount = degree;
        return a;
    }

    // The value goes in raw; applyParamOverride clamps and maps it, as ParamOverrideTable shows.
    MarkerAction paramAction (ParamKind kind, int value)
    {
        MarkerAction a;
        a.kind = ActionKind::param;
        a.paramKind = kind;
        a.paramValue = value;
        return a;
    }

    // Unit 0 is semitones and 1 is octaves (60 moved by -2 in unit 1 becomes 36); unit 2 leaves
    // the notes unchanged in DegreeShiftAndTransposeActions.
    MarkerAction transposeAction (int amount, int unit)
    {
        MarkerAction a;
        a.kind = ActionKind::transpose;
        a.transposeAmount = amount;
        a.transposeUnit = unit;
        return a;
    }

    // Enables the slot and replaces its step and actions; slots are picked by index, so two slots
    // may share a step.
    void setMarker (RenderSnapshot& s, int slot, int step, std::vector<MarkerAction> actions)
    {
        auto& m = s.markers[(size_t) slot];
        m.enabled = true;
        m.stepPos = step;
        m.actions = std::move (actions);
    }

    // Arranger on, four bars, C held; slot 0 plays scene 1 from step 0.
    RenderSnapshot arrangement (int keyRoot = 0, int scale = 1)
    {
        // Scale 1 is minor, so C held plays 60 63 67; a keyRoot of -1 means no key, where the same
        // C plays 60 64 67.
        auto s = snapshotHolding ({ 60 }, true);
        s.keyRoot = keyRoot;
        s.scale = scale;
        setMarker (s, 0, 0, { sceneAction (0) });
        return s;
    }

    // Only the first noteCount entries of the segment's note list hold notes.
    std::vector<int> segmentNotes (const PatternSegment& s)
    {
        return std::vector<int> (s.notes.begin(), s.notes.begin() + s.noteCount);
    }

    // Notes keep their render order, so a step with several notes lists them as they play.
    std::vector<int> notesOnStep (const RenderedPattern& p, int step)
    {
        std::vector<int> out;
        for (const auto& n : p.notes)
            if (n.step == step)
                out.push_back (n.note);
        return out;
    }
}

// In a major key, scene degrees 3 and 4 build the chords on F and G: C E G becomes 65 69 72 and 67
// 71 74. At one note per 16th, p.notes[i * 16] is the first note of segment i, and its markerSlot
// names the marker that began it.
TEST (ArrangerWalk, MajorKeyProgressionOneFourFiveOne)
{
    auto s = arrangement (0, 0);
    setMarker (s, 1, 16, { sceneAction (3) });
    setMarker (s, 2, 32, { sceneAction (4) });
    setMarker (s, 3, 48, { sceneAction (0) });
    const auto p = render (s);

    EXPECT_EQ (p.length, 64);
    ASSERT_EQ (p.segments.size(), 4u);
    const std::vector<int> expected[] = { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 60, 64, 67 } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (p.segments[i].start, (int) i * 16);
        EXPECT_EQ (p.segments[i].end, (int) i * 16 + 16);
        EXPECT_EQ (segmentNotes (p.segments[i]), expected[i]) << "segment " << i;
        EXPECT_EQ (notesOnStep (p, (int) i * 16), std::vector<int> { expected[i][0] }) << "first note of segment " << i;
        EXPECT_EQ (p.notes[i * 16].markerSlot, (int) i);
    }
}

TEST (ArrangerWalk, TransposeLastsUntilTheNextMarker)
{
    auto s = arrangement();
    // Octaves here: 60 63 67 two octaves down is 36 39 43. Slot 2 carries no transpose, so segment
    // 2 is back at 60 63 67.
    setMarker (s, 1, 16, { sceneAction (0), transposeAction (-2, 1) });
    setMarker (s, 2, 32, { sceneAction (0) });
    const auto p = render (s);

    ASSERT_EQ (p.segments.size(), 3u);
    EXPECT_EQ (segmentNotes (p.segments[1]), (std::vector<int> { 36, 39, 43 }));
    EXPECT_EQ (segmentNotes (p.segments[2]), (std::vector<int> { 60, 63, 67 }));
    EXPECT_EQ (notesOnStep (p, 15), std::vector<int> { 60 });
    EXPECT_EQ (notesOnStep (p, 16), std::vector<int> { 36 });
    EXPECT_EQ (notesOnStep (p, 31), std::vector<int> { 36 });
    EXPECT_EQ (notesOnStep (p, 32), std::vector<int> { 60 });

    // Semitones: +5.
    s.markers[1].actions[1] = transposeAction (5, 0);
    // Semitones: 60 63 67 plus 5 is 65 68 72.
    EXPECT_EQ (segmentNotes (render (s).segments[1]), (std::vector<int> { 65, 68, 72 }));
}

TEST (ArrangerWalk, ContinueCarriesColumnAndCursorAndOtherwiseRestarts)
{
    struct Case { bool carryOn; std::vector<int> atStep20; };
    const Case cases[] = {
        // Column 4 (20 mod 16) holds an extra Root cell; the cursor has moved 20 times: 67.
        { true,  { 67, 60 } },
        // Column 0 and a reset cursor: 60 alone.
        { false, { 60 } },
    };

    for (const auto& c : cases)
    {
        auto s = arrangement();
        auto cells = defaultGridCells();
        // Column 4 of the Root row is switched on, so that column plays an extra root after the
        // cursor's note.
        cells[rootRow][4] = 1;
        s.live.columnKinds = columnKinds (cells);
        setMarker (s, 1, 20, { sceneAction (0, c.carryOn) });
        const auto p = render (s);
        EXPECT_EQ (notesOnStep (p, 20), c.atStep20) << "continue " << c.carryOn;
        // Step 4 lies before the marker, so both cases must agree: the Up cursor's fifth move
        // lands on 63 (4 mod 3 = 1), then the extra Root cell adds 60.
        EXPECT_EQ (notesOnStep (p, 4), (std::vector<int> { 63, 60 }));
    }
}

TEST (ArrangerWalk, TwoMarkersAtOneStepLowerSlotFirstHigherSlotDecides)
{
    auto s = arrangement();
    setMarker (s, 2, 16, { sceneAction (1) });
    setMarker (s, 1, 16, { sceneAction (3), paramAction (ParamKind::root, 3), paramAction (ParamKind::swing, 10),
                           transposeAction (12, 0) });
    const auto p = render (s);

    // No segment between them; the Root and Swing overrides of slot 1 stay, its degree and
    // transpose do not.
    ASSERT_EQ (p.segments.size(), 2u);
    const auto& seg = p.segments[1];
    EXPECT_EQ (seg.start, 16);
    // Slot 1's Root 3 reads back as keyRoot 2, the same shift by one seen in ParamOverrideTable;
    // its Swing 10 reads back as 0.5.
    EXPECT_EQ (seg.root, 2);
    EXPECT_FLOAT_EQ (seg.swing, 0.5f);
    // C in D minor is degree 7 (C E G); one degree up: D F A.
    EXPECT_EQ (segmentNotes (seg), (std::vector<int> { 62, 65, 69 }));
    // Notes from step 16 are credited to slot 2, the marker applied last.
    EXPECT_EQ (p.notes[16].markerSlot, 2);
}

TEST (ArrangerWalk, ParamOverrideTable)
{
    // Each case applies one raw value to a fresh ArrangerState and reads one field back through a
    // member pointer. The pairs pin the ends of each range: octave 0 and 9 land on -2 and 2, rate
    // -3 and 14 on 0 and 13.
    struct Case { ParamKind kind; int value; int ArpSettings::*field; int expected; };
    const Case cases[] = {
        { ParamKind::rate, 14, &ArpSettings::rate, 13 },          // never "Free"
        { ParamKind::rate, -3, &ArpSettings::rate, 0 },
        { ParamKind::octave, 0, &ArpSettings::octave, -2 },
        { ParamKind::octave, 9, &ArpSettings::octave, 2 },
        { ParamKind::octaves, 7, &ArpSettings::octaves, 6 },
        { ParamKind::bass, -1, &ArpSettings::bass, 0 },
        { ParamKind::chordType, 12, &ArpSettings::chordType, 9 },
        { ParamKind::voicing, 9, &ArpSettings::voicing, 6 },
        { ParamKind::mode, 20, &ArpSettings::mode, 15 },
    };

    for (const auto& c : cases)
    {
        ArrangerState st;
        applyParamOverride (st, c.kind, c.value);
        EXPECT_EQ (st.settings.*c.field, c.expected) << (int) c.kind << " " << c.value;
    }

    // These checks share one state and read each field right after setting it. Root shifts down by
    // one and stays in -1..11, with -1 as no key (0 gives -1, 15 gives 11); gate stays in
    // 0.05..1.0.
    ArrangerState st;
    applyParamOverride (st, ParamKind::gate, 30);
    EXPECT_FLOAT_EQ (st.settings.gate, 1.0f);
    applyParamOverride (st, ParamKind::gate, 0);
    EXPECT_FLOAT_EQ (st.settings.gate, 0.05f);
    applyParamOverride (st, ParamKind::scale, 13);
    EXPECT_EQ (st.scale, 13);
    applyParamOverride (st, ParamKind::root, 0);
    EXPECT_EQ (st.keyRoot, -1);
    applyParamOverride (st, ParamKind::root, 15);
    EXPECT_EQ (st.keyRoot, 11);
    applyParamOverride (st, ParamKind::input, 0);
    EXPECT_FALSE (st.settings.inputEnabled);
}

TEST (ArrangerWalk, ParamRateAndScalePlay)
{
    auto s = arrangement (0, 1);
    setMarker (s, 1, 16, { sceneAction (0), paramAction (ParamKind::rate, 14), paramAction (ParamKind::scale, 13) });
    const auto p = render (s);

    // "1/1" steps: one note every 16 16ths; "Blues": 60 65 67 instead of the minor 60 63 67.
    std::vector<int> steps;
    for (const auto& n : p.notes)
        if (n.step >= 16)
            steps.push_back (n.step);
    EXPECT_EQ (steps, (std::vector<int> { 16, 32, 48 }));
    EXPECT_EQ (segmentNotes (p.segments[1]), (std::vector<int> { 60, 65, 67 }));
    // p.notes[16] is the first note after the sixteen one-per-step notes before the marker; a
    // 16-step note at the default gate 0.5 plays for 8 steps.
    EXPECT_DOUBLE_EQ (p.notes[16].playLength, 8.0);
}

TEST (ArrangerWalk, MarkersAtOrBeyondTheEndAndWithTheArrangerOffAreIgnored)
{
    auto s = arrangement();
    // Step 64 equals the pattern length and 200 lies beyond it; neither starts a segment, so one
    // segment spans 0 to 64.
    setMarker (s, 1, 64, { sceneAction (0), transposeAction (1, 1) });
    setMarker (s, 2, 200, { sceneAction (0), transposeAction (1, 1) });
    auto p = render (s);
    ASSERT_EQ (p.segments.size(), 1u);
    EXPECT_EQ (p.segments[0].end, 64);

    // With the arranger on, the length follows the bars: 2 bars give 32 steps.
    s.live.bars = 2;
    EXPECT_EQ (render (s).length, 32);

    auto off = arrangement();
    // With the arranger off, slot 1's scene, Root and transpose change nothing: root stays 0,
    // swing stays -1, and step 8 plays 67, the unshifted Up order (8 mod 3 = 2); the length is 48
    // here.
    off.arranger = false;
    setMarker (off, 1, 8, { sceneAction (4), paramAction (ParamKind::root, 5), transposeAction (1, 1) });
    p = render (off);
    EXPECT_EQ (p.length, 48);
    ASSERT_EQ (p.segments.size(), 1u);
    EXPECT_EQ (p.segments[0].root, 0);
    EXPECT_FLOAT_EQ (p.segments[0].swing, -1.0f);
    EXPECT_EQ (notesOnStep (p, 8), std::vector<int> { 67 });
}

TEST (ArrangerWalk, PedalBassIgnoresDegreeShiftAndTranspose)
{
    auto s = arrangement (0, 1);
    // Step 0 gets the key's tonic an octave down, 48, and steps 1 to 3 play the chord. The
    // segment's list moves the pedal too: three degrees up in C minor is +5, giving 53, plus 12 is
    // 65.
    s.live.bass = 5;    // "Pedal"
    s.markers[0].actions = { sceneAction (3), transposeAction (12, 0) };
    const auto p = render (s);

    // C minor chord 60 63 67 up three degrees is 65 68 72, then an octave up; the pedal 48 stays.
    EXPECT_EQ (notesOnStep (p, 0), std::vector<int> { 48 });
    EXPECT_EQ (notesOnStep (p, 1), std::vector<int> { 77 });
    EXPECT_EQ (notesOnStep (p, 2), std::vector<int> { 80 });
    EXPECT_EQ (notesOnStep (p, 3), std::vector<int> { 84 });
    EXPECT_EQ (p.notes[0].bassIndex, 0);
    // The segment's notes include the pedal, shifted like the rest.
    EXPECT_EQ (segmentNotes (p.segments[0]), (std::vector<int> { 65, 77, 80, 84 }));
}

TEST (ArrangerWalk, SceneActionsSwitchSettingsAndLaneAndRequestedSceneWins)
{
    auto s = arrangement();
    // The live settings play Up with a lane mode set; scene 2 (index 1) plays Down with every lane
    // value 33. The marker at 16 targets index 1, so step 16 starts Down from 67.
    s.laneMode = 74;
    s.scenes[1].mode = 1;               // "Down"
    s.scenes[1].lane.fill (33);
    setMarker (s, 1, 16, { sceneAction (0, false, 1) });
    auto p = render (s);
    EXPECT_EQ (notesOnStep (p, 16), std::vector<int> { 67 });
    ASSERT_FALSE (p.controllers.empty());
    EXPECT_EQ (p.controllers.front().step, 16) << "the live lane is empty, scene 2's starts at its marker";
    // 48 is the number of steps from the marker at 16 to the end at 64.
    EXPECT_EQ (p.controllers.size(), 48u);

    // A host scene request plays scene 2 everywhere.
    s.requestedScene = 1;
    p = render (s);
    EXPECT_EQ (notesOnStep (p, 0), std::vector<int> { 67 });
    // Scene 2 now plays from step 0, so the lane covers all 64 steps.
    EXPECT_EQ (p.controllers.size(), 64u);

    // Target 16 is the scene selected on the Arp tab (the live one).
    s.requestedScene = -1;
    s.markers[1].actions[0].sceneTarget = sceneTargetSelected;
    EXPECT_EQ (notesOnStep (render (s), 16), std::vector<int> { 60 });
}

TEST (ArrangerWalk, CollectMarkersOrdersByStepThenSlot)
{
    MarkerTable m = RenderSnapshot::defaultMarkers();
    m[3] = { true, 16, {} };
    m[1] = { true, 16, {} };
    m[2] = { true, 8, {} };
    m[4] = { true, 64, {} };
    m[5] = { false, 4, {} };
    const auto found = collectMarkers (m, 64);
    std::vector<int> slots;
    for (const auto& f : found)
        slots.push_back (f.slot);
    // Slot 0 of the default table comes first; slots 1 and 3 share step 16 and come out in slot
    // order, not the order they were set. Slot 4 at step 64 (not below the limit passed) and
    // disabled slot 5 are dropped.
    EXPECT_EQ (slots, (std::vector<int> { 0, 2, 1, 3 }));
}

TEST (ArrangerWalk, DegreeShiftAndTransposeActions)
{
    MarkerAction degreeUp;
    degreeUp.kind = ActionKind::degree;
    // A degree action reuses transposeAmount as its count of scale steps.
    degreeUp.transposeAmount = 1;
    MarkerAction degreeDown = degreeUp;
    degreeDown.transposeAmount = -1;

    struct Case { const char* what; int keyRoot; std::vector<MarkerAction> actions; std::vector<int> expected; };
    // Shifts add up: with no key, scene degree 2 plus Degree +1 is 3 degrees, 36/7 truncated to 5,
    // so 60 64 67 becomes 65 69 72; one octave minus 3 semitones is +9, giving 69 73 76.
    const Case cases[] = {
        // C minor 60 63 67 one scale step up in C minor.
        { "Degree +1 in C minor",                 0, { sceneAction (0), degreeUp },                   { 62, 65, 68 } },
        // Without a key a degree is 12/7 semitones, truncated toward zero: -1 for -1, 5 for 3.
        { "Degree -1 without a key",             -1, { sceneAction (0), degreeDown },                 { 59, 63, 66 } },
        { "scene degree 2 plus Degree +1, no key", -1, { sceneAction (2), degreeUp },                 { 65, 69, 72 } },
        { "Degree -1 then +1 cancel",             0, { sceneAction (0), degreeDown, degreeUp },       { 60, 63, 67 } },
        { "a Transpose of an unknown unit does nothing", -1, { sceneAction (0), transposeAction (5, 2) }, { 60, 64, 67 } },
        { "semitones and octaves add up",        -1, { sceneAction (0), transposeAction (1, 1), transposeAction (-3, 0) }, { 69, 73, 76 } },
    };

    for (const auto& c : cases)
    {
        auto s = arrangement (c.keyRoot, 1);
        setMarker (s, 1, 16, c.actions);
        const auto p = render (s);
        ASSERT_EQ (p.segments.size(), 2u) << c.what;
        EXPECT_EQ (segmentNotes (p.segments[1]), c.expected) << c.what;
        EXPECT_EQ (notesOnStep (p, 16), std::vector<int> { c.expected[0] }) << c.what;
        // Segment 0 comes from slot 0 alone: C minor with a key, a C major triad without one.
        EXPECT_EQ (segmentNotes (p.segments[0]), (c.keyRoot < 0 ? std::vector<int> { 60, 64, 67 } : std::vector<int> { 60, 63, 67 }))
            << c.what << ": the segment before the marker is untouched";
    }
}

TEST (ArrangerWalk, SceneTargetsAndTheCurrentScene)
{
    // Scene index 0 plays an octave up and index 2 plays Down, so the note at step 16 shows which
    // settings the marker picked: 72 for index 0, 67 for index 2, 60 for the live settings.
    struct Case { const char* what; int target; int currentScene; int requested; int expectedFirst; };
    const Case cases[] = {
        // Scene 1 (index 0) plays an octave up, scene 3 (index 2) "Down"; the live settings
        // play "Up" in the octave of the key.
        { "a negative target is scene 1",            -3, 5, -1, 72 },
        { "target 16 is the current scene (live)",   16, 5, -1, 60 },
        { "the current scene plays its live settings", 0, 0, -1, 60 },
        { "a bank scene plays its own settings",     2, 0, -1, 67 },
        { "a requested scene replaces every target", 0, 5, 2, 67 },
        { "a requested current scene plays live",    2, 5, 5, 60 },
    };

    for (const auto& c : cases)
    {
        auto s = arrangement();
        s.currentSceneIndex = c.currentScene;
        s.requestedScene = c.requested;
        s.scenes[0].octave = 1;
        s.scenes[2].mode = 1;
        setMarker (s, 1, 16, { sceneAction (0, false, c.target) });
        const auto p = render (s);
        EXPECT_EQ (notesOnStep (p, 16), std::vector<int> { c.expectedFirst }) << c.what;
    }
}
