#include "engine/PatternBuffers.h"

namespace zintolo
{
    RenderedPattern& PatternBuffers::beginWrite() noexcept
    {
        auto& buffer = buffers.beginWrite();
        buffer.notes.clear();
        buffer.controllers.clear();
        buffer.segments.clear();
        writing = &buffer;
        return buffer;
    }

    void PatternBuffers::publish() noexcept
    {
        // The version is stamped before the buffer becomes visible.
        if (writing != nullptr)
            writing->version = buffers.publicationCount() + 1;

        buffers.publish();
        writing = nullptr;
    }
}
