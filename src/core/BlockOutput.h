#pragma once

#include "engine/ArpPlayer.h"
#include "engine/ChordNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <cstddef>

namespace zintolo
{
    // Everything one block sends, collected on the audio thread and handed to the host's
    // buffer at the end. Both buffers are reserved before playback (reserve runs on the
    // message thread in prepare), so nothing here grows on the audio thread: pass-through
    // events beyond the reserved room are dropped, and a host buffer too small for a busy
    // block gets ours by a swap instead of a copy.
    class BlockOutput
    {
    public:
        // Room for the note-offs that leave after the input has been parsed: every note the
        // arp player can hold pending in both its players plus a full chord. A MidiBuffer event
        // takes 9 bytes for a note-off; 12 leaves margin.
        static constexpr size_t releaseBytes = (size_t) (2 * ArpPlayer::maxPendingOffs + ChordNotes::capacity) * 12;

        BlockOutput() { reserve (0); }

        // Reserves both buffers for a block size (message thread).
        void reserve (int maximumBlockSize);

        // Starts a block with nothing collected.
        void begin() noexcept
        {
            output.clear();
            passThroughBytes = 0;
        }

        juce::MidiBuffer& events() noexcept { return output; }

        // Collects an input event that passes through, unless the block is out of room for it:
        // losing a pass-through event beats allocating here.
        void passThrough (const juce::uint8* data, int numBytes, int sample) noexcept;

        // Hands the block's events to the host's buffer.
        void deliverTo (juce::MidiBuffer& midi) noexcept;

    private:
        juce::MidiBuffer output, spare;
        int passThroughBytes = 0;             // pass-through bytes collected this block
        int passThroughCapacity = 65536;      // at most this many pass-through bytes a block
        const juce::uint8* handedOverStorage = nullptr;   // our buffer's storage, now the host's
    };
}
