#include "synth/PluckMath.h"
#include "synth/TrapezoidalLowPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace zintolo
{
    namespace
    {
        constexpr double pi = 3.14159265358979323846;

        struct ToneCase
        {
            const char* name;
            float cutoff, character, envAmount, cc74, cc71, cc70;
            double sampleRate;
            double base, top, q, direct, cross;
        };

        class PluckToneTable : public ::testing::TestWithParam<ToneCase> {};

        TEST_P (PluckToneTable, CutoffsAndResonance)
        {
            const auto& c = GetParam();
            PluckVoiceParams p;
            p.cutoff = c.cutoff; p.character = c.character; p.envAmount = c.envAmount;
            p.cc74 = c.cc74; p.cc71 = c.cc71; p.cc70 = c.cc70;
            const auto tone = computePluckTone (p, c.sampleRate);
            EXPECT_NEAR (tone.baseCutoff, c.base, 1e-3) << c.name;
            EXPECT_NEAR (tone.topCutoff, c.top, 1e-3) << c.name;
            EXPECT_NEAR (tone.q, c.q, 1e-6) << c.name;
            EXPECT_NEAR (tone.direct, c.direct, 1e-6) << c.name;
            EXPECT_NEAR (tone.cross, c.cross, 1e-6) << c.name;
        }

        INSTANTIATE_TEST_SUITE_P (Synth, PluckToneTable, ::testing::Values (
            //        name                      cut    ch    env   cc74  cc71  cc70   sr        base     top      q     dir   cross
            ToneCase { "neutral",               920, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 48000,     920,     920,   1.0,  0.45, 0.45 },
            ToneCase { "cc74 top: x4",          920, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 48000,    3680,    3680,   1.0,  0.45, 0.45 },
            ToneCase { "cc74 bottom: /4",       920, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 48000,     230,     230,   1.0,  0.45, 0.45 },
            ToneCase { "cc74 x4 hits guard",   6000, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 48000,   21600,   21600,   1.0,  0.45, 0.45 },
            ToneCase { "cc74 /4 hits 20 Hz",     80, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 48000,      20,      20,   1.0,  0.45, 0.45 },
            ToneCase { "guard at 22050",      18000, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 22050,  9922.5,  9922.5,   1.0,  0.45, 0.45 },
            ToneCase { "no rate: 18000 guard",20000, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f,     0,   18000,   18000,   1.0,  0.45, 0.45 },
            ToneCase { "env 1: five octaves",   500, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 48000,     500,   16000,   1.0,  0.45, 0.45 },
            ToneCase { "env top at guard",      920, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 48000,     920,   21600,   1.0,  0.45, 0.45 },
            ToneCase { "cc71 adds env amount",  500, 0.0f, 0.5f, 0.5f, 1.0f, 0.5f, 48000,     500,   16000,   1.0,  0.45, 0.45 },
            ToneCase { "character 1",           920, 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 48000,     920,     920,   6.5,  0.90, 0.00 },
            ToneCase { "cc70 clamps character", 920, 0.8f, 0.0f, 0.5f, 0.5f, 1.0f, 48000,     920,     920,   6.5,  0.90, 0.00 }));

        TEST (PluckPitch, OneOctaveBelowStandardTuning)
        {
            EXPECT_DOUBLE_EQ (pluckNoteFrequency (69), 220.0);
            EXPECT_DOUBLE_EQ (pluckNoteFrequency (81), 440.0);
            EXPECT_NEAR (pluckNoteFrequency (60), 130.8128, 1e-4);
        }

        TEST (PluckDecay, Controller75ScalesByUpToFourAndClamps)
        {
            EXPECT_FLOAT_EQ (pluckAmpDecay (0.15f, 0.5f), 0.15f);
            EXPECT_FLOAT_EQ (pluckAmpDecay (0.15f, 1.0f), 0.6f);
            EXPECT_FLOAT_EQ (pluckAmpDecay (0.2f, 0.0f), 0.05f);
            EXPECT_FLOAT_EQ (pluckAmpDecay (2.0f, 1.0f), 4.0f);   // 8 s clamps to 4 s
            EXPECT_FLOAT_EQ (pluckAmpDecay (0.02f, 0.0f), 0.01f); // 5 ms clamps to 10 ms
        }

        TEST (SpaceDelay, EighthNoteAtTempoWithTwentyBpmFloor)
        {
            EXPECT_EQ (spaceDelaySamples (120.0, 48000.0), 12000);
            EXPECT_EQ (spaceDelaySamples (20.0, 48000.0), 72000);
            EXPECT_EQ (spaceDelaySamples (5.0, 48000.0), 72000);
            EXPECT_EQ (spaceDelaySamples (0.0, 44100.0), 66150);
            EXPECT_EQ (spaceDelaySamples (std::nan (""), 48000.0), 72000);
            EXPECT_EQ (spaceDelaySamples (999.0, 44100.0), 1324);
        }

        TEST (SpaceHighPass, CoefficientIsOnePoleAt200Hz)
        {
            const double p = spaceHighPassCoefficient (48000.0);
            EXPECT_NEAR (p, 1.0 / (2.0 * pi * 200.0 / 48000.0 + 1.0), 1e-9);
            // Gain at 200 Hz of y = p (y' + x - x') is about -3 dB.
            const std::complex<double> z = std::polar (1.0, 2.0 * pi * 200.0 / 48000.0);
            const double gain = std::abs (p * (1.0 - 1.0 / z) / (1.0 - p / z));
            EXPECT_NEAR (20.0 * std::log10 (gain), -3.0, 0.2);
        }

        // The filter uses a polynomial tangent instead of std::tan. Over the whole cutoff range
        // of every supported sample rate it must be indistinguishable by ear: its response and
        // its output on a swept pluck stay within tiny bounds of the exact version.
        double lowPassMagnitudeDb (double g, double k, double omega)
        {
            const std::complex<double> zi = std::polar (1.0, -omega);
            const auto num = g * g * (1.0 + zi) * (1.0 + zi);
            const auto den = (1.0 + g * k + g * g) + (2.0 * g * g - 2.0) * zi + (1.0 - g * k + g * g) * zi * zi;
            return 20.0 * std::log10 (std::abs (num / den));
        }

        TEST (FastTan, MatchesTangentOverFilterRange)
        {
            double worst = 0.0;
            for (double x = 1e-4; x < 0.49 * pi; x += 1e-4)
                worst = std::max (worst, std::abs (fastTan (x) / std::tan (x) - 1.0));
            EXPECT_LT (worst, 1e-7);
        }

        TEST (FastTan, FilterResponseDeviationIsInaudible)
        {
            double worstDb = 0.0;
            for (const double sr : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
                for (double cutoff = 20.0; cutoff <= 0.49 * sr; cutoff *= 1.05)
                    for (const double k : { 1.0, 1.0 / 6.5 })
                        for (double f = 20.0; f < 0.5 * sr; f *= 1.1)
                        {
                            const double w = 2.0 * pi * f / sr;
                            const double exact = lowPassMagnitudeDb (std::tan (pi * cutoff / sr), k, w);
                            const double fast = lowPassMagnitudeDb (fastTan (pi * cutoff / sr), k, w);
                            worstDb = std::max (worstDb, std::abs (exact - fast));
                        }
            EXPECT_LT (worstDb, 1e-4);
        }

        TEST (FastTan, SweptPluckDiffersByLessThanMinus100Db)
        {
            const double sr = 48000.0;
            TrapezoidalLowPass exactFilter, fastFilter;
            double signal = 0.0, difference = 0.0, phase = 0.0;
            for (int i = 0; i < (int) sr; ++i)
            {
                // A saw through a cutoff falling from the top of the range, like a pluck.
                const double cutoff = std::max (20.0, 0.49 * sr * std::exp (-i / 2000.0));
                const double x = 2.0 * phase - 1.0;
                phase = std::fmod (phase + 110.0 / sr, 1.0);
                const double a = exactFilter.process (x, std::tan (pi * cutoff / sr), 1.0 / 6.5);
                const double b = fastFilter.process (x, fastTan (pi * cutoff / sr), 1.0 / 6.5);
                signal += a * a;
                difference += (a - b) * (a - b);
            }
            EXPECT_LT (10.0 * std::log10 (difference / signal), -100.0);
        }
    }
}
