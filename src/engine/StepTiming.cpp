#include "engine/StepTiming.h"

#include "model/ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace zintolo
{
    namespace
    {
        constexpr double sixteenthsPerQuarter = 4.0;
        constexpr double minFreeStepLength = 0.0001;
        constexpr float minGate = 0.05f, maxGate = 1.0f;
        constexpr float minFreeHz = 0.1f, maxFreeHz = 50.0f;
    }

    float clampedGate (float gate) noexcept
    {
        return std::isfinite (gate) ? std::clamp (gate, minGate, maxGate) : maxGate;
    }

    float clampedFreeHz (float hz) noexcept
    {
        return std::isfinite (hz) ? std::clamp (hz, minFreeHz, maxFreeHz) : minFreeHz;
    }

    double stepLength16ths (int rate, float freeHz, double tempo) noexcept
    {
        if (rate == choices::freeRateIndex)
        {
            // 16ths per second at this tempo are tempo / 15.
            const auto l = tempo / ((double) clampedFreeHz (freeHz) * 15.0);
            return std::isfinite (l) ? std::max (l, minFreeStepLength) : minFreeStepLength;
        }

        const auto last = (int) choices::rateQuarterNotes.size() - 1;
        return sixteenthsPerQuarter * choices::rateQuarterNotes[(size_t) std::clamp (rate, 0, last)];
    }

    double playLength16ths (double stepLength, float gate) noexcept
    {
        return stepLength >= 1.0 ? stepLength * (double) clampedGate (gate) : stepLength;
    }

    double displayLength16ths (double stepLength, float gate) noexcept
    {
        return stepLength >= 2.0 ? stepLength * (double) clampedGate (gate) : stepLength;
    }

    float freeGateFraction (float gate, float freeHz, double tempo) noexcept
    {
        return stepLength16ths (choices::freeRateIndex, freeHz, tempo) >= 1.0 ? clampedGate (gate) : 1.0f;
    }

    float swingAt (const RenderedPattern& pattern, int step, float globalSwing) noexcept
    {
        if (const auto* segment = segmentAt (pattern, step))
            if (segment->swing >= 0.0f)
                return std::min (segment->swing, 1.0f);

        return std::isfinite (globalSwing) ? std::clamp (globalSwing, 0.0f, 1.0f) : 0.0f;
    }

    double swingWarp (double x, float swing) noexcept
    {
        const auto k = std::floor (x);
        const auto half = 0.5 * (double) swing;

        if (((long long) k & 1) == 0)
            return k + (x - k) * (1.0 + half);

        return k + half + (x - k) * (1.0 - half);
    }

    double swingWarp (const RenderedPattern& pattern, double x, float globalSwing) noexcept
    {
        return swingWarp (x, swingAt (pattern, (int) std::floor (x), globalSwing));
    }

    int loopStepAt (double positionSamples, double samplesPer16th, int loopLength) noexcept
    {
        if (! (samplesPer16th > 0.0) || ! std::isfinite (positionSamples))
            return -1;

        // Stay in doubles: a huge position must not overflow an integer cast.
        const auto length = (double) std::max (loopLength, 1);
        auto step = std::fmod (std::floor (positionSamples / samplesPer16th), length);
        if (step < 0.0)
            step += length;
        return std::clamp ((int) step, 0, (int) length - 1);
    }
}
