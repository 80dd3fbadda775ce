// zintolo-host: a headless VST3 host for the Zintolo plug-in. It loads the built bundle through
// JUCE's VST3 hosting, reports its parameters, restores and saves state, plays a score of notes
// and host actions against its own play head, and writes the plug-in's MIDI output as a
// Standard MIDI File and a readable list, and its audio as a .wav file.

#include "BlockRenderer.h"
#include "HostOptions.h"
#include "HostedPlugin.h"
#include "OutputFiles.h"
#include "ParameterText.h"
#include "WavFileWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

using namespace zintolo::host;

namespace
{
    constexpr int programWaitMs = 10000;

    int fail (int code, const juce::String& message)
    {
        std::cerr << "zintolo-host: " << message << std::endl;
        return code;
    }

    juce::File resolvePath (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    juce::File findBundle (const juce::String& given)
    {
        if (given.isNotEmpty())
            return resolvePath (given);

        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ZINTOLO_VST3", {});
        if (fromEnvironment.isNotEmpty())
            return resolvePath (fromEnvironment);

        // In the build tree, build/tools/zintolo-host sits beside build/Zintolo_artefacts/<config>/VST3/Zintolo.vst3.
        const auto buildDir = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                  .getParentDirectory().getParentDirectory();

        for (auto config : { "Release", "RelWithDebInfo", "Debug", "MinSizeRel", "" })
        {
            const auto candidate = buildDir.getChildFile ("Zintolo_artefacts").getChildFile (config)
                                           .getChildFile ("VST3").getChildFile ("Zintolo.vst3");
            if (candidate.exists())
                return candidate;
        }

        // Installed, <prefix>/bin/zintolo-host plays the plug-in of the same install.
        const auto installed = buildDir.getChildFile ("lib/vst3/Zintolo.vst3");
        if (installed.exists())
            return installed;

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Zintolo.vst3");
    }

    bool writeBlock (const juce::String& path, const juce::MemoryBlock& data)
    {
        const auto file = resolvePath (path);
        file.getParentDirectory().createDirectory();
        return file.replaceWithData (data.getData(), data.getSize());
    }

    bool writeText (const juce::String& path, const juce::String& text)
    {
        if (path == "-")
        {
            std::cout << text;
            return true;
        }

        const auto file = resolvePath (path);
        file.getParentDirectory().createDirectory();
        return file.replaceWithText (text);
    }

    bool writeMidi (const juce::String& path, const juce::MidiFile& midi)
    {
        const auto file = resolvePath (path);
        file.getParentDirectory().createDirectory();
        file.deleteFile();

        juce::FileOutputStream stream (file);
        return ! stream.failedToOpen() && midi.writeTo (stream, 1) && stream.getStatus().wasOk();
    }

    // Checks every parameter change of the score before anything is played.
    juce::String checkScoreParameters (HostedPlugin& plugin, const Score& score)
    {
        for (const auto& e : score.events)
        {
            if (e.kind != ScoreEventKind::setParameter)
                continue;

            auto* p = plugin.findParameter (e.parameterId);
            if (p == nullptr)
                return "unknown parameter '" + e.parameterId + "' in the score (--info lists them)";

            juce::String error;
            if (! normalisedValueForText (*p, e.value, error).has_value())
                return "score sets " + e.parameterId + ": " + error;
        }

        return {};
    }

    std::int64_t defaultLength (const std::vector<TimedEvent>& events, const TimingContext& timing)
    {
        const auto bar = toSamples (ScoreTime { 1.0, ScoreTime::Unit::bars }, timing);
        std::int64_t last = 0;

        for (const auto& e : events)
            last = std::max (last, e.sample);

        return events.empty() ? bar : last + bar;
    }

    juce::String decibels (float gain)
    {
        return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain), 1) + " dBFS" : "-inf dBFS (silent)";
    }

    void printSummary (const RenderSummary& s, const HostOptions& o, const TimingContext& timing, const juce::File& bundle)
    {
        int ons = 0, offs = 0;
        for (auto& e : s.midi)
        {
            if (e.message.isNoteOn())       ++ons;
            else if (e.message.isNoteOff()) ++offs;
        }

        const auto rms = s.samples > 0 ? (float) std::sqrt (s.sumOfSquares / (2.0 * (double) s.samples)) : 0.0f;

        std::cout << "plugin: " << bundle.getFullPathName() << "\n"
                  << "rendered " << s.samples << " samples (" << juce::String ((double) s.samples / timing.sampleRate, 2)
                  << " s) in " << s.blocks << " blocks of up to " << o.blockSize << " at "
                  << juce::String (timing.sampleRate, 0) << " Hz, " << juce::String (timing.bpm, 2) << " bpm\n"
                  << "midi out: " << (int) s.midi.size() << " events (" << ons << " note-on, " << offs
                  << " note-off, " << ((int) s.midi.size() - ons - offs) << " other)\n"
                  << "audio: peak " << decibels (s.peak) << ", rms " << decibels (rms) << "\n";
    }

    int run (const juce::StringArray& args)
    {
        HostOptions options;
        const auto parseError = parseHostOptions (args, options);

        if (parseError.isNotEmpty())
            return fail (exitUsage, parseError);

        if (options.help)
        {
            std::cout << hostUsage();
            return exitOk;
        }

        const auto nothingToDo = ! options.info && ! options.renderRequested && options.sets.empty() && options.programs.empty()
                                 && options.stateFile.isEmpty() && options.saveStateFile.isEmpty()
                                 && options.savePluginStateFile.isEmpty() && ! options.printState;
        if (nothingToDo)
        {
            std::cerr << hostUsage();
            return exitUsage;
        }

        TimingContext timing;
        timing.sampleRate = options.sampleRate;
        timing.bpm = options.bpm.value_or (options.score.bpm.value_or (120.0));

        const auto bundle = findBundle (options.pluginPath);
        juce::String loadError;
        auto plugin = HostedPlugin::load (bundle, options.sampleRate, options.blockSize, loadError);

        if (plugin == nullptr)
            return fail (exitPluginLoad, loadError);

        if (options.stateFile.isNotEmpty())
        {
            const auto error = plugin->restoreState (resolvePath (options.stateFile));
            if (error.isNotEmpty())
                return fail (exitUsage, error);
        }

        for (const int program : options.programs)
        {
            const auto error = plugin->chooseProgram (program, programWaitMs);
            if (error.isNotEmpty())
                return fail (exitUsage, error);

            if (options.verbose)
                std::cerr << "program " << program << " = " << plugin->getInstance().getProgramName (program) << std::endl;
        }

        for (const auto& [id, value] : options.sets)
        {
            juce::String shownAs;
            const auto error = plugin->setParameter (id, value, shownAs);
            if (error.isNotEmpty())
                return fail (exitUsage, error);

            if (options.verbose)
                std::cerr << "set " << id << " = " << shownAs << std::endl;
        }

        // Hand the changes to the plug-in (its controller updates the processor while stopped).
        juce::MessageManager::getInstance()->runDispatchLoopUntil (options.sets.empty() && options.stateFile.isEmpty() ? 0 : 50);
        if (! options.sets.empty())
            plugin->deliverParameterChanges (options.sampleRate, options.blockSize);

        if (options.info)
            std::cout << plugin->describe (options.allParams);

        if (const auto error = checkScoreParameters (*plugin, options.score); error.isNotEmpty())
            return fail (exitUsage, error);

        if (options.renderRequested)
        {
            const auto events = resolveScore (options.score, timing);

            RenderSettings settings;
            settings.sampleRate = options.sampleRate;
            settings.blockSize = options.blockSize;
            settings.bpm = timing.bpm;
            settings.withPlayHead = ! options.noPlayHead;
            settings.startPlaying = ! options.stopped;
            settings.settleMs = options.settleMs;
            settings.startSettleMs = options.startSettleMs.value_or (options.settleMs);
            settings.realtime = options.realtime;
            settings.verbose = options.verbose;

            const auto length = options.length.has_value() ? options.length : options.score.length;
            settings.lengthSamples = length.has_value() ? toSamples (*length, timing) : defaultLength (events, timing);

            std::unique_ptr<WavFileWriter> wav;
            if (options.wavFile.isNotEmpty())
            {
                wav = std::make_unique<WavFileWriter> (resolvePath (options.wavFile), options.sampleRate, 2,
                                                       options.wavFloat ? WavFileWriter::Format::float32
                                                                        : WavFileWriter::Format::pcm24);
                if (! wav->openedOk())
                    return fail (exitOutput, "cannot write " + options.wavFile);
            }

            BlockRenderer renderer (*plugin, settings);
            const auto summary = renderer.render (events, [&wav] (const juce::AudioBuffer<float>& block, int n)
            {
                if (wav != nullptr)
                    wav->write (block, n);
            });

            if (wav != nullptr && ! wav->finish())
                return fail (exitOutput, "cannot write " + options.wavFile);

            if (options.midiFile.isNotEmpty() && ! writeMidi (options.midiFile, buildMidiFile (summary.midi, options.sampleRate, timing.bpm)))
                return fail (exitOutput, "cannot write " + options.midiFile);

            if (options.listFile.isNotEmpty()
                && ! writeText (options.listFile, formatEventList (summary.midi, options.sampleRate, timing.bpm, options.blockSize)))
                return fail (exitOutput, "cannot write " + options.listFile);

            if (! options.quiet)
            {
                printSummary (summary, options, timing, bundle);

                for (auto* path : { &options.midiFile, &options.listFile, &options.wavFile })
                    if (path->isNotEmpty() && *path != "-")
                        std::cout << "wrote " << resolvePath (*path).getFullPathName() << "\n";
            }

            if (summary.error.isNotEmpty())
                return fail (exitRuntimeError, summary.error);
        }

        if (options.printState)
        {
            const auto blob = plugin->getPluginState();
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
                std::cout << xml->toString();
            else
                std::cout << blob.toString() << "\n";
        }

        if (options.saveStateFile.isNotEmpty() && ! writeBlock (options.saveStateFile, plugin->getHostState()))
            return fail (exitOutput, "cannot write " + options.saveStateFile);

        if (options.savePluginStateFile.isNotEmpty() && ! writeBlock (options.savePluginStateFile, plugin->getPluginState()))
            return fail (exitOutput, "cannot write " + options.savePluginStateFile);

        return exitOk;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
