#pragma once

#include <atomic>

namespace zintolo
{
    // The clock the plug-in keeps itself: the standalone app's Play switch and tempo, and a play
    // position that advances with every block. The standalone app plays from it; a plug-in
    // falls back to it when its host gives no play head.
    //
    // Threads: the message thread switches play and sets the tempo; the audio thread reads the
    // position with blockStart and moves it on.
    class InternalTransport
    {
    public:
        // Message thread.
        void setPlaying (bool shouldPlay) noexcept  { playing.store (shouldPlay); }
        bool isPlaying() const noexcept             { return playing.load (std::memory_order_relaxed); }
        void setBpm (double bpm) noexcept           { tempo.store (bpm); }
        double getBpm() const noexcept              { return tempo.load (std::memory_order_relaxed); }

        // Audio thread, or while it is stopped.
        void reset() noexcept
        {
            position = 0.0;
            wasPlaying = false;
        }

        // The position of the block about to play; a fresh start of play starts from 0.
        double blockStart() noexcept
        {
            const bool now = isPlaying();
            if (now && ! wasPlaying)
                position = 0.0;
            wasPlaying = now;
            return position;
        }

        // The position where a block starts when nothing restarts it.
        double currentPosition() const noexcept { return position; }

        void advance (int numSamples) noexcept { position += numSamples; }

    private:
        std::atomic<bool> playing { false };
        std::atomic<double> tempo { 120.0 };
        double position = 0.0;
        bool wasPlaying = false;
    };
}
