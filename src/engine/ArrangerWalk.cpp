/*
 * Renders the loop stretch by stretch. walkSegments cuts it at the enabled markers that
 * collectMarkers returns in step order, renders each stretch with renderSegment under the
 * ArrangerState in force, then runs that marker's actions before the next stretch. Column offset,
 * degree shift and transpose are zeroed at every marker before its actions run, while settings,
 * lane, key, scale and swing carry over. The note-order cursor survives a marker only when one of
 * its Scene actions continues. renderSegment writes lane values, a segment record with its sorted,
 * de-duplicated notes, and the column notes into the pattern.
 */
#include "engine/ArrangerWalk.h"

#include "engine/ChordBuilder.h"
#include "engine/StepGrid.h"

#include <algorithm>

namespace zintolo
{
    namespace
    {
        // Param values are step counts: swing v in 0..20 gives 0.05 * v, so 0..1.0; gate v in
        // 0..19 gives 0.05 * (v + 1), so 0.05..1.0.
        constexpr float swingStep = 0.05f;
        constexpr float gateStep = 0.05f;
        // Unit values of a Transpose action; any other unit leaves transpose unchanged.
        constexpr int semitonesUnit = 0, octavesUnit = 1;

        int clampInt (int v, int lo, int hi) noexcept { return std::clamp (v, lo, hi); }
    }

    CollectedMarkers collectMarkers (const MarkerTable& markers, int loopLength) noexcept
    {
        CollectedMarkers found;

        for (int slot = 0; slot < numMarkerSlots; ++slot)
        {
            const auto& m = markers[(size_t) slot];
            // Disabled markers and those at or past loopLength are skipped; each slot adds at most
            // one entry, so count never exceeds numMarkerSlots.
            if (! (m.enabled && m.stepPos < loopLength))
                continue;

            // Insertion keeps slots in order at equal steps; at most 11 entries, no allocation.
            auto i = found.count++;
            // The strict > leaves equal steps in arrival order. For example, slots 0, 1 and 2 at
            // steps 8, 4 and 8 end up as 4 (slot 1), 8 (slot 0), 8 (slot 2).
            for (; i > 0 && found.items[(size_t) (i - 1)].marker->stepPos > m.stepPos; --i)
                found.items[(size_t) i] = found.items[(size_t) (i - 1)];
            found.items[(size_t) i] = { slot, &m };
        }

        return found;
    }

    void loadScene (ArrangerState& state, const RenderSnapshot& snapshot, int sceneIndex)
    {
        if (sceneIndex == snapshot.currentSceneIndex)
        {
            state.settings = snapshot.live;
            state.lane = snapshot.liveLane;
            return;
        }

        // Indices outside 0..numScenes-1 are clamped, not rejected.
        const auto& scene = snapshot.scenes[(size_t) clampInt (sceneIndex, 0, numScenes - 1)];
        state.settings = sceneSettings (scene, snapshot.live);
        state.lane = scene.lane;
    }

    void applyParamOverride (ArrangerState& state, ParamKind kind, int v) noexcept
    {
        auto& s = state.settings;

        switch (kind)
        {
            case ParamKind::input:      s.inputEnabled = v != 0; break;
            case ParamKind::bass:       s.bass = clampInt (v, 0, 5); break;
            case ParamKind::chordType:  s.chordType = clampInt (v, 0, 9); break;
            case ParamKind::voicing:    s.voicing = clampInt (v, 0, 6); break;
            // Octave 0..4 maps to -2..2; octaves 0..5 below maps to 1..6.
            case ParamKind::octave:     s.octave = clampInt (v, 0, 4) - 2; break;
            case ParamKind::arpOn:      break;  // chord mode versus arp is decided live, not rendered
            case ParamKind::mode:       s.mode = clampInt (v, 0, 15); break;
            case ParamKind::rate:       s.rate = clampInt (v, 0, 13); break;   // never "Free"
            case ParamKind::octaves:    s.octaves = clampInt (v, 0, 5) + 1; break;
            case ParamKind::gate:       s.gate = gateStep * (float) (clampInt (v, 0, 19) + 1); break;
            case ParamKind::swing:      state.swingOverride = swingStep * (float) clampInt (v, 0, 20); break;
            // 0 or less means no key (-1); 1..12 gives roots 0..11, and anything above 12 gives
            // 11.
            case ParamKind::root:       state.keyRoot = v <= 0 ? -1 : std::min (v, 12) - 1; break;
            case ParamKind::scale:      state.scale = clampInt (v, 0, 13); break;
            default:                    break;
        }
    }

    bool applyMarkerActions (ArrangerState& state, const MarkerSlot& marker, int stepPos,
                             const RenderSnapshot& snapshot)
    {
        bool continuing = false;

        for (const auto& action : marker.actions)
        {
            switch (action.kind)
            {
                case ActionKind::scene:
                {
                    // Negative targets become scene 0, and sceneTargetSelected or above means the
                    // current scene. A pending requestedScene overrides whichever target results.
                    auto target = std::max (action.sceneTarget, 0);
                    if (target >= sceneTargetSelected)
                        target = snapshot.currentSceneIndex;
                    if (snapshot.requestedScene >= 0)
                        target = snapshot.requestedScene;

                    loadScene (state, snapshot, target);

                    if (action.sceneContinue)
                    {
                        // The continued scene's columns resume where this step falls. If
                        // numGridColumns is 16, step 20 gives column 4.
                        state.columnOffset = stepPos % numGridColumns;
                        continuing = true;
                    }

                    // Degree shifts add up across all actions of one marker, starting from the 0
                    // set by walkSegments.
                    state.degreeShift += action.sceneDegree();
                    break;
                }

                case ActionKind::param:
                    applyParamOverride (state, action.paramKind, action.paramValue);
                    break;

                case ActionKind::transpose:
                    if (action.transposeUnit == semitonesUnit)
                        state.transpose += action.transposeAmount;
                    else if (action.transposeUnit == octavesUnit)
                        state.transpose += 12 * action.transposeAmount;
                    break;

                case ActionKind::degree:
                    state.degreeShift += action.transposeAmount;
                    break;

                default:
                    break;
            }
        }

        return continuing;
    }

    void renderSegment (RenderedPattern& pattern, ArrangerState& state, const WalkContext& context,
                        int start, int end)
    {
        // An empty or reversed range renders nothing, not even a segment record.
        if (start >= end)
            return;

        const auto& snapshot = *context.snapshot;
        applyLaneToSegment (pattern, *context.velocityTable, context.lane, state.lane,
                            state.settings.gridLength, start, end);

        // A fresh, empty previous chord each time, so the rendered voicing does not depend on the
        // chord the audio thread last built.
        ChordNotes noPreviousChord;
        const auto chord = buildChord (snapshot.heldNotes, chordSettingsOf (state.settings),
                                       state.keyRoot, state.scale, noPreviousChord);

        SegmentLayout layout;
        layout.start = start;
        layout.end = end;
        layout.columnOffset = state.columnOffset;
        layout.degreeShift = state.degreeShift;
        layout.transpose = state.transpose;
        layout.keyRoot = state.keyRoot;
        layout.scale = state.scale;
        layout.markerSlot = state.markerSlot;
        layout.velocity = context.velocity;
        layout.tempo = snapshot.tempo;

        PatternSegment segment;
        segment.start = start;
        segment.end = end;
        segment.root = state.keyRoot;
        segment.swing = state.swingOverride;

        // At most maxSegmentNotes chord notes are shifted; any landing outside 0..127 are dropped.
        for (int i = 0; i < std::min (chord.size(), maxSegmentNotes); ++i)
        {
            const auto n = shiftSegmentNote (chord[i], layout);
            if (n >= 0 && n <= 127)
                segment.notes[(size_t) segment.noteCount++] = n;
        }

        auto* first = segment.notes.data();
        // Shifting can make notes coincide, so sort then unique keeps each pitch once.
        std::sort (first, first + segment.noteCount);
        segment.noteCount = (int) (std::unique (first, first + segment.noteCount) - first);
        // With no room left the segment record is dropped, but its lane values and column notes
        // are still rendered.
        if (pattern.hasRoom (pattern.segments))
            pattern.segments.push_back (segment);

        // An empty chord still leaves a segment record but produces no column notes.
        if (! chord.empty())
            renderColumns (pattern, chord, snapshot.heldNotes, state.settings, layout, state.cursor);
    }

    void walkSegments (RenderedPattern& pattern, ArrangerState& state, const WalkContext& context)
    {
        const auto& snapshot = *context.snapshot;
        const auto length = context.loopLength;
        int r = 0;

        if (snapshot.arranger)
        {
            for (const auto& found : collectMarkers (snapshot.markers, length))
            {
                // Two markers on one step give an empty stretch between them, which renderSegment
                // skips, but both markers' actions still run in slot order.
                const auto at = std::clamp (found.marker->stepPos, 0, length);
                renderSegment (pattern, state, context, r, at);

                state.columnOffset = 0;
                state.degreeShift = 0;
                state.transpose = 0;

                if (! applyMarkerActions (state, *found.marker, at, snapshot))
                    state.cursor.reset();

                state.markerSlot = found.slot;
                r = at;
            }
        }

        // The last stretch runs from the final marker to the loop end. With the arranger off it is
        // the whole loop.
        renderSegment (pattern, state, context, r, length);
    }
}
