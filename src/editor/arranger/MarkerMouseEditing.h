#pragma once

#include "state/SceneStore.h"
#include "editor/arranger/RollGeometry.h"
#include "generation/InfoMessage.h"

#include <functional>

namespace zintolo
{
    // The roll view's marker gestures: a click into the grid adds a marker, a flag is dragged
    // along the steps (and carried into the next page while held past the grid's edge), a
    // right-click on a flag removes it, and the start marker stays put. It writes the
    // processor's marker table directly and tells its owner through the hooks.
    //
    // The roll view forwards its mouse events and timer ticks here, passing the time, so the
    // gestures can be replayed in tests with synthetic events and a fake clock.
    class MarkerMouseEditing
    {
    public:
        struct Hooks
        {
            std::function<void()> markersChanged;          // after an add, a remove, a drag's end
            std::function<void (int)> markerDragged;       // a dragged marker moved to this step
            std::function<void (const InfoMessage&)> post; // info-bar message
            std::function<void (int)> showPage;            // turn the view to this page
            std::function<int()> pageCount;                // pages the view has right now
            std::function<void()> repaint;
        };

        static constexpr juce::uint32 edgeCarryDelayMs = 500;

        MarkerMouseEditing (SceneStore& store, const RollGeometry& geometry, Hooks hooks);

        void press (juce::Point<int> p, bool rightButton);
        void drag (int x, juce::uint32 nowMs);
        void release();
        // Run from the view's timer: carries a marker held past the grid's edge.
        void edgeTick (juce::uint32 nowMs);

        // Adds a marker at an arrangement step and reports it.
        void addMarkerAt (int step);

        int draggedSlot() const noexcept { return draggedMarkerSlot; }
        int edgeDirection() const noexcept { return edge; }

    private:
        void removeAt (int slot);
        void moveDraggedTo (int step);
        void call (const std::function<void()>& f) const { if (f) f(); }

        SceneStore& store;
        const RollGeometry& geometry;
        Hooks hooks;

        int draggedMarkerSlot = -1;
        int edge = 0;
        juce::uint32 edgeTime = 0;
        int lastPointerX = 0;
    };
}
