#pragma once

#include "engine/RenderedPattern.h"
#include "engine/TripleBuffer.h"

namespace zintolo
{
    // One render target (the live pattern shown by the editor, or the fixed-root preview),
    // rendered on the message thread and read by the editor and the MIDI export.
    //
    // Renders must come from one thread at a time (the message thread, or prepareToPlay while
    // the audio thread is idle). Message-thread readers may use published() until the next
    // render on their own thread.
    class PatternBuffers
    {
    public:
        // Writer: a buffer no reader can be using, emptied. Fill it, then publish().
        RenderedPattern& beginWrite() noexcept;
        void publish() noexcept;

        // Writer side view of the last publication (null before the first render).
        const RenderedPattern* publishedForWriter() const noexcept { return buffers.publishedForWriter(); }

        // Message-thread readers.
        const RenderedPattern* published() const noexcept { return publishedForWriter(); }
        int publicationCount() const noexcept { return buffers.publicationCount(); }

        // Another thread's reader: the loop to use until the next call (null before the first
        // render).
        const RenderedPattern* acquireForAudio() noexcept { return buffers.acquireForReader(); }

    private:
        TripleBuffer<RenderedPattern> buffers;
        RenderedPattern* writing = nullptr;
    };
}
