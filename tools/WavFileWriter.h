#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

namespace zintolo::host
{
    // Streams blocks of audio into a RIFF/WAVE file: 32-bit float or 24-bit integer PCM.
    // Written by hand so the file layout is the same whichever JUCE version builds the host.
    class WavFileWriter
    {
    public:
        enum class Format { float32, pcm24 };

        WavFileWriter (const juce::File& file, double sampleRate, int numChannels, Format format);
        ~WavFileWriter();

        bool openedOk() const noexcept { return stream != nullptr; }

        void write (const juce::AudioBuffer<float>& buffer, int numSamples);

        // Writes the final chunk sizes; returns whether every write succeeded.
        bool finish();

    private:
        void writeHeader();

        std::unique_ptr<juce::FileOutputStream> stream;
        double sampleRate;
        int numChannels;
        Format format;
        std::int64_t framesWritten = 0;
        bool finished = false;
    };
}
