// The audition synth inside the processor: it plays the processor's own outgoing notes into
// the audio output when switched on, stays silent when off, and allocates nothing while busy.

#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zintolo::test
{
    namespace
    {
        struct PlayingHead : juce::AudioPlayHead
        {
            juce::int64 position = 0;
            juce::Optional<PositionInfo> getPosition() const override
            {
                PositionInfo info;
                info.setBpm (120.0);
                info.setTimeInSamples (position);
                info.setIsPlaying (true);
                return info;
            }
        };

        // A processor in chord mode (arp off), driven block by block.
        class SynthInProcessor : public ::testing::Test
        {
        protected:
            static constexpr int block = 512;

            void SetUp() override
            {
                processor = std::make_unique<ZintoloAudioProcessor>();
                processor->setPlayHead (&head);
                processor->prepareToPlay (48000.0, block);
                set (ids::arpEnabled, 0.0f);
                set (ids::synthSpace, 0.0f);
                audio.setSize (2, block);
                midi.ensureSize (1 << 16);
            }

            void set (const char* id, float value)
            {
                auto* p = processor->getValueTreeState().getParameter (id);
                ASSERT_NE (p, nullptr) << id;
                p->setValueNotifyingHost (p->convertTo0to1 (value));
            }

            // Runs one block with the given input; returns its peak level and counts allocations.
            float run (const juce::MidiBuffer& input = {})
            {
                midi.clear();
                midi.addEvents (input, 0, -1, 0);
                {
                    AllocationCounter counting;
                    processor->processBlock (audio, midi);
                    allocations += counting.count();
                }
                head.position += block;
                return std::max (audio.getMagnitude (0, 0, block), audio.getMagnitude (1, 0, block));
            }

            float runFor (int blocks)
            {
                float peak = 0.0f;
                for (int i = 0; i < blocks; ++i)
                    peak = std::max (peak, run());
                return peak;
            }

            static juce::MidiBuffer keys (std::initializer_list<int> notes, bool down)
            {
                juce::MidiBuffer m;
                for (int n : notes)
                    m.addEvent (down ? juce::MidiMessage::noteOn (1, n, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, n), 0);
                return m;
            }

            PlayingHead head;
            std::unique_ptr<ZintoloAudioProcessor> processor;
            juce::AudioBuffer<float> audio;
            juce::MidiBuffer midi;
            long allocations = 0;
        };

        TEST_F (SynthInProcessor, SoundsTheChordWhenOnAndNothingWhenOff)
        {
            set (ids::synthEnabled, 0.0f);
            run (keys ({ 60 }, true));
            EXPECT_EQ (runFor (20), 0.0f);
            run (keys ({ 60 }, false));

            set (ids::synthEnabled, 1.0f);
            run (keys ({ 62 }, true));
            EXPECT_GT (runFor (20), 0.01f);

            // The synth sounds even with the MIDI output switched off.
            set (ids::midiChannel, 0.0f);
            EXPECT_GT (runFor (5), 0.01f);

            // Released with the arp off: gone after the 0.2 s release.
            run (keys ({ 62 }, false));
            runFor (20);
            EXPECT_EQ (runFor (5), 0.0f);
        }

        TEST_F (SynthInProcessor, SwitchingOffFadesOutAndPanicStopsAtOnce)
        {
            set (ids::synthEnabled, 1.0f);
            set (ids::synthSpace, 1.0f);
            run (keys ({ 60 }, true));
            runFor (20);

            set (ids::synthEnabled, 0.0f);
            EXPECT_GT (run(), 0.0f);      // the first block of the 50 ms fade still sounds
            runFor (5);                   // 2400 samples fade out within five blocks
            EXPECT_EQ (runFor (40), 0.0f);

            // Back on while the key is still held: no old note or echo returns.
            set (ids::synthEnabled, 1.0f);
            EXPECT_EQ (runFor (40), 0.0f);

            // A new chord sounds; a panic stops the voices in the same block.
            run (keys ({ 60 }, false));
            run (keys ({ 64 }, true));
            EXPECT_GT (runFor (10), 0.01f);
            set (ids::synthSpace, 0.0f);
            processor->panicRequested.store (true);
            run();
            EXPECT_EQ (runFor (5), 0.0f);
        }

        // Each block a new lowest key changes the chord; the previous chords keep releasing,
        // so within a few blocks every one of the 16 voices is busy and voices get stolen.
        TEST_F (SynthInProcessor, ProcessBlockAllocatesNothingWhileSixteenVoicesPlay)
        {
            set (ids::synthEnabled, 1.0f);
            set (ids::synthSpace, 1.0f);
            set (ids::arpChordType, 9.0f);   // "11th": six notes per chord
            runFor (10);

            float loudest = 0.0f;
            allocations = 0;
            for (int key = 84; key > 48; --key)
                loudest = std::max (loudest, run (keys ({ key }, true)));
            set (ids::synthEnabled, 0.0f);
            runFor (10);

            EXPECT_GT (loudest, 0.01f);
            ZINTOLO_EXPECT_NO_ALLOCATIONS (allocations);
        }
    }
}
