#include "core/BlockTransport.h"

#include <cmath>

namespace zintolo
{
    namespace
    {
        constexpr double defaultTempo = 120.0;

        // No host offers tempos outside this range. Beyond it a 16th would shrink to a fraction
        // of a sample (a block would then hold millions of loop passes) or grow past what the
        // position arithmetic can hold.
        constexpr double minTempo = 1.0, maxTempo = 1000.0;

        // A tempo the arithmetic can divide by: the given one when it is a positive number, else
        // the fallback, else 120; limited to the range above.
        double usableTempo (double tempo, double fallback) noexcept
        {
            if (std::isfinite (tempo) && tempo > 0.0)
                return juce::jlimit (minTempo, maxTempo, tempo);
            return std::isfinite (fallback) && fallback > 0.0 ? juce::jlimit (minTempo, maxTempo, fallback) : defaultTempo;
        }
    }

    void BlockTransport::prepare (double sampleRate) noexcept
    {
        transport = makeTransportState (sampleRate, defaultTempo, 0.0, false);
        publishedSampleRate.store (transport.sampleRate);
        publishedBpm.store (transport.bpm);
        publishedPosition.store (transport.samplePosition);
        publishedPlaying.store (false);
        expectedPosition = 0.0;
        jumped = false;
    }

    void BlockTransport::update (int numSamples, bool standalone, juce::AudioPlayHead* playHead, InternalTransport& internal) noexcept
    {
        const double fallbackTempo = internal.getBpm();
        double tempo = fallbackTempo;
        double position = internal.currentPosition();
        bool playing = true;

        if (standalone)
        {
            playing = internal.isPlaying();
            position = internal.blockStart();
        }
        else if (playHead != nullptr)
        {
            if (const auto info = playHead->getPosition())
            {
                if (const auto bpm = info->getBpm())
                    tempo = *bpm;

                if (const auto samples = info->getTimeInSamples())
                    position = (double) *samples;

                playing = info->getIsPlaying();
            }
        }

        if (! std::isfinite (position))
            position = internal.currentPosition();

        // Going back at all counts as a jump, going forward only beyond a block, so hosts that
        // round their positions a little do not cut notes.
        jumped = transport.playing && playing
                 && (position < expectedPosition - 0.5 || position > expectedPosition + (double) numSamples);
        expectedPosition = position + numSamples;

        transport = makeTransportState (transport.sampleRate, usableTempo (tempo, fallbackTempo), position, playing);
        publish();
        internal.advance (numSamples);
    }

    void BlockTransport::publish() noexcept
    {
        publishedSampleRate.store (transport.sampleRate, std::memory_order_relaxed);
        publishedBpm.store (transport.bpm, std::memory_order_relaxed);
        publishedPosition.store (transport.samplePosition, std::memory_order_relaxed);
        publishedPlaying.store (transport.playing, std::memory_order_relaxed);
    }

    TransportState BlockTransport::published() const noexcept
    {
        return makeTransportState (publishedSampleRate.load(), publishedBpm.load(),
                                   publishedPosition.load(), publishedPlaying.load());
    }
}
