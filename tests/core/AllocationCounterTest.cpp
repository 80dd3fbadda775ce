#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdlib>
#include <memory>
#include <thread>

using zintolo::test::AllocationCounter;

// The real-time tests are only as good as this counter: it must see every way JUCE and the
// standard library reach the heap, and nothing from other threads. Where a sanitizer owns the
// allocator the counter is blind, and saying so beats passing.
TEST (AllocationCounter, HooksAreLive)
{
    if (AllocationCounter::sanitizerOwnsAllocator())
        GTEST_SKIP() << "the sanitizer's allocator replaces the counting hooks";

    ASSERT_TRUE (AllocationCounter::hooksActive()) << "no allocation was counted: every no-allocation test would pass blind";
}

TEST (AllocationCounter, SeesNewMallocAndContainerGrowthOnThisThreadOnly)
{
    if (AllocationCounter::sanitizerOwnsAllocator())
        GTEST_SKIP() << "the sanitizer's allocator replaces the counting hooks";

    {
        AllocationCounter counter;
        auto p = std::make_unique<int> (3);
        EXPECT_EQ (counter.count(), 1);
    }
    {
        AllocationCounter counter;
        void* p = std::malloc (64);
        p = std::realloc (p, 4096);
        std::free (p);
        EXPECT_EQ (counter.count(), 2);
    }
    {
        juce::MidiBuffer midi;
        AllocationCounter counter;
        for (int i = 0; i < 100; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);
        EXPECT_GT (counter.count(), 0) << "MidiBuffer grows through realloc";
    }
    {
        AllocationCounter counter;
        std::thread other ([] { auto p = std::make_unique<double> (1.0); });
        const auto beforeJoin = counter.count();
        other.join();
        EXPECT_LE (counter.count(), beforeJoin + 0) << "the other thread's allocation is not ours";
    }
    {
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        AllocationCounter counter;
        for (int i = 0; i < 100; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        EXPECT_EQ (counter.count(), 0) << "a reserved buffer is reused";
    }
}
