#include "engine/PatternBuffers.h"

#include <cstddef>

namespace zintolo
{
    RenderedPattern& PatternBuffers::beginWrite() noexcept
    {
        // Sequentially consistent loads: if the audio thread announced a buffer after these
        // loads, its re-check of publishedIndex sees the value read here, so that buffer is
        // the published one and is excluded too.
        const auto p = publishedIndex.load();
        const auto a = audioIndex.load();

        for (int i = 0; i < numBuffers; ++i)
            if (i != p && i != a)
            {
                writeIndex = i;
                break;
            }

        auto& buffer = buffers[(std::size_t) writeIndex];
        buffer.notes.clear();
        buffer.controllers.clear();
        buffer.segments.clear();
        return buffer;
    }

    void PatternBuffers::publish() noexcept
    {
        const auto version = counter.load() + 1;
        buffers[(std::size_t) writeIndex].version = version;
        publishedIndex.store (writeIndex);
        counter.store (version);
    }

    const RenderedPattern* PatternBuffers::publishedForWriter() const noexcept
    {
        const auto p = publishedIndex.load();
        return p < 0 ? nullptr : &buffers[(std::size_t) p];
    }

    const RenderedPattern* PatternBuffers::acquireForAudio() noexcept
    {
        auto index = publishedIndex.load();

        // Announce, then confirm nothing was published in between; a publication during the
        // announcement means the writer may have chosen the announced buffer, so take the
        // newer one. Renders take milliseconds, so this settles at once.
        for (;;)
        {
            audioIndex.store (index);
            const auto again = publishedIndex.load();
            if (again == index)
                break;
            index = again;
        }

        return index < 0 ? nullptr : &buffers[(std::size_t) index];
    }
}
