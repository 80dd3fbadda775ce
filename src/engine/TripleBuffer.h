#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace zintolo
{
    // Hands the latest value of T from one writer thread to one reader thread without either of
    // them ever waiting or allocating.
    //
    // Why three buffers: with two, a write rewrites the buffer published one write earlier, and
    // two writes in quick succession could rewrite the very value the reader is still using.
    // Here the reader announces the buffer it uses (readerIndex) and checks that it is still the
    // published one; the writer picks a buffer that is neither published nor announced. With one
    // writer, a buffer the reader may use is therefore never rewritten.
    //
    // The buffer the reader acquired is its own until its next acquire: it may even change it
    // in place, since the writer never touches a buffer that is announced or published.
    template <typename T>
    class TripleBuffer
    {
    public:
        static constexpr int numBuffers = 3;

        TripleBuffer() = default;
        TripleBuffer (const TripleBuffer&) = delete;
        TripleBuffer& operator= (const TripleBuffer&) = delete;

        // Writer: a buffer no reader can be using. Fill it, then publish().
        T& beginWrite() noexcept
        {
            // Sequentially consistent loads: if the reader announced a buffer after these loads,
            // its re-check of publishedIndex sees the value read here, so that buffer is the
            // published one and is excluded too.
            const auto p = publishedIndex.load();
            const auto a = readerIndex.load();

            for (int i = 0; i < numBuffers; ++i)
                if (i != p && i != a)
                {
                    writeIndex = i;
                    break;
                }

            return buffers[(std::size_t) writeIndex];
        }

        // Returns the new publication count.
        int publish() noexcept
        {
            const auto version = counter.load() + 1;
            publishedIndex.store (writeIndex);
            counter.store (version);
            return version;
        }

        // Writer side view of the last publication (null before the first).
        const T* publishedForWriter() const noexcept
        {
            const auto p = publishedIndex.load();
            return p < 0 ? nullptr : &buffers[(std::size_t) p];
        }

        int publicationCount() const noexcept { return counter.load(); }

        // Reader: the latest value (null before the first publication), reserved until the next
        // call.
        T* acquireForReader() noexcept
        {
            auto index = publishedIndex.load();

            // Announce, then confirm nothing was published in between; a publication during the
            // announcement means the writer may have chosen the announced buffer, so take the
            // newer one. Writes take far longer than this check, so it settles at once.
            for (;;)
            {
                readerIndex.store (index);
                const auto again = publishedIndex.load();
                if (again == index)
                    break;
                index = again;
            }

            return index < 0 ? nullptr : &buffers[(std::size_t) index];
        }

        // Direct access to every buffer, for reserving memory before either thread runs.
        std::array<T, numBuffers>& allBuffers() noexcept { return buffers; }

    private:
        std::array<T, numBuffers> buffers {};
        std::atomic<int> publishedIndex { -1 };
        std::atomic<int> readerIndex { -1 };
        std::atomic<int> counter { 0 };
        int writeIndex = 0;
    };
}
