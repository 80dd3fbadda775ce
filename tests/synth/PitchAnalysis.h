#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace zintolo::test
{
    // The audition synth's sub sine is the same on both sides, so left minus right holds the
    // saws alone, and its strongest partial is the note's pitch.
    inline std::vector<float> sideSignal (const std::vector<float>& left, const std::vector<float>& right)
    {
        std::vector<float> side (left.size());
        for (size_t i = 0; i < side.size(); ++i)
            side[i] = left[i] - right[i];
        return side;
    }

    // Strongest partial between two frequencies (Hann-windowed Goertzel scan, 0.25 Hz steps)
    // over `count` samples from `from`.
    inline double strongestFrequency (const std::vector<float>& x, size_t from, size_t count, double sampleRate,
                                      double lo, double hi)
    {
        constexpr double pi = 3.14159265358979323846;

        std::vector<double> windowed (count);
        for (size_t i = 0; i < count; ++i)
            windowed[i] = x[from + i] * (0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) count));

        double best = lo, bestPower = -1.0;
        for (double f = lo; f <= hi; f += 0.25)
        {
            const double coeff = 2.0 * std::cos (2.0 * pi * f / sampleRate);
            double s1 = 0.0, s2 = 0.0;
            for (const double v : windowed)
            {
                const double s = v + coeff * s1 - s2;
                s2 = s1;
                s1 = s;
            }
            const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
            if (power > bestPower)
            {
                bestPower = power;
                best = f;
            }
        }
        return best;
    }
}
