#pragma once

#include <gtest/gtest.h>

namespace zintolo::test
{
    // Counts heap allocations made by the calling thread while an instance is alive: every
    // operator new and every malloc, calloc, realloc and aligned allocation. The C family
    // matters because JUCE's containers (MidiBuffer, HeapBlock) grow through realloc, not new.
    // Other threads (JUCE's message thread, the test runner) are not counted.
    class AllocationCounter
    {
    public:
        AllocationCounter();
        ~AllocationCounter();
        AllocationCounter (const AllocationCounter&) = delete;
        AllocationCounter& operator= (const AllocationCounter&) = delete;

        long count() const;

        // True when a sanitizer supplies malloc and operator new: it takes precedence over the
        // hooks in AllocationCounter.cpp, so nothing is ever counted.
        static bool sanitizerOwnsAllocator();

        // True when the hooks are live, proven by counting a real allocation.
        static bool hooksActive();

    private:
        long startCount;
    };
}

// Checks a count taken with AllocationCounter: it must be 0 and the hooks must be live (a dead
// counter would make every such check pass). Under a sanitizer the check is reported as
// skipped instead; the rest of the test still runs. Messages can be streamed as with EXPECT_EQ.
#define ZINTOLO_EXPECT_NO_ALLOCATIONS(count) \
    GTEST_AMBIGUOUS_ELSE_BLOCKER_ \
    if (::zintolo::test::AllocationCounter::sanitizerOwnsAllocator()) \
        GTEST_MESSAGE_AT_ (__FILE__, __LINE__, "allocation check skipped: the sanitizer owns the allocator", \
                           ::testing::TestPartResult::kSkip); \
    else if (! ::zintolo::test::AllocationCounter::hooksActive()) \
        ADD_FAILURE() << "the allocation counter's hooks are not active, so nothing can be counted"; \
    else \
        EXPECT_EQ ((count), 0)
