#pragma once

#include "Score.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace zintolo::host
{
    // Exit codes of zintolo-host.
    enum ExitCode
    {
        exitOk = 0,
        exitRuntimeError = 1,  // a score action failed while rendering
        exitUsage = 2,         // bad option, score line, parameter or value
        exitPluginLoad = 3,    // bundle missing or the plug-in could not be created
        exitOutput = 4         // an output file could not be written
    };

    struct HostOptions
    {
        juce::String pluginPath;                                  // empty: search the usual places
        bool help = false;
        bool info = false;
        bool allParams = false;
        juce::String stateFile, saveStateFile, savePluginStateFile;
        bool printState = false;
        std::vector<std::pair<juce::String, juce::String>> sets;  // --set ID=VALUE, in order
        std::vector<int> programs;                                // --program N, in order
        Score score;
        bool renderRequested = false;
        std::optional<ScoreTime> length;
        double sampleRate = 48000.0;
        int blockSize = 512;
        std::optional<double> bpm;
        bool noPlayHead = false;
        bool stopped = false;
        int settleMs = 0;
        std::optional<int> startSettleMs;
        bool realtime = false;
        juce::String outPrefix, midiFile, listFile, wavFile;
        bool wavFloat = false;
        bool quiet = false;
        bool verbose = false;
    };

    // Parses the command line (without the program name). Returns an error message, empty on
    // success. Score files named by --score are read here.
    juce::String parseHostOptions (const juce::StringArray& args, HostOptions& options);

    juce::String hostUsage();
}
