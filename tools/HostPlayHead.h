#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace zintolo::host
{
    // The transport the host shows the plug-in: a fixed tempo in 4/4, a sample position that
    // advances only while playing (as in a DAW), and the playing flag.
    class HostPlayHead final : public juce::AudioPlayHead
    {
    public:
        HostPlayHead (double sampleRate, double bpm, bool playing);

        juce::Optional<PositionInfo> getPosition() const override;

        void setPlaying (bool shouldPlay) noexcept       { playing = shouldPlay; }
        void locate (std::int64_t samplePosition) noexcept { position = samplePosition; }

        // Moves the position on by a block that has just been processed.
        void advance (int numSamples) noexcept;

        bool isPlaying() const noexcept                  { return playing; }
        std::int64_t getSamplePosition() const noexcept  { return position; }
        double getBpm() const noexcept                   { return bpm; }

    private:
        double sampleRate;
        double bpm;
        bool playing;
        std::int64_t position = 0;
    };
}
