#include "support/HostRunner.h"

#include <atomic>
#include <thread>

namespace zintolo::test
{
    namespace
    {
        int columnInt (const juce::String& text)
        {
            return text == "-" ? -1 : text.getIntValue();
        }
    }

    std::vector<HostMidiEvent> parseHostEventList (const juce::String& text)
    {
        std::vector<HostMidiEvent> events;

        for (auto& rawLine : juce::StringArray::fromLines (text))
        {
            const auto line = rawLine.trim();
            if (line.isEmpty() || line.startsWithChar ('#'))
                continue;

            auto cols = juce::StringArray::fromTokens (line, " ", {});
            cols.removeEmptyStrings();
            if (cols.size() != 7)
                continue;

            HostMidiEvent e;
            e.sample = cols[0].getLargeIntValue();
            e.block = cols[1].getIntValue();
            e.offset = cols[2].getIntValue();
            e.type = cols[3];
            e.channel = columnInt (cols[4]);
            e.data1 = columnInt (cols[5]);
            e.data2 = columnInt (cols[6]);
            events.push_back (e);
        }

        return events;
    }

    std::vector<HostParameter> parseHostParameters (const juce::String& infoOutput)
    {
        std::vector<HostParameter> params;

        for (auto& line : juce::StringArray::fromLines (infoOutput))
        {
            if (! line.startsWith ("param\t"))
                continue;

            const auto cols = juce::StringArray::fromTokens (line, "\t", {});
            if (cols.size() < 10)
                continue;

            HostParameter p;
            p.index = cols[1].getIntValue();
            p.id = cols[2];
            p.name = cols[3];
            p.defaultValue = cols[4].getDoubleValue();
            p.defaultText = cols[5];
            p.valueText = cols[6];
            p.steps = cols[7].getIntValue();
            p.role = cols[9];
            params.push_back (p);
        }

        return params;
    }

    juce::String infoField (const juce::String& infoOutput, const juce::String& key)
    {
        for (auto& line : juce::StringArray::fromLines (infoOutput))
            if (line.startsWith (key + "\t"))
                return line.fromFirstOccurrenceOf ("\t", false, false);

        return {};
    }

    juce::File bundlePathOrBesideHost (const juce::String& configuredPath, const juce::File& hostProgram,
                                       const juce::String& bundleInArtefacts)
    {
        if (juce::File::isAbsolutePath (configuredPath) && ! configuredPath.contains ("$<"))
            return juce::File (configuredPath);

        const auto artefacts = hostProgram.getParentDirectory().getParentDirectory().getChildFile ("Zintolo_artefacts");

        for (auto config : { "Release", "RelWithDebInfo", "Debug", "MinSizeRel", "" })
        {
            const auto candidate = artefacts.getChildFile (config).getChildFile (bundleInArtefacts);
            if (candidate.exists())
                return candidate;
        }

        return artefacts.getChildFile ("Release").getChildFile (bundleInArtefacts);
    }

    HostRunner::HostRunner (juce::File hostProgramIn, juce::File pluginBundleIn)
        : hostProgram (std::move (hostProgramIn)), pluginBundle (std::move (pluginBundleIn))
    {
        scratch.getFile().createDirectory();
    }

    HostRunner::~HostRunner()
    {
        scratch.getFile().deleteRecursively();
    }

    juce::File HostRunner::file (const juce::String& name) const
    {
        return scratch.getFile().getChildFile (name);
    }

    HostRun HostRunner::runRaw (const juce::StringArray& args, int timeoutMs) const
    {
        HostRun result;
        juce::StringArray command { hostProgram.getFullPathName() };
        command.addArray (args);

        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            result.output = "could not start " + command.joinIntoString (" ");
            return result;
        }

        // Reading blocks until the host writes or exits; a watchdog ends a host that hangs.
        std::atomic<bool> finished { false }, killed { false };
        std::thread watchdog ([&]
        {
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

            while (! finished.load() && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (20);

            if (! finished.load())
            {
                killed = true;
                process.kill();
            }
        });

        juce::MemoryOutputStream output;
        char buffer[4096];

        for (int n; (n = process.readProcessOutput (buffer, sizeof (buffer))) > 0;)
            output.write (buffer, (size_t) n);

        process.waitForProcessToFinish (timeoutMs);
        finished = true;
        watchdog.join();

        if (killed.load())
            output << "\n[host killed after " << timeoutMs << " ms]";

        result.output = output.toString();
        result.exitCode = (int) process.getExitCode();
        return result;
    }

    HostRun HostRunner::run (const juce::StringArray& args, int timeoutMs) const
    {
        const auto list = file ("events.txt");
        list.deleteFile();

        juce::StringArray full { "--plugin", pluginBundle.getFullPathName(), "--list", list.getFullPathName() };
        full.addArray (args);

        auto result = runRaw (full, timeoutMs);

        if (list.existsAsFile())
            result.events = parseHostEventList (list.loadFileAsString());

        return result;
    }

    std::vector<HostMidiEvent> eventsOfType (const std::vector<HostMidiEvent>& events,
                                             const juce::String& type, int channel)
    {
        std::vector<HostMidiEvent> out;

        for (auto& e : events)
            if (e.type == type && (channel < 0 || e.channel == channel))
                out.push_back (e);

        return out;
    }

    std::vector<int> notesOf (const std::vector<HostMidiEvent>& events)
    {
        std::vector<int> notes;

        for (auto& e : events)
            notes.push_back (e.data1);

        return notes;
    }
}
