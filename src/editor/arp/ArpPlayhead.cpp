#include "editor/arp/ArpPlayhead.h"

#include "editor/arp/ArpGridEdits.h"
#include "engine/StepTiming.h"

#include <cmath>

namespace zintolo::arpplay
{
    namespace
    {
        bool counts (const MarkerSlot& m, int step, int notBefore) noexcept
        {
            return m.enabled && m.stepPos <= step && m.stepPos >= notBefore && ! m.actions.empty();
        }

        ColumnAnchor anchorOf (const MarkerSlot& m) noexcept
        {
            return { m.stepPos, m.actions.front().sceneContinue ? m.stepPos % numGridColumns : 0 };
        }
    }

    ColumnAnchor columnAnchor (const MarkerTable& markers, int step) noexcept
    {
        ColumnAnchor anchor;
        // Slot 0 may sit at -1 (before the loop start); later slots must not go backwards.
        int lastCounted = -1;
        for (int slot = 0; slot < numMarkerSlots; ++slot)
        {
            const auto& m = markers[(size_t) slot];
            if (! counts (m, step, lastCounted))
                continue;
            anchor = anchorOf (m);
            lastCounted = m.stepPos;
        }
        return anchor;
    }

    int playheadColumn (int step, const PlayheadInputs& inputs, const MarkerTable& markers) noexcept
    {
        if (step < 0)
            return -1;

        const auto length = stepLength16ths (inputs.rate, inputs.freeHz, inputs.bpm);
        if (! (length > 0.0))
            return -1;

        const auto n = arpgrid::gridLengthFromIndex (inputs.gridLengthIndex);
        const auto anchor = inputs.arrangerOn ? columnAnchor (markers, step) : ColumnAnchor {};
        const auto steps = (long long) std::floor ((double) (step - anchor.step) / length);
        const auto column = (anchor.offset + steps) % n;
        return (int) (column < 0 ? column + n : column);
    }
}
