#include "synth/PluckSynthesiser.h"
#include "synth/StandalonePluckSound.h"
#include "synth/StandalonePluckVoice.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace zintolo::test
{
    namespace
    {
        template <typename Synth>
        void addPluckVoices (Synth& synth)
        {
            for (int i = 0; i < 16; ++i)
                synth.addVoice (new StandalonePluckVoice (nullptr, i));
            synth.addSound (new StandalonePluckSound());
            synth.setCurrentPlaybackSampleRate (48000.0);
        }

        std::vector<int> notesByVoice (const juce::Synthesiser& synth)
        {
            std::vector<int> notes;
            for (int i = 0; i < synth.getNumVoices(); ++i)
                notes.push_back (synth.getVoice (i)->getCurrentlyPlayingNote());
            return notes;
        }

        // The allocation-free stealing must pick the very voices JUCE's own rules pick, through
        // held, released, sustained and repeated notes with every voice busy.
        TEST (PluckSynthesiser, StealsTheSameVoicesAsJuce)
        {
            juce::Synthesiser reference;
            PluckSynthesiser pluck;
            addPluckVoices (reference);
            addPluckVoices (pluck);

            juce::Random random (2024);
            for (int step = 0; step < 4000; ++step)
            {
                const int kind = random.nextInt (10);
                const int note = 30 + random.nextInt (40);
                for (juce::Synthesiser* s : { &reference, static_cast<juce::Synthesiser*> (&pluck) })
                {
                    if (kind < 6)
                        s->noteOn (1, note, 0.8f);
                    else if (kind < 9)
                        s->noteOff (1, note, 0.0f, true);
                    else
                        s->handleSustainPedal (1, note % 2 == 0);
                }
                ASSERT_EQ (notesByVoice (reference), notesByVoice (pluck)) << "step " << step;
            }
        }

        TEST (PluckSynthesiser, StealingDoesNotAllocate)
        {
            PluckSynthesiser synth;
            addPluckVoices (synth);
            for (int n = 0; n < 16; ++n)
                synth.noteOn (1, 40 + n, 0.8f);

            AllocationCounter counting;
            for (int n = 0; n < 64; ++n)
                synth.noteOn (1, 60 + n, 0.8f);
            ZINTOLO_EXPECT_NO_ALLOCATIONS (counting.count());
        }
    }
}
