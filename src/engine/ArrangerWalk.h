#pragma once

#include "engine/ModulationLane.h"
#include "engine/NoteOrder.h"
#include "engine/RenderSnapshot.h"
#include "engine/RenderedPattern.h"

#include <array>
#include <vector>

namespace zintolo
{
    // What is in force while the render walks the loop from marker to marker. Settings, lane,
    // key and swing carry over from segment to segment; column offset, degree shift and
    // transpose start again from 0 at every marker.
    struct ArrangerState
    {
        ArpSettings settings;
        LaneCells lane = defaultLaneCells();
        int keyRoot = -1;
        int scale = 0;
        float swingOverride = -1.0f;
        NoteOrderCursor cursor;
        int columnOffset = 0;
        int degreeShift = 0;
        int transpose = 0;
        int markerSlot = -1;
    };

    struct CollectedMarker
    {
        int slot = 0;
        const MarkerSlot* marker = nullptr;
    };

    struct CollectedMarkers
    {
        std::array<CollectedMarker, numMarkerSlots> items {};
        int count = 0;

        int size() const noexcept                                  { return count; }
        const CollectedMarker& operator[] (int i) const noexcept   { return items[(size_t) i]; }
        const CollectedMarker* begin() const noexcept              { return items.data(); }
        const CollectedMarker* end() const noexcept                { return items.data() + count; }
    };

    // Enabled markers inside the loop, ordered by step and, at equal steps, by slot.
    CollectedMarkers collectMarkers (const MarkerTable& markers, int loopLength) noexcept;

    // The settings and lane a scene plays with in this render: the live ones for the current
    // scene, whose bank slot is stale.
    void loadScene (ArrangerState& state, const RenderSnapshot& snapshot, int sceneIndex);

    // A marker's Param action: changes the settings in force, the key, the scale or the swing.
    void applyParamOverride (ArrangerState& state, ParamKind kind, int value) noexcept;

    // Runs a marker's actions at step stepPos; returns whether a Scene action continues its
    // scene (so the note-order cursor is kept).
    bool applyMarkerActions (ArrangerState& state, const MarkerSlot& marker, int stepPos,
                             const RenderSnapshot& snapshot);

    // Everything one render pass needs besides the state.
    struct WalkContext
    {
        const RenderSnapshot* snapshot = nullptr;
        int loopLength = 16;
        int velocity = 100;
        LaneSetup lane;
        std::vector<int>* velocityTable = nullptr;
    };

    // Lays out the segment [start, end) with the state in force: lane, segment record, notes.
    void renderSegment (RenderedPattern& pattern, ArrangerState& state, const WalkContext& context,
                        int start, int end);

    // Cuts the loop at the markers (with the arranger on) and renders every segment.
    void walkSegments (RenderedPattern& pattern, ArrangerState& state, const WalkContext& context);
}
