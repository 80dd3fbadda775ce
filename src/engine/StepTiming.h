#pragma once

#include "engine/RenderedPattern.h"

namespace zintolo
{
    // Step length in 16ths of a rate index (list of rates), at a tempo for the "Free" rate.
    double stepLength16ths (int rate, float freeHz, double tempo) noexcept;

    // Steps shorter than a 16th always play legato; the gate applies from one 16th up.
    double playLength16ths (double stepLength, float gate) noexcept;

    // The roll view shows gated notes only from an 8th up, so short steps read as a line.
    double displayLength16ths (double stepLength, float gate) noexcept;

    float clampedGate (float gate) noexcept;
    float clampedFreeHz (float hz) noexcept;

    // Gate fraction of a "Free" step: the gate from a 16th-long step up, legato below.
    float freeGateFraction (float gate, float freeHz, double tempo) noexcept;

    // Swing amount in force at a loop step: the first segment holding it decides when it has an
    // override, else the global swing.
    float swingAt (const RenderedPattern& pattern, int step, float globalSwing) noexcept;

    // Swung position of a loop position: even 16ths stretch by half the swing, odd ones shrink,
    // so the pair still spans two 16ths. The result lies in [x, x + 0.5].
    double swingWarp (double x, float swing) noexcept;
    double swingWarp (const RenderedPattern& pattern, double x, float globalSwing) noexcept;

    // The loop step under a play position in samples: floor (position / samples per 16th)
    // wrapped into the loop (length taken as at least 1). -1 without a positive 16th length.
    int loopStepAt (double positionSamples, double samplesPer16th, int loopLength) noexcept;
}
