// The audition synth heard through the real Zintolo.vst3, loaded by the headless host: the
// rendered audio output is analysed the way a listener would judge it.

#include "synth/PitchAnalysis.h"
#include "support/HostRunner.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zintolo::test
{
    namespace
    {
        constexpr double sampleRate = 48000.0;

        struct Take
        {
            int exitCode = -1;
            juce::String output;
            std::vector<float> left, right;

            int at (double seconds) const { return (int) std::lround (seconds * sampleRate); }

            double rms (const std::vector<float>& x, double from, double to) const
            {
                double sum = 0.0;
                const int a = at (from), b = std::min (at (to), (int) x.size());
                for (int i = a; i < b; ++i)
                    sum += (double) x[(size_t) i] * x[(size_t) i];
                return b > a ? std::sqrt (sum / (b - a)) : 0.0;
            }

            double peak (double from, double to) const
            {
                double p = 0.0;
                for (int i = at (from); i < std::min (at (to), (int) left.size()); ++i)
                    p = std::max ({ p, (double) std::abs (left[(size_t) i]), (double) std::abs (right[(size_t) i]) });
                return p;
            }

            // Share of high partials: RMS of the second difference (a gain rising with the
            // square of frequency) over the plain RMS.
            double brightness (double from, double to) const
            {
                std::vector<float> diff (left.size(), 0.0f);
                for (size_t i = 2; i < left.size(); ++i)
                    diff[i] = left[i] - 2.0f * left[i - 1] + left[i - 2];
                return rms (diff, from, to) / rms (left, from, to);
            }
        };

        class SynthThroughBundle : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                if (! builtHostProgram().existsAsFile() || ! builtPluginBundle().exists())
                    GTEST_SKIP() << "zintolo-host or Zintolo.vst3 not built";
            }

            // Chord mode with the synth on and no space unless the caller sets otherwise.
            Take render (const juce::StringArray& extra)
            {
                HostRunner host (builtHostProgram(), builtPluginBundle());
                const auto wav = host.file ("take.wav");
                juce::StringArray args { "--set", "arpenabled=0", "--set", "synthenabled=On", "--set", "synthspace=0%",
                                         "--sample-rate", "48000", "--block", "512", "--bpm", "120",
                                         "--settle-ms", "20", "--wav", wav.getFullPathName(), "--wav-float", "--quiet" };
                args.addArray (extra);
                const auto run = host.run (args);

                Take take;
                take.exitCode = run.exitCode;
                take.output = run.output;
                juce::WavAudioFormat format;
                std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));
                if (reader == nullptr)
                    return take;
                juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
                reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
                take.left.assign (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
                take.right.assign (audio.getReadPointer (1), audio.getReadPointer (1) + audio.getNumSamples());
                return take;
            }
        };

        // The sub sine is the same on both sides, so left minus right holds the saws alone.
        TEST_F (SynthThroughBundle, Note69SoundsAt220Hz)
        {
            const auto take = render ({ "--set", "root=Off", "--set", "arpchordtype=Root", "--set", "synthcharacter=30%",
                                        "--hold", "69", "--length", "1.5s" });
            ASSERT_EQ (take.exitCode, 0) << take.output;
            ASSERT_GE (take.left.size(), (size_t) take.at (1.5));

            const auto side = sideSignal (take.left, take.right);
            EXPECT_NEAR (strongestFrequency (side, (size_t) take.at (0.5), (size_t) take.at (1.0), sampleRate, 40.0, 1200.0),
                         220.0, 3.3);
        }

        // Controller 74 from the lane (here passed through from the input) moves the cutoff
        // two octaves: at 127 a 500 Hz cutoff sounds like 2000 Hz, at 0 2000 Hz like 500 Hz.
        // Every plug-in instance starts its oscillators at other random phases, so equal
        // settings measure equal within some tens of percent, while the two cutoffs differ
        // about sevenfold.
        TEST_F (SynthThroughBundle, Controller74MovesTheCutoffTwoOctaves)
        {
            auto take = [this] (const char* cutoff, const char* controller)
            {
                juce::StringArray args { "--set", juce::String ("synthcutoff=") + cutoff, "--set", "synthenvamt=0%",
                                         "--set", "synthcharacter=0%", "--hold", "C3,Eb3,G3", "--length", "2s" };
                if (controller != nullptr)
                    args.addArray ({ "--event", juce::String ("at 0 cc 74 ") + controller });
                auto t = render (args);
                EXPECT_EQ (t.exitCode, 0) << t.output;
                return t.left.size() >= (size_t) t.at (2.0) ? t.brightness (0.2, 2.0) : 0.0;
            };

            const double raised = take ("500", "127"), high = take ("2000", nullptr);
            const double lowered = take ("2000", "0"), low = take ("500", nullptr);
            EXPECT_GT (high, 4.0 * low);
            EXPECT_NEAR (raised / high, 1.0, 0.4);
            EXPECT_NEAR (lowered / low, 1.0, 0.4);
        }

        TEST_F (SynthThroughBundle, ArpOffChordSustainsThenReleasesInAFifthOfASecond)
        {
            // The key goes up at 2 s, inside the block that starts at sample 95744.
            const auto take = render ({ "--event", "at 0 on C4,Eb4,G4", "--event", "at 2s off C4,Eb4,G4", "--length", "3s" });
            ASSERT_EQ (take.exitCode, 0) << take.output;
            ASSERT_GE (take.left.size(), (size_t) take.at (3.0));

            EXPECT_GT (take.rms (take.left, 1.5, 1.99), 0.3 * take.rms (take.left, 0.02, 0.2));
            EXPECT_GT (take.peak (2.14, 2.19), 0.0);
            EXPECT_EQ (take.peak (2.2, 3.0), 0.0);
        }

        TEST_F (SynthThroughBundle, ArpOnNotesDecayToSilenceWhileHeld)
        {
            // Whole-note steps with full gate: each note is held for two seconds.
            const auto take = render ({ "--set", "arpenabled=1", "--set", "arprate=1/1", "--set", "arpgate=100%",
                                        "--hold", "C4", "--length", "1.9s" });
            ASSERT_EQ (take.exitCode, 0) << take.output;
            ASSERT_GE (take.left.size(), (size_t) take.at (1.9));

            EXPECT_GT (take.peak (0.0, 0.3), 0.01);
            EXPECT_EQ (take.peak (0.6, 1.9), 0.0);
        }

        TEST_F (SynthThroughBundle, SwitchingOffLeavesNoTail)
        {
            const auto take = render ({ "--set", "synthspace=100%", "--hold", "C4,E4,G4",
                                        "--event", "at 1s set synthenabled Off", "--event", "at 2s set synthenabled On",
                                        "--length", "3s" });
            ASSERT_EQ (take.exitCode, 0) << take.output;
            ASSERT_GE (take.left.size(), (size_t) take.at (3.0));

            EXPECT_GT (take.peak (0.9, 1.0), 0.01);
            EXPECT_GT (take.peak (1.0, 1.01), 0.0);      // the 50 ms fade
            EXPECT_EQ (take.peak (1.06, 3.0), 0.0);      // then nothing, also after switching on again
        }
    }
}
