#include "core/BlockOutput.h"

#include <algorithm>

namespace zintolo
{
    namespace
    {
        // Room for one block's pass-through events (controllers, pitch bend, sysex).
        constexpr int passThroughBytesPerSample = 8;
        constexpr int minPassThroughBytes = 65536;
    }

    void BlockOutput::reserve (int maximumBlockSize)
    {
        passThroughCapacity = std::max (maximumBlockSize * passThroughBytesPerSample, minPassThroughBytes);
        const auto capacity = (size_t) passThroughCapacity + releaseBytes;
        output.ensureSize (capacity);
        spare.ensureSize (capacity);
    }

    void BlockOutput::passThrough (const juce::uint8* data, int numBytes, int sample) noexcept
    {
        if (passThroughBytes + numBytes + 8 <= passThroughCapacity)
        {
            passThroughBytes += numBytes + 8;
            output.addEvent (data, numBytes, sample);
        }
    }

    // The host buffer's capacity cannot be asked, only inferred: it holds at least the input it
    // came with, and a buffer we handed over earlier is as large as ours. When the events may
    // not fit, the host gets our reserved buffer by a swap. Hosts that reuse their buffer
    // (JUCE's VST3 wrapper reserves 2,048 bytes and keeps it) then keep ours for good.
    void BlockOutput::deliverTo (juce::MidiBuffer& midi) noexcept
    {
        const auto* storage = midi.data.begin();
        const bool fits = output.data.size() <= midi.data.size()
                          || (storage != nullptr && storage == handedOverStorage);

        if (fits)
        {
            midi.clear();
            midi.addEvents (output, 0, -1, 0);
            return;
        }

        midi.swapWith (output);
        handedOverStorage = midi.data.begin();
        output.swapWith (spare);   // the reserved spare collects the next block
    }
}
