#pragma once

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

    private:
        long startCount;
    };
}
