#include "HostOptions.h"

namespace zintolo::host
{
    namespace
    {
        bool isWhole (const juce::String& text)
        {
            return text.isNotEmpty() && text.containsOnly ("0123456789");
        }

        bool isDecimal (const juce::String& text)
        {
            return text.isNotEmpty() && text.containsOnly ("0123456789.") && text.containsAnyOf ("0123456789");
        }
    }

    juce::String hostUsage()
    {
        return juce::String (R"(zintolo-host: loads the Zintolo VST3 plug-in headless, plays notes into it and writes what it sends.

Usage: zintolo-host [options]

Plug-in
  --plugin PATH          the Zintolo.vst3 bundle, or the Zintolo.lv2 bundle (loaded through LV2);
                         default $ZINTOLO_VST3, then the VST3 bundle built next to this program,
                         then ../lib/vst3/Zintolo.vst3 from the folder of this program (an
                         installed copy), then ~/.vst3/Zintolo.vst3
  --info                 print name, manufacturer, category, version, buses and every parameter
                         (index, ID, name, default, default text, current text, steps), then exit
                         unless something is to be rendered
  --all-params           with --info, also list the wrapper's MIDI-controller stand-in parameters

State and parameters (applied in this order, before rendering)
  --state FILE           restore a state: a host state saved with --save-state, or the plug-in's own blob
  --program N            choose program N (a factory preset, numbered from 0 as --info lists them)
                         the way a host's preset menu does (repeatable); waits until the plug-in's
                         state shows the change, at most 10 s, since the plug-in may load it later
                         on its own message thread
  --set ID=VALUE         set a parameter (repeatable). VALUE is a text the parameter shows ("C",
                         "+1 oct", "On", "2.0 Hz"), a number (a choice or switch index, an integer,
                         a float value; parameters shown in percent read a number as percent,
                         so write "30%"), #INDEX for a step index or @X for a normalised value
  --save-state FILE      after everything else, save the host state (restorable with --state)
  --save-plugin-state FILE   save the plug-in's own state blob
  --print-state          print the plug-in's own state as XML

Score (any of these renders)
  --score FILE           a score file (format below)
  --event 'LINE'         one score line (repeatable), e.g. --event 'at 2 off C4'
  --hold NOTES           hold NOTES (60, C4 or a list C4,Eb4,G4) from the start, velocity 100, channel 1
  --release TIME         release the --hold notes at TIME (default: held to the end)
  --length TIME          render length (default: last event plus one bar, at least one bar)

Rendering
  --sample-rate HZ       default 48000
  --block N              block size, default 512
  --bpm BPM              play-head tempo, default 120
  --stopped              start with the transport stopped
  --no-playhead          give the plug-in no play head (JUCE's VST3 layer then reports a stopped
                         transport at position 0 without tempo)
  --settle-ms MS         wall-clock wait after every block that carried notes or parameter
                         changes, to let the plug-in's message thread run (default 0)
  --start-settle-ms MS   wall-clock wait after prepareToPlay (default: --settle-ms)
  --realtime             pace blocks at the speed of the audio

Output
  --out PREFIX           write PREFIX.mid, PREFIX.txt and PREFIX.wav
  --midi FILE            Standard MIDI File (type 1, 960 ticks per quarter, tempo track)
  --list FILE            readable list, one event per line ('-' for stdout):
                         sample block offset type channel data1 data2
  --wav FILE             stereo audio, 24-bit (or 32-bit float with --wav-float)
  --wav-float
  --quiet                no summary
  --verbose              log host actions to stderr

Exit codes: 0 ok, 1 a score action failed, 2 bad arguments, 3 plug-in not loaded, 4 output not written.

)") + scoreFormatHelp() + "\n";
    }

    juce::String parseHostOptions (const juce::StringArray& args, HostOptions& o)
    {
        juce::String holdNotes;
        std::optional<ScoreTime> release;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto arg = args[i];
            juce::String value;

            const auto takesValue = [&]() -> bool
            {
                if (i + 1 >= args.size())
                    return false;
                value = args[++i];
                return true;
            };

            const auto needsValue = [&arg] { return arg + " needs a value"; };

            if (arg == "--help" || arg == "-h")          o.help = true;
            else if (arg == "--info")                    o.info = true;
            else if (arg == "--all-params")              o.allParams = true;
            else if (arg == "--print-state")             o.printState = true;
            else if (arg == "--no-playhead")             o.noPlayHead = true;
            else if (arg == "--stopped")                 o.stopped = true;
            else if (arg == "--realtime")                o.realtime = true;
            else if (arg == "--wav-float")               o.wavFloat = true;
            else if (arg == "--quiet")                   o.quiet = true;
            else if (arg == "--verbose")                 o.verbose = true;
            else if (arg == "--plugin")                  { if (! takesValue()) return needsValue(); o.pluginPath = value; }
            else if (arg == "--state")                   { if (! takesValue()) return needsValue(); o.stateFile = value; }
            else if (arg == "--save-state")              { if (! takesValue()) return needsValue(); o.saveStateFile = value; }
            else if (arg == "--save-plugin-state")       { if (! takesValue()) return needsValue(); o.savePluginStateFile = value; }
            else if (arg == "--program")
            {
                if (! takesValue()) return needsValue();
                if (! isWhole (value)) return "--program needs a program number, e.g. --program 3";
                o.programs.push_back (value.getIntValue());
            }
            else if (arg == "--set")
            {
                if (! takesValue()) return needsValue();
                const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
                const auto text = value.fromFirstOccurrenceOf ("=", false, false).trim();

                if (! value.containsChar ('=') || id.isEmpty() || text.isEmpty())
                    return "--set needs ID=VALUE, e.g. --set arpenabled=0";

                o.sets.emplace_back (id, text);
            }
            else if (arg == "--score")
            {
                if (! takesValue()) return needsValue();
                const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (value);

                if (! file.existsAsFile())
                    return "no score file " + file.getFullPathName();

                const auto error = parseScore (file.loadFileAsString(), o.score);
                if (error.isNotEmpty())
                    return file.getFileName() + " " + error;

                o.renderRequested = true;
            }
            else if (arg == "--event")
            {
                if (! takesValue()) return needsValue();
                const auto error = parseScoreLine (value, 0, o.score);
                if (error.isNotEmpty())
                    return "--event '" + value + "': " + error;

                o.renderRequested = true;
            }
            else if (arg == "--hold")
            {
                if (! takesValue()) return needsValue();
                holdNotes = value;
                o.renderRequested = true;
            }
            else if (arg == "--release" || arg == "--length")
            {
                if (! takesValue()) return needsValue();
                const auto time = parseTime (value);

                if (! time.has_value() || time->amount <= 0.0)
                    return arg + " needs a time such as 8 (beats), 2bars, 1.5s, 500ms or 48000smp";

                (arg == "--length" ? o.length : release) = *time;
                o.renderRequested = true;
            }
            else if (arg == "--sample-rate")
            {
                if (! takesValue()) return needsValue();
                o.sampleRate = value.getDoubleValue();
                if (! isDecimal (value) || o.sampleRate < 8000.0 || o.sampleRate > 384000.0)
                    return "--sample-rate must be 8000 to 384000";
            }
            else if (arg == "--block")
            {
                if (! takesValue()) return needsValue();
                o.blockSize = value.getIntValue();
                if (! isWhole (value) || o.blockSize < 1 || o.blockSize > 65536)
                    return "--block must be 1 to 65536";
            }
            else if (arg == "--bpm")
            {
                if (! takesValue()) return needsValue();
                o.bpm = value.getDoubleValue();
                if (! isDecimal (value) || *o.bpm < 1.0 || *o.bpm > 999.0)
                    return "--bpm must be 1 to 999";
            }
            else if (arg == "--settle-ms" || arg == "--start-settle-ms")
            {
                if (! takesValue()) return needsValue();
                if (! isWhole (value) || value.getIntValue() > 60000)
                    return arg + " must be 0 to 60000";

                if (arg == "--settle-ms") o.settleMs = value.getIntValue();
                else                      o.startSettleMs = value.getIntValue();
            }
            else if (arg == "--out" || arg == "--midi" || arg == "--list" || arg == "--wav")
            {
                if (! takesValue()) return needsValue();
                (arg == "--out" ? o.outPrefix : arg == "--midi" ? o.midiFile : arg == "--list" ? o.listFile : o.wavFile) = value;
                o.renderRequested = true;
            }
            else
            {
                return "unknown option '" + arg + "' (--help lists them)";
            }
        }

        if (holdNotes.isNotEmpty())
        {
            const auto error = parseScoreLine ("at 0 on " + holdNotes, 0, o.score);
            if (error.isNotEmpty())
                return "--hold: " + error;

            if (release.has_value())
            {
                Score releases;
                parseScoreLine ("at 0 off " + holdNotes, 0, releases);

                for (auto& e : releases.events)
                {
                    e.time = *release;
                    o.score.events.push_back (e);
                }
            }
        }
        else if (release.has_value())
        {
            return "--release needs --hold";
        }

        if (o.outPrefix.isNotEmpty())
        {
            if (o.midiFile.isEmpty()) o.midiFile = o.outPrefix + ".mid";
            if (o.listFile.isEmpty()) o.listFile = o.outPrefix + ".txt";
            if (o.wavFile.isEmpty())  o.wavFile = o.outPrefix + ".wav";
        }

        return {};
    }
}
