#pragma once

#include "HostPlayHead.h"
#include "HostedPlugin.h"
#include "OutputFiles.h"
#include "Score.h"

#include <functional>

namespace zintolo::host
{
    struct RenderSettings
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        double bpm = 120.0;
        bool withPlayHead = true;
        bool startPlaying = true;
        std::int64_t lengthSamples = 0;
        int startSettleMs = 0;    // wall-clock wait after prepareToPlay
        int settleMs = 0;         // wall-clock wait after a block that carried notes or parameter changes
        bool realtime = false;    // pace blocks at the speed of the audio
        bool verbose = false;     // log host actions to stderr
    };

    struct RenderSummary
    {
        std::vector<OutputEvent> midi;
        int blocks = 0;
        std::int64_t samples = 0;
        float peak = 0.0f;
        double sumOfSquares = 0.0;
        juce::String error;       // a score "set" that failed
    };

    // Plays a resolved score into the hosted plug-in block by block against the host play head,
    // collecting the plug-in's MIDI output and passing each block of audio to a sink.
    //
    // Blocks follow each other as fast as the plug-in processes them, as in an offline bounce:
    // whatever the plug-in does must not depend on wall-clock time passing between blocks. Its
    // timers run on a message thread of its own (JUCE's VST3 wrapper on Linux starts one when
    // the host offers no run loop); `settleMs` waits that long after every block that changed
    // the held notes or a parameter, to check behaviour when that thread does get to run.
    class BlockRenderer
    {
    public:
        using AudioSink = std::function<void (const juce::AudioBuffer<float>&, int numSamples)>;

        BlockRenderer (HostedPlugin& plugin, const RenderSettings& settings);

        RenderSummary render (const std::vector<TimedEvent>& events, const AudioSink& audioSink);

    private:
        bool applyControlEvent (const TimedEvent& event, RenderSummary& summary, int& extraSettleMs);
        void addMidiEvent (const TimedEvent& event, juce::MidiBuffer& midi, std::int64_t blockStart);
        void waitFor (int milliseconds);
        void paceTo (std::int64_t sample, std::int64_t wallStartMs);
        void log (const juce::String& text) const;

        HostedPlugin& plugin;
        RenderSettings settings;
        HostPlayHead playHead;
    };
}
