#include "BlockRenderer.h"

#include <algorithm>
#include <iostream>

namespace zintolo::host
{
    BlockRenderer::BlockRenderer (HostedPlugin& pluginIn, const RenderSettings& settingsIn)
        : plugin (pluginIn),
          settings (settingsIn),
          playHead (settingsIn.sampleRate, settingsIn.bpm, settingsIn.startPlaying)
    {
    }

    void BlockRenderer::log (const juce::String& text) const
    {
        if (settings.verbose)
            std::cerr << text << std::endl;
    }

    void BlockRenderer::waitFor (int milliseconds)
    {
        if (milliseconds > 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    void BlockRenderer::paceTo (std::int64_t sample, std::int64_t wallStartMs)
    {
        const auto due = wallStartMs + (std::int64_t) ((double) sample * 1000.0 / settings.sampleRate);

        for (auto now = juce::Time::currentTimeMillis(); now < due; now = juce::Time::currentTimeMillis())
            juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) std::min<std::int64_t> (due - now, 5));
    }

    bool BlockRenderer::applyControlEvent (const TimedEvent& timed, RenderSummary& summary, int& extraSettleMs)
    {
        const auto& e = timed.event;

        switch (e.kind)
        {
            case ScoreEventKind::setParameter:
            {
                juce::String shownAs;
                const auto error = plugin.setParameter (e.parameterId, e.value, shownAs);

                if (error.isNotEmpty())
                {
                    summary.error = "score line " + juce::String (e.line) + ": " + error;
                    return false;
                }

                log ("at " + juce::String (timed.sample) + ": " + e.parameterId + " = " + shownAs);
                return true;
            }

            case ScoreEventKind::transportStart:
            case ScoreEventKind::transportStop:
                playHead.setPlaying (e.kind == ScoreEventKind::transportStart);
                log ("at " + juce::String (timed.sample) + ": transport " + (playHead.isPlaying() ? "start" : "stop"));
                return false;

            case ScoreEventKind::locate:
                playHead.locate (timed.targetSample);
                log ("at " + juce::String (timed.sample) + ": locate " + juce::String (timed.targetSample));
                return false;

            case ScoreEventKind::settle:
                extraSettleMs += e.settleMs;
                return false;

            case ScoreEventKind::noteOn:
            case ScoreEventKind::noteOff:
            case ScoreEventKind::controller:
            case ScoreEventKind::pitchBend:
            case ScoreEventKind::programChange:
            case ScoreEventKind::channelPressure:
                break;
        }

        return false;
    }

    void BlockRenderer::addMidiEvent (const TimedEvent& timed, juce::MidiBuffer& midi, std::int64_t blockStart)
    {
        const auto& e = timed.event;
        juce::MidiMessage m;

        switch (e.kind)
        {
            case ScoreEventKind::noteOn:
                m = e.data2 > 0 ? juce::MidiMessage::noteOn (e.channel, e.data1, (juce::uint8) e.data2)
                                : juce::MidiMessage::noteOff (e.channel, e.data1);
                break;
            case ScoreEventKind::noteOff:         m = juce::MidiMessage::noteOff (e.channel, e.data1, (juce::uint8) e.data2); break;
            case ScoreEventKind::controller:      m = juce::MidiMessage::controllerEvent (e.channel, e.data1, e.data2); break;
            case ScoreEventKind::pitchBend:       m = juce::MidiMessage::pitchWheel (e.channel, e.data1); break;
            case ScoreEventKind::programChange:   m = juce::MidiMessage::programChange (e.channel, e.data1); break;
            case ScoreEventKind::channelPressure: m = juce::MidiMessage::channelPressureChange (e.channel, e.data1); break;

            case ScoreEventKind::setParameter:
            case ScoreEventKind::transportStart:
            case ScoreEventKind::transportStop:
            case ScoreEventKind::locate:
            case ScoreEventKind::settle:
                return;
        }

        midi.addEvent (m, (int) (timed.sample - blockStart));
    }

    RenderSummary BlockRenderer::render (const std::vector<TimedEvent>& events, const AudioSink& audioSink)
    {
        RenderSummary summary;
        auto& instance = plugin.getInstance();

        std::vector<TimedEvent> notes, controls;
        for (const auto& e : events)
            (isMidiEvent (e.event.kind) ? notes : controls).push_back (e);

        const auto channels = std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (std::max (channels, 1), settings.blockSize);
        juce::MidiBuffer midi;

        instance.setPlayHead (settings.withPlayHead ? &playHead : nullptr);
        instance.setNonRealtime (! settings.realtime);
        instance.prepareToPlay (settings.sampleRate, settings.blockSize);
        waitFor (settings.startSettleMs);

        const auto wallStart = juce::Time::currentTimeMillis();
        std::size_t nextNote = 0, nextControl = 0;
        std::int64_t position = 0;

        while (position < settings.lengthSamples)
        {
            // Host actions due now take effect before this block.
            bool changed = false;
            int extraSettleMs = 0;

            while (nextControl < controls.size() && controls[nextControl].sample <= position)
                changed |= applyControlEvent (controls[nextControl++], summary, extraSettleMs);

            if (summary.error.isNotEmpty())
                break;

            waitFor (extraSettleMs);

            // A block ends early at the next host action, so that action lands on its exact sample.
            auto end = std::min (position + settings.blockSize, settings.lengthSamples);
            if (nextControl < controls.size())
                end = std::min (end, std::max (controls[nextControl].sample, position + 1));

            const auto numSamples = (int) (end - position);

            midi.clear();
            while (nextNote < notes.size() && notes[nextNote].sample < end)
            {
                addMidiEvent (notes[nextNote], midi, position);
                changed = true;
                ++nextNote;
            }

            if (settings.realtime)
                paceTo (position, wallStart);

            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
            block.clear();
            instance.processBlock (block, midi);

            for (const auto metadata : midi)
            {
                OutputEvent out;
                out.sample = position + metadata.samplePosition;
                out.block = summary.blocks;
                out.offset = metadata.samplePosition;
                out.message = metadata.getMessage();
                summary.midi.push_back (out);
            }

            for (int ch = 0; ch < std::min (2, block.getNumChannels()); ++ch)
            {
                summary.peak = std::max (summary.peak, block.getMagnitude (ch, 0, numSamples));
                for (int i = 0; i < numSamples; ++i)
                    summary.sumOfSquares += (double) block.getSample (ch, i) * block.getSample (ch, i);
            }

            if (audioSink)
                audioSink (block, numSamples);

            playHead.advance (numSamples);
            position = end;
            summary.samples = position;
            ++summary.blocks;

            // Let the plug-in publish whatever this block asked it to render.
            waitFor (changed ? settings.settleMs : 0);

            if (! changed && ! settings.realtime)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        }

        instance.releaseResources();
        instance.setPlayHead (nullptr);
        return summary;
    }
}
