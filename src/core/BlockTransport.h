#pragma once

#include "core/InternalTransport.h"
#include "core/TransportState.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>

namespace zintolo
{
    // The transport each block plays at: the host's play head, or in the standalone app the
    // internal transport, with the tempo made usable and jumps of the play position noticed.
    // update runs on the audio thread once a block, prepare before playback; published() is
    // the last block's view for any other thread.
    class BlockTransport
    {
    public:
        void prepare (double sampleRate) noexcept;

        // Reads the transport for a block of numSamples and advances the internal one. The
        // standalone app plays the internal transport; a plug-in without a play head plays
        // along the internal position as if the host were playing.
        void update (int numSamples, bool standalone, juce::AudioPlayHead* playHead, InternalTransport& internal) noexcept;

        const TransportState& state() const noexcept { return transport; }

        // This block's position is not where the last one ended: a loop (cycle) wrap or a locate.
        bool positionJumped() const noexcept { return jumped; }

        // The transport as the last block saw it (tempo, position, playing), safe on any thread.
        TransportState published() const noexcept;
        double publishedTempo() const noexcept { return publishedBpm.load(); }

    private:
        void publish() noexcept;

        TransportState transport;
        double expectedPosition = 0.0;       // where the next block starts if the host plays on
        bool jumped = false;
        std::atomic<double> publishedSampleRate { 0.0 };
        std::atomic<double> publishedBpm { 120.0 };
        std::atomic<double> publishedPosition { 0.0 };
        std::atomic<bool> publishedPlaying { false };
    };
}
