#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace zintolo
{
    // A short list of notes with one velocity each, as other threads see it.
    struct NoteSnapshot
    {
        static constexpr int capacity = 32;

        int count = 0;
        std::array<int, capacity> notes {};
        std::array<std::uint8_t, capacity> velocities {};
    };

    // Hands a NoteSnapshot from the audio thread (the single writer) to any number of readers
    // without locks, using a sequence counter: the writer makes the counter odd, stores the
    // entries and makes it even again; a reader copies the entries and retries when the counter
    // was odd or moved meanwhile. The writer never waits, so the audio thread stays wait-free;
    // a reader only spins for the few hundred nanoseconds a write takes. The entries are
    // relaxed atomics so a torn read is detected rather than undefined.
    class SeqLockedNotes
    {
    public:
        void publish (const NoteSnapshot& s) noexcept
        {
            const auto seq = sequence.load (std::memory_order_relaxed);
            sequence.store (seq + 1, std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_release);

            const int n = s.count < 0 ? 0 : (s.count > NoteSnapshot::capacity ? NoteSnapshot::capacity : s.count);
            count.store (n, std::memory_order_relaxed);

            for (int i = 0; i < n; ++i)
                entries[(size_t) i].store (pack (s.notes[(size_t) i], s.velocities[(size_t) i]), std::memory_order_relaxed);

            sequence.store (seq + 2, std::memory_order_release);
        }

        NoteSnapshot read() const noexcept
        {
            NoteSnapshot s;

            for (int attempt = 0;; ++attempt)
            {
                const auto before = sequence.load (std::memory_order_acquire);

                if ((before & 1u) == 0)
                {
                    const int n = count.load (std::memory_order_relaxed);
                    s.count = n < 0 ? 0 : (n > NoteSnapshot::capacity ? NoteSnapshot::capacity : n);

                    for (int i = 0; i < s.count; ++i)
                    {
                        const auto e = entries[(size_t) i].load (std::memory_order_relaxed);
                        s.notes[(size_t) i] = e & 0xffff;
                        s.velocities[(size_t) i] = (std::uint8_t) ((e >> 16) & 0xff);
                    }

                    std::atomic_thread_fence (std::memory_order_acquire);

                    if (sequence.load (std::memory_order_relaxed) == before)
                        return s;
                }

                if (attempt > 64)
                    std::this_thread::yield();
            }
        }

    private:
        static std::uint32_t pack (int note, std::uint8_t velocity) noexcept
        {
            return ((std::uint32_t) note & 0xffffu) | ((std::uint32_t) velocity << 16);
        }

        std::atomic<std::uint32_t> sequence { 0 };
        std::atomic<int> count { 0 };
        std::array<std::atomic<std::uint32_t>, NoteSnapshot::capacity> entries {};
    };
}
