#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Runs the headless host (zintolo-host) against the built Zintolo.vst3 and reads what it wrote,
// for end-to-end tests that drive the real plug-in bundle.
namespace zintolo::test
{
    // One line of the host's readable MIDI list; -1 where a column does not apply.
    struct HostMidiEvent
    {
        std::int64_t sample = 0;
        int block = 0;
        int offset = 0;
        juce::String type;   // on, off, cc, pb, pc, pressure, poly-pressure, sysex, meta, other
        int channel = -1;
        int data1 = -1;
        int data2 = -1;
    };

    // One "param" line of the host's --info report.
    struct HostParameter
    {
        int index = 0;
        juce::String id, name;
        double defaultValue = 0.0;
        juce::String defaultText, valueText;
        int steps = 0;
        juce::String role;
    };

    struct HostRun
    {
        int exitCode = -1;
        juce::String output;                 // stdout and stderr, interleaved
        std::vector<HostMidiEvent> events;   // parsed from the list file, when one was written
    };

    std::vector<HostMidiEvent> parseHostEventList (const juce::String& text);
    std::vector<HostParameter> parseHostParameters (const juce::String& infoOutput);

    // Values of the "key<TAB>value..." lines of an --info report, e.g. infoField (out, "version").
    juce::String infoField (const juce::String& infoOutput, const juce::String& key);

    // The bundle path as configured; when that is not a usable path (an unevaluated generator
    // expression), the bundle the build puts beside the host: build/Zintolo_artefacts/<config>/
    // followed by bundleInArtefacts (the VST3 bundle, or "LV2/Zintolo.lv2").
    juce::File bundlePathOrBesideHost (const juce::String& configuredPath, const juce::File& hostProgram,
                                       const juce::String& bundleInArtefacts = "VST3/Zintolo.vst3");

   #if defined (ZINTOLO_HOST_PATH) && defined (ZINTOLO_VST3_PATH)
    // The host and bundle this build produced (test programs get their paths from CMake).
    inline juce::File builtHostProgram()  { return juce::File (ZINTOLO_HOST_PATH); }
    inline juce::File builtPluginBundle() { return bundlePathOrBesideHost (ZINTOLO_VST3_PATH, builtHostProgram()); }
   #endif
   #if defined (ZINTOLO_HOST_PATH) && defined (ZINTOLO_LV2_PATH)
    inline juce::File builtLv2Bundle()    { return bundlePathOrBesideHost (ZINTOLO_LV2_PATH, builtHostProgram(), "LV2/Zintolo.lv2"); }
   #endif

    // Each runner owns a scratch directory that disappears with it.
    class HostRunner
    {
    public:
        HostRunner (juce::File hostProgram, juce::File pluginBundle);
        ~HostRunner();

        const juce::File& getHostProgram() const noexcept  { return hostProgram; }
        const juce::File& getPluginBundle() const noexcept { return pluginBundle; }

        // A path inside the scratch directory.
        juce::File file (const juce::String& name) const;

        // Runs the host with exactly these arguments.
        HostRun runRaw (const juce::StringArray& args, int timeoutMs = 180000) const;

        // Runs the host on the built bundle, with --list into the scratch directory, and
        // parses the MIDI list it wrote.
        HostRun run (const juce::StringArray& args, int timeoutMs = 180000) const;

    private:
        juce::File hostProgram, pluginBundle;
        juce::TemporaryFile scratch;
    };

    // Events of one type (and channel, when given), in order.
    std::vector<HostMidiEvent> eventsOfType (const std::vector<HostMidiEvent>& events,
                                             const juce::String& type, int channel = -1);

    // The notes of the events, in order.
    std::vector<int> notesOf (const std::vector<HostMidiEvent>& events);
}
