#pragma once

#include <cmath>

namespace zintolo
{
    // The transport as the current audio block sees it. A bar always counts four quarter notes
    // and sixteen 16th steps, whatever time signature the host reports, and the 16th grid is
    // counted from sample 0 of the host's timeline, not from its bar lines.
    struct TransportState
    {
        double sampleRate = 0.0;
        double bpm = 120.0;
        double samplePosition = 0.0;
        bool playing = false;
        double samplesPerBeat = 0.0;
        double samplesPerBar = 0.0;
    };

    inline constexpr int sixteenthsPerBar = 16;

    inline TransportState makeTransportState (double sampleRate, double bpm, double samplePosition, bool playing) noexcept
    {
        TransportState t;
        t.sampleRate = sampleRate;
        t.bpm = bpm;
        t.samplePosition = samplePosition;
        t.playing = playing;
        t.samplesPerBeat = bpm > 0.0 ? sampleRate * 60.0 / bpm : 0.0;
        t.samplesPerBar = 4.0 * t.samplesPerBeat;
        return t;
    }

    // Samples per 16th step; 0 when the transport has no usable tempo, which makes every
    // player skip the block.
    inline double samplesPerSixteenth (const TransportState& t) noexcept
    {
        return t.samplesPerBar > 0.0 ? t.samplesPerBar / sixteenthsPerBar : 0.0;
    }
}
