#pragma once

#include "engine/RenderedPattern.h"

#include <array>
#include <atomic>

namespace zintolo
{
    // One render target (the live pattern or the fixed-root preview) shared between the
    // message thread, which renders, and the audio thread, which plays.
    //
    // Why three buffers: with two, a render rewrites the buffer published one render earlier,
    // and two renders in quick succession could rewrite the very loop an audio block is still
    // playing. Here the audio thread announces the buffer it plays (audioIndex) at the start of
    // every block and checks that it is still the published one; the writer picks a buffer
    // that is neither published nor announced. With one writer, a buffer the audio thread may
    // read is therefore never rewritten, and nobody ever waits for anybody.
    //
    // Renders must come from one thread at a time (the message thread, or prepareToPlay while
    // the audio thread is idle). Message-thread readers (roll view, MIDI export) may use
    // published() until the next render on their own thread.
    class PatternBuffers
    {
    public:
        static constexpr int numBuffers = 3;

        PatternBuffers() = default;
        PatternBuffers (const PatternBuffers&) = delete;
        PatternBuffers& operator= (const PatternBuffers&) = delete;

        // Writer: a buffer no reader can be using. Fill it, then publish().
        RenderedPattern& beginWrite() noexcept;
        void publish() noexcept;

        // Writer side view of the last publication (null before the first render).
        const RenderedPattern* publishedForWriter() const noexcept;

        // Message-thread readers.
        const RenderedPattern* published() const noexcept { return publishedForWriter(); }
        int publicationCount() const noexcept { return counter.load(); }

        // Audio thread, once per block: the loop to play for the whole block (null before the
        // first render). The buffer stays reserved until the next call.
        const RenderedPattern* acquireForAudio() noexcept;

    private:
        std::array<RenderedPattern, numBuffers> buffers;
        std::atomic<int> publishedIndex { -1 };
        std::atomic<int> audioIndex { -1 };
        std::atomic<int> counter { 0 };
        int writeIndex = 0;
    };
}
