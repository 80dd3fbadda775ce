#pragma once

namespace zintolo
{
    // Two-pole state-variable low-pass in trapezoidal (zero-delay feedback) form. It stays
    // stable for any cutoff below Nyquist and any damping, which matters because the cutoff
    // is swept every sample by the filter envelope.
    //
    // With g = tan(π · cutoff / sampleRate) and k = 1 / Q, the textbook update is
    //   hp = (x - (g + k) s1 - s2) / (1 + g (g + k)),  bp = g hp + s1,  lp = g bp + s2,
    //   s1 = bp + g hp,  s2 = lp + g bp.
    // process() evaluates exactly that system, regrouped around the three coefficients below
    // so that the chain from one sample's state to the next is half as long: a voice runs two
    // of these per sample and that chain, not the arithmetic, sets its speed.
    struct TrapezoidalLowPass
    {
        struct Coefficients
        {
            double a1 = 1.0, a2 = 0.0, a3 = 0.0;
        };

        static Coefficients coefficients (double g, double k) noexcept
        {
            Coefficients c;
            c.a1 = 1.0 / (1.0 + g * (g + k));
            c.a2 = g * c.a1;
            c.a3 = g * c.a2;
            return c;
        }

        double s1 = 0.0;
        double s2 = 0.0;

        void reset() noexcept { s1 = s2 = 0.0; }

        double process (double x, const Coefficients& c) noexcept
        {
            const double v3 = x - s2;
            const double bp = c.a1 * s1 + c.a2 * v3;
            const double lp = s2 + c.a2 * s1 + c.a3 * v3;
            s1 = 2.0 * bp - s1;
            s2 = 2.0 * lp - s2;
            return lp;
        }

        double process (double x, double g, double k) noexcept
        {
            return process (x, coefficients (g, k));
        }
    };
}
