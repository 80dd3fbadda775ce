#include "PitchAnalysis.h"
#include "SynthRender.h"
#include "support/AllocationCounter.h"

#include "synth/StandalonePluckSound.h"
#include "synth/StandalonePluckVoice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zintolo::test
{
    namespace
    {
        bool sameSamples (const std::vector<float>& a, const std::vector<float>& b)
        {
            return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
        }

        // ---------------------------------------------------------------------------------
        struct PitchCase { int note; double hz; };
        class AuditionPitch : public ::testing::TestWithParam<PitchCase> {};

        // The sub sine sits an octave below the saws and is fed equally to both sides, so the
        // side signal (left minus right) carries the saws alone: its strongest partial is the
        // note's pitch.
        TEST_P (AuditionPitch, SoundsOneOctaveBelowStandardTuning)
        {
            const auto c = GetParam();
            SynthRender r (48000.0, 512);
            r.settings.arpOff = true;       // sustain so the whole window has sound
            r.settings.character = 0.5f;    // some stereo spread, moderate detune
            r.noteOn (0.0, c.note);
            r.renderUntil (1.5);

            const auto side = sideSignal (r.channel (0), r.channel (1));
            const auto sr = (size_t) r.sampleRate;
            const double found = strongestFrequency (side, sr / 2, sr, r.sampleRate, 40.0, 1200.0);
            EXPECT_NEAR (found, c.hz, c.hz * 0.015) << "note " << c.note;
        }

        INSTANTIATE_TEST_SUITE_P (Synth, AuditionPitch, ::testing::Values (
            PitchCase { 69, 220.0 }, PitchCase { 57, 110.0 }, PitchCase { 81, 440.0 }, PitchCase { 64, 164.81 }));

        // ---------------------------------------------------------------------------------
        // With no space the output is the bare voices, sample for sample: no high-pass, echo
        // or reverb leaks in.
        TEST (AuditionSpace, ZeroSpaceIsExactlyTheDrySynth)
        {
            constexpr juce::int64 seed = 99;
            constexpr int block = 256;
            SynthRender r (44100.0, block, seed);
            r.settings.space = 0.0f;
            r.settings.tempo = 97.0;

            // The same voices in a bare synthesiser, reading the same values.
            PluckVoiceParams params;
            params.cutoff = r.settings.cutoff; params.character = r.settings.character;
            params.envAmount = r.settings.envAmount; params.ampDecay = r.settings.ampDecay;
            juce::Synthesiser dry;
            for (int i = 0; i < pluck::voiceCount; ++i)
                dry.addVoice (new StandalonePluckVoice (&params, seed + i));
            dry.addSound (new StandalonePluckSound());
            dry.setCurrentPlaybackSampleRate (44100.0);

            // Let the switch-on fade finish, then play a chord and a melody.
            const double start = 0.1;
            for (int n : { 48, 55, 60, 63, 67 })
                r.noteOn (start, n, 90);
            r.noteOn (start + 0.3, 72);
            r.noteOff (start + 0.5, 72);
            for (int n : { 48, 55, 60, 63, 67 })
                r.noteOff (start + 0.6, n);
            r.renderUntil (1.2);

            // Render the reference over the same blocks and MIDI.
            SynthRender events (44100.0, block);
            std::vector<float> left, right;
            juce::AudioBuffer<float> buffer (2, block);
            const int total = (int) r.channel (0).size();
            for (int pos = 0; pos < total; pos += block)
            {
                juce::MidiBuffer midi;
                auto addIf = [&] (double t, const juce::MidiMessage& m)
                {
                    const int s = events.samplesAt (t);
                    if (s >= pos && s < pos + block)
                        midi.addEvent (m, s - pos);
                };
                for (int n : { 48, 55, 60, 63, 67 })
                {
                    addIf (start, juce::MidiMessage::noteOn (1, n, (juce::uint8) 90));
                    addIf (start + 0.6, juce::MidiMessage::noteOff (1, n));
                }
                addIf (start + 0.3, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100));
                addIf (start + 0.5, juce::MidiMessage::noteOff (1, 72));
                buffer.clear();
                dry.renderNextBlock (buffer, midi, 0, block);
                left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
                right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
            }

            const auto from = (size_t) r.samplesAt (start);
            ASSERT_GT (r.rms (0, start, 0.8), 0.01);
            EXPECT_TRUE (std::equal (r.channel (0).begin() + (long) from, r.channel (0).end(), left.begin() + (long) from));
            EXPECT_TRUE (std::equal (r.channel (1).begin() + (long) from, r.channel (1).end(), right.begin() + (long) from));
        }

        TEST (AuditionSpace, SpaceAddsATailAfterTheNotesEnd)
        {
            SynthRender dry (48000.0, 512), wet (48000.0, 512);
            wet.settings.space = 1.0f;
            for (auto* r : { &dry, &wet })
            {
                r->noteOn (0.1, 60);
                r->noteOff (0.2, 60);
                r->renderUntil (2.0);
            }
            EXPECT_EQ (dry.peak (0, 0.5, 2.0), 0.0);
            EXPECT_GT (wet.rms (0, 0.5, 1.0), 1e-4);
            EXPECT_GT (wet.rms (1, 0.5, 1.0), 1e-4);
        }

        // ---------------------------------------------------------------------------------
        // Arp off: held chords sustain and release over 0.2 s. Arp on: notes decay away even
        // while held, so an arp's long gates never drone.
        TEST (AuditionHold, ArpOffSustainsThenReleasesOverAFifthOfASecond)
        {
            SynthRender r (48000.0, 480);
            r.settings.arpOff = true;
            for (int n : { 60, 63, 67 })
                r.noteOn (0.1, n);
            for (int n : { 60, 63, 67 })
                r.noteOff (2.0, n);
            r.renderUntil (3.0);

            const double early = r.rms (0, 0.1, 0.2);
            const double late = r.rms (0, 1.5, 2.0);
            EXPECT_GT (late, 0.3 * early);   // still sounding after 1.9 s with a 0.15 s decay
            EXPECT_GT (r.peak (0, 2.17, 2.19), 0.0);      // release still running
            EXPECT_EQ (r.peak (0, 2.201, 3.0), 0.0);      // and over after 0.2 s
            EXPECT_EQ (r.synth.soundingVoiceCount(), 0);
        }

        TEST (AuditionHold, ArpOnNotesDecayToSilenceWhileHeld)
        {
            SynthRender r (48000.0, 480);
            r.settings.arpOff = false;
            r.settings.ampDecay = 0.3f;
            for (int n : { 60, 63, 67 })
                r.noteOn (0.1, n);
            r.renderUntil (1.0);

            EXPECT_GT (r.rms (0, 0.1, 0.2), 0.01);
            EXPECT_GT (r.peak (0, 0.35, 0.39), 0.0);
            EXPECT_EQ (r.peak (0, 0.41, 1.0), 0.0);
        }

        // ---------------------------------------------------------------------------------
        // A controller from the modulation lane moves a synth setting exactly as far as the
        // matching parameter would: the two renders are identical.
        struct ControllerCase
        {
            const char* name;
            int number, value;
            AuditionSettings withController, equivalent;
        };

        AuditionSettings withSettings (float cutoff, float character, float envAmount, float decay)
        {
            AuditionSettings s;
            s.enabled = true;
            s.space = 0.0f;
            s.cutoff = cutoff; s.character = character; s.envAmount = envAmount; s.ampDecay = decay;
            return s;
        }

        class AuditionControllers : public ::testing::TestWithParam<ControllerCase> {};

        TEST_P (AuditionControllers, ControllerEqualsParameterMove)
        {
            const auto& c = GetParam();
            SynthRender moved (48000.0, 512, 7), reference (48000.0, 512, 7);
            moved.settings = c.withController;
            reference.settings = c.equivalent;
            moved.controller (0.05, c.number, c.value);
            for (auto* r : { &moved, &reference })
            {
                r->noteOn (0.1, 57);
                r->noteOn (0.1, 64);
                r->noteOff (0.5, 57);
                r->renderUntil (0.8);
            }
            EXPECT_GT (reference.rms (0, 0.1, 0.3), 0.001) << c.name;
            EXPECT_TRUE (sameSamples (moved.channel (0), reference.channel (0))) << c.name;
            EXPECT_TRUE (sameSamples (moved.channel (1), reference.channel (1))) << c.name;
        }

        INSTANTIATE_TEST_SUITE_P (Synth, AuditionControllers, ::testing::Values (
            ControllerCase { "cc74 127: cutoff x4", 74, 127, withSettings (500, 0.3f, 0.4f, 0.15f), withSettings (2000, 0.3f, 0.4f, 0.15f) },
            ControllerCase { "cc74 0: cutoff /4",   74,   0, withSettings (2000, 0.3f, 0.4f, 0.15f), withSettings (500, 0.3f, 0.4f, 0.15f) },
            ControllerCase { "cc75 127: decay x4",  75, 127, withSettings (920, 0.3f, 0.4f, 0.1f),   withSettings (920, 0.3f, 0.4f, 0.4f) },
            ControllerCase { "cc70 127: character", 70, 127, withSettings (920, 0.25f, 0.4f, 0.15f), withSettings (920, 0.75f, 0.4f, 0.15f) },
            ControllerCase { "cc71 0: env amount",  71,   0, withSettings (920, 0.3f, 0.75f, 0.15f), withSettings (920, 0.3f, 0.25f, 0.15f) }));

        TEST (AuditionControllers, CaptureTakesTheFourSynthControllersOnly)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 0), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (3, 70, 127), 1);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 73, 10), 2);   // attack: not followed
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 10), 3);
            midi.addEvent (juce::MidiMessage::noteOn (1, 71, (juce::uint8) 5), 4); // a note 71 is no controller 71
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 127), 5);  // the later value wins

            std::array<float, 4> values { 0.5f, 0.5f, 0.5f, 0.5f };
            captureModulationControllers (midi, values);
            EXPECT_FLOAT_EQ (values[0], 1.0f);   // 74
            EXPECT_FLOAT_EQ (values[1], 0.5f);   // 75
            EXPECT_FLOAT_EQ (values[2], 1.0f);   // 70
            EXPECT_FLOAT_EQ (values[3], 0.5f);   // 71
        }

        // ---------------------------------------------------------------------------------
        TEST (AuditionFade, SwitchingOffFadesOverFiftyMsAndLeavesNoTail)
        {
            SynthRender r (48000.0, 240);
            r.settings.space = 1.0f;
            r.settings.arpOff = true;
            for (int n : { 60, 64, 67, 71 })
                r.noteOn (0.1, n);
            r.renderUntil (1.0);
            ASSERT_GT (r.rms (0, 0.9, 1.0), 0.01);

            r.settings.enabled = false;
            r.renderUntil (1.05);                  // 50 ms at 48 kHz is exactly 10 blocks
            EXPECT_FLOAT_EQ (r.synth.fadeLevel(), 0.0f);
            EXPECT_FALSE (r.synth.needsProcessing (false));
            EXPECT_GT (r.peak (0, 1.0, 1.01), 0.0);           // still fading
            EXPECT_LT (r.peak (0, 1.045, 1.05), 0.01 * r.peak (0, 0.9, 1.0));

            // Back on with the keys still "held" upstream but no new notes: nothing of the old
            // chord, echo or reverb comes back.
            r.renderUntil (1.2);
            r.settings.enabled = true;
            r.renderUntil (3.0);
            EXPECT_EQ (r.peak (0, 1.05, 3.0), 0.0);
            EXPECT_EQ (r.peak (1, 1.05, 3.0), 0.0);
            EXPECT_EQ (r.synth.soundingVoiceCount(), 0);
        }

        TEST (AuditionFade, SwitchingOnFadesInFromSilence)
        {
            SynthRender r (48000.0, 240);
            r.settings.arpOff = true;
            r.noteOn (0.0, 60);
            r.renderUntil (0.2);
            const auto& x = r.channel (0);
            // Rising raised-cosine gain: the first samples are quieter than after the fade.
            EXPECT_LT (r.peak (0, 0.0, 0.005), 0.1 * r.peak (0, 0.1, 0.2));
            EXPECT_EQ (x[0], 0.0f);
            EXPECT_FLOAT_EQ (r.synth.fadeLevel(), 1.0f);
        }

        // ---------------------------------------------------------------------------------
        // Every sample finite and normal (or zero) at the most demanding settings, across the
        // sample rates hosts use, including a long silent tail through echo and reverb.
        class AuditionExtremes : public ::testing::TestWithParam<double> {};

        TEST_P (AuditionExtremes, NoDenormalsNaNOrInfinity)
        {
            const double sr = GetParam();
            SynthRender r (sr, 512);
            r.settings.cutoff = 18000.0f;
            r.settings.character = 1.0f;
            r.settings.envAmount = 1.0f;
            r.settings.ampDecay = 2.0f;
            r.settings.space = 1.0f;
            r.settings.tempo = 20.0;
            r.controller (0.0, 74, 127);
            r.controller (0.0, 71, 127);
            r.controller (0.0, 75, 127);
            for (int i = 0; i < 16; ++i)
                r.noteOn (0.01 * i, i * 8 + 3, 127);
            for (int i = 0; i < 16; ++i)
                r.noteOff (1.0, i * 8 + 3);
            r.at (1.5, juce::MidiMessage::noteOn (1, 127, (juce::uint8) 127));
            r.at (1.5, juce::MidiMessage::noteOn (1, 0, (juce::uint8) 127));
            r.renderUntil (2.0);
            r.settings.tempo = 1000.0;
            r.renderUntil (8.0);

            int bad = 0;
            float loudest = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (const float v : r.channel (ch))
                {
                    const int kind = std::fpclassify (v);
                    bad += (kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL) ? 1 : 0;
                    loudest = std::max (loudest, std::abs (v));
                }
            EXPECT_EQ (bad, 0);
            EXPECT_GT (loudest, 0.01f);
            EXPECT_LT (loudest, 8.0f);
        }

        INSTANTIATE_TEST_SUITE_P (Synth, AuditionExtremes, ::testing::Values (22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0));

        TEST (AuditionRobustness, NonFiniteSettingsDoNotPoisonTheSound)
        {
            SynthRender r (48000.0, 512);
            r.settings.space = 0.5f;
            r.noteOn (0.1, 60);
            r.renderUntil (0.3);
            r.settings.cutoff = std::nanf ("");
            r.settings.character = std::numeric_limits<float>::infinity();
            r.settings.tempo = std::nan ("");
            r.renderUntil (0.6);
            r.settings = AuditionSettings {};
            r.settings.enabled = true;
            r.noteOn (0.7, 64);
            r.renderUntil (1.0);
            for (const float v : r.channel (0))
                ASSERT_TRUE (std::isfinite (v));
            EXPECT_GT (r.rms (0, 0.7, 0.9), 0.001);
        }

        // ---------------------------------------------------------------------------------
        TEST (AuditionLayout, MonoOutputIsTheAverageOfBothSides)
        {
            SynthRender stereo (48000.0, 512, 3, 2), mono (48000.0, 512, 3, 1);
            for (auto* r : { &stereo, &mono })
            {
                r->noteOn (0.1, 60);
                r->noteOn (0.1, 67);
                r->renderUntil (0.5);
            }
            double worst = 0.0;
            for (size_t i = 0; i < mono.channel (0).size(); ++i)
                worst = std::max (worst, std::abs ((double) mono.channel (0)[i]
                                                   - 0.5 * (stereo.channel (0)[i] + stereo.channel (1)[i])));
            EXPECT_GT (mono.rms (0, 0.1, 0.3), 0.001);
            EXPECT_LT (worst, 1e-6);
        }

        // A host that sends a longer block than it announced gets the same sound, and the
        // synth does not grow its buffers on the audio thread to handle it.
        TEST (AuditionLayout, BlocksLongerThanPreparedSoundTheSame)
        {
            SynthRender prepared (48000.0, 1024, 5, 2, 1024), oversized (48000.0, 1024, 5, 2, 100);
            for (auto* r : { &prepared, &oversized })
            {
                r->settings.space = 1.0f;
                r->noteOn (0.1, 60);
                r->noteOff (0.3, 60);
            }
            prepared.renderUntil (1.0);
            oversized.renderUntil (1.0);
            EXPECT_TRUE (sameSamples (prepared.channel (0), oversized.channel (0)));
            EXPECT_TRUE (sameSamples (prepared.channel (1), oversized.channel (1)));

            AuditionSynth synth (5);
            synth.prepare (48000.0, 64);
            juce::AudioBuffer<float> buffer (2, 4096);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            AuditionSettings settings;
            settings.enabled = true;
            settings.space = 1.0f;
            const juce::MidiBuffer none;
            AllocationCounter counting;
            synth.process (buffer, midi, settings);
            synth.process (buffer, none, settings);
            ZINTOLO_EXPECT_NO_ALLOCATIONS (counting.count());
        }

        // ---------------------------------------------------------------------------------
        TEST (AuditionRealtime, NoAllocationsWhileSixteenVoicesPlay)
        {
            AuditionSynth synth (11);
            synth.prepare (48000.0, 512);
            AuditionSettings settings;
            settings.enabled = true;
            settings.space = 1.0f;
            juce::AudioBuffer<float> buffer (2, 512);

            // MIDI built before counting; the block loop only reads it.
            std::vector<juce::MidiBuffer> blocks (64);
            for (int i = 0; i < 16; ++i)
                blocks[0].addEvent (juce::MidiMessage::noteOn (1, 40 + i * 3, (juce::uint8) 100), i);
            blocks[1].addEvent (juce::MidiMessage::controllerEvent (1, 74, 100), 0);
            const juce::uint8 sysex[] = { 0x7d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
            blocks[2].addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 0);
            blocks[2].addEvent (juce::MidiMessage::noteOn (2, 100, (juce::uint8) 90), 3);  // steals a voice
            for (int i = 0; i < 16; ++i)
                blocks[30].addEvent (juce::MidiMessage::noteOff (1, 40 + i * 3), 10);

            int allocations = 0, mostVoices = 0;
            {
                AllocationCounter counting;
                for (auto& midi : blocks)
                {
                    synth.process (buffer, midi, settings);
                    mostVoices = std::max (mostVoices, synth.soundingVoiceCount());
                }
                settings.enabled = false;
                for (int i = 0; i < 8; ++i)
                    synth.process (buffer, blocks[63], settings);
                synth.allNotesOff();
                allocations = (int) counting.count();
            }
            EXPECT_EQ (mostVoices, 16);
            ZINTOLO_EXPECT_NO_ALLOCATIONS (allocations);
        }
    }
}
