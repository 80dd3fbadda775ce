#include "HostPlayHead.h"

#include <cmath>

namespace zintolo::host
{
    HostPlayHead::HostPlayHead (double sampleRateIn, double bpmIn, bool playingIn)
        : sampleRate (sampleRateIn), bpm (bpmIn), playing (playingIn)
    {
    }

    juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
    {
        const auto seconds = (double) position / sampleRate;
        const auto ppq = seconds * bpm / 60.0;

        PositionInfo info;
        info.setTimeInSamples (position);
        info.setTimeInSeconds (seconds);
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setBarCount ((juce::int64) std::floor (ppq / 4.0));
        info.setIsPlaying (playing);
        info.setIsRecording (false);
        info.setIsLooping (false);
        return info;
    }

    void HostPlayHead::advance (int numSamples) noexcept
    {
        if (playing)
            position += numSamples;
    }
}
