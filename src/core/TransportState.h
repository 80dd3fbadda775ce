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

    // The 16th step of a looping pattern under a sample position: floor (position / samples
    // per 16th) wrapped into 0 .. length - 1. The wrap happens in double precision so that
    // positions far beyond the int range (days of host timeline) still land on the right step.
    inline int patternStepAt (double samplePosition, double samplesPerSixteenthStep, int patternLength) noexcept
    {
        const double length = patternLength < 1 ? 1.0 : (double) patternLength;

        if (! (samplesPerSixteenthStep > 0.0) || ! std::isfinite (samplePosition))
            return 0;

        const double step = std::floor (samplePosition / samplesPerSixteenthStep);

        if (! std::isfinite (step))
            return 0;

        double wrapped = std::fmod (step, length);
        if (wrapped < 0.0)
            wrapped += length;

        return (int) wrapped;
    }
}
