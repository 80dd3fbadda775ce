#include "WavFileWriter.h"

#include <cmath>

namespace zintolo::host
{
    namespace
    {
        constexpr int formatTagPcm = 1;
        constexpr int formatTagFloat = 3;
        constexpr int headerBytes = 44;
    }

    WavFileWriter::WavFileWriter (const juce::File& file, double sampleRateIn, int numChannelsIn, Format formatIn)
        : sampleRate (sampleRateIn), numChannels (numChannelsIn), format (formatIn)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        stream = std::make_unique<juce::FileOutputStream> (file);

        if (stream->failedToOpen())
            stream.reset();
        else
            writeHeader();
    }

    WavFileWriter::~WavFileWriter()
    {
        finish();
    }

    void WavFileWriter::writeHeader()
    {
        const auto bytesPerSample = format == Format::float32 ? 4 : 3;
        const auto blockAlign = numChannels * bytesPerSample;
        const auto dataBytes = (juce::uint32) (framesWritten * blockAlign);

        stream->setPosition (0);
        stream->write ("RIFF", 4);
        stream->writeInt ((int) (headerBytes - 8 + dataBytes));
        stream->write ("WAVEfmt ", 8);
        stream->writeInt (16);
        stream->writeShort ((short) (format == Format::float32 ? formatTagFloat : formatTagPcm));
        stream->writeShort ((short) numChannels);
        stream->writeInt ((int) sampleRate);
        stream->writeInt ((int) sampleRate * blockAlign);
        stream->writeShort ((short) blockAlign);
        stream->writeShort ((short) (bytesPerSample * 8));
        stream->write ("data", 4);
        stream->writeInt ((int) dataBytes);
    }

    void WavFileWriter::write (const juce::AudioBuffer<float>& buffer, int numSamples)
    {
        if (stream == nullptr || finished)
            return;

        juce::MemoryOutputStream frames;

        for (int i = 0; i < numSamples; ++i)
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto sample = ch < buffer.getNumChannels() ? buffer.getSample (ch, i) : 0.0f;

                if (format == Format::float32)
                {
                    frames.writeFloat (sample);
                }
                else
                {
                    const auto clipped = juce::jlimit (-1.0f, 1.0f, std::isfinite (sample) ? sample : 0.0f);
                    const auto value = (int) std::lround (clipped * 8388607.0f);
                    const char bytes[3] { (char) (value & 0xff), (char) ((value >> 8) & 0xff), (char) ((value >> 16) & 0xff) };
                    frames.write (bytes, 3);
                }
            }
        }

        stream->write (frames.getData(), frames.getDataSize());
        framesWritten += numSamples;
    }

    bool WavFileWriter::finish()
    {
        if (stream == nullptr || finished)
            return stream != nullptr;

        finished = true;
        writeHeader();
        stream->flush();
        const auto ok = stream->getStatus().wasOk();
        stream.reset();
        return ok;
    }
}
