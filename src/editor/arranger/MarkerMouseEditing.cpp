#include "editor/arranger/MarkerMouseEditing.h"

#include "editor/arranger/ArrangerTexts.h"
#include "editor/arranger/MarkerEdits.h"

namespace zintolo
{
    MarkerMouseEditing::MarkerMouseEditing (SceneStore& s, const RollGeometry& g, Hooks h)
        : store (s), geometry (g), hooks (std::move (h))
    {
    }

    void MarkerMouseEditing::press (juce::Point<int> p, bool rightButton)
    {
        if (geometry.lane.contains (p))
        {
            const auto slot = geometry.flagAt (store.markers, p);
            if (slot < 0)
                return;

            if (slot == 0)
            {
                if (hooks.post)
                    hooks.post ({ rightButton ? "Marker 1: cannot be removed" : "Marker 1: locked at start",
                                  "action.marker_locked" });
                return;
            }

            if (rightButton)
            {
                removeAt (slot);
                return;
            }

            draggedMarkerSlot = slot;
            edge = 0;
            lastPointerX = p.x;
            call (hooks.repaint);
            return;
        }

        if (! rightButton)
        {
            const auto step = geometry.gridStepAt (p);
            if (step >= 0)
                addMarkerAt (step);
        }
    }

    void MarkerMouseEditing::addMarkerAt (int step)
    {
        const auto slot = addMarkerAtStep (store, step, geometry.bars);
        if (slot < 0)
        {
            if (hooks.post)
                hooks.post (markersFullMessage (store.markers, geometry.bars));
            return;
        }

        call (hooks.markersChanged);
        if (hooks.post)
            hooks.post (markerAddedMessage (store.markers, slot, geometry.bars));
        call (hooks.repaint);
    }

    void MarkerMouseEditing::removeAt (int slot)
    {
        // The number goes with the marker, so it is taken before the slot is cleared.
        const auto prefix = markerPrefix (store.markers, slot, geometry.bars);
        clearMarkerSlot (store.markers[(size_t) slot]);
        call (hooks.markersChanged);
        if (hooks.post)
            hooks.post ({ prefix + "removed", "action.marker_remove" });
        call (hooks.repaint);
    }

    void MarkerMouseEditing::drag (int x, juce::uint32 nowMs)
    {
        if (draggedMarkerSlot < 0)
            return;

        lastPointerX = x;
        const auto newEdge = x < geometry.grid.getX() ? -1 : (x >= geometry.grid.getRight() ? 1 : 0);
        if (newEdge != edge)
        {
            edge = newEdge;
            edgeTime = nowMs;
        }

        const auto s = geometry.stepAtX (x);
        if (s >= 0)
            moveDraggedTo (s + geometry.firstStep());
    }

    void MarkerMouseEditing::moveDraggedTo (int step)
    {
        auto& marker = store.markers[(size_t) draggedMarkerSlot];
        if (step == marker.stepPos)
            return;

        marker.stepPos = step;
        if (hooks.markerDragged)
            hooks.markerDragged (step);
        call (hooks.repaint);
    }

    void MarkerMouseEditing::release()
    {
        if (draggedMarkerSlot < 0)
            return;

        const auto slot = draggedMarkerSlot;
        if (hooks.post)
            hooks.post ({ markerPrefix (store.markers, slot, geometry.bars)
                              + formatBarStep (store.markers[(size_t) slot].stepPos),
                          "action.marker_move" });
        draggedMarkerSlot = -1;
        edge = 0;
        call (hooks.markersChanged);
        call (hooks.repaint);
    }

    void MarkerMouseEditing::edgeTick (juce::uint32 nowMs)
    {
        if (draggedMarkerSlot < 0 || edge == 0 || nowMs - edgeTime < edgeCarryDelayMs)
            return;

        const auto target = geometry.viewPage + edge;
        const auto pages = hooks.pageCount ? hooks.pageCount() : 1;
        if (target < 0 || target >= pages || rollStepsPerPage * target >= geometry.bars * 16)
        {
            edgeTime = nowMs;
            return;
        }

        if (hooks.showPage)
            hooks.showPage (juce::jlimit (0, rollMaxPages - 1, target));

        const auto s = geometry.stepAtX (lastPointerX);
        if (s >= 0)
            moveDraggedTo (s + geometry.firstStep());
        edgeTime = nowMs;
        call (hooks.repaint);
    }
}
