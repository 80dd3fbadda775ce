#pragma once

#include "presets/PresetLibrary.h"
#include "state/EditHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

namespace zintolo
{
    // The factory presets as the host's program list, so that a host's own preset menu lists
    // and loads them. Choosing a program loads its preset exactly as the preset bar does: on
    // the message thread, as one undoable step named after the preset. Every factory load the
    // library makes, the preset bar's included, becomes the current program (and the host is
    // told); a user preset has no entry in the list and leaves the current program where it
    // was, and a restored state brings back the program it was saved with.
    class FactoryPrograms : private PresetLibrary::LoadListener,
                            private juce::Timer
    {
    public:
        FactoryPrograms (juce::AudioProcessor& processor, PresetLibrary& library, EditHistory& history);
        ~FactoryPrograms() override;

        // Any thread: the names are copied once, the index is atomic. A build without factory
        // presets still reports one named program, since hosts refuse unnamed entries.
        int getNumPrograms() const noexcept        { return names.size(); }
        int getCurrentProgram() const noexcept     { return current.load (std::memory_order_relaxed); }
        juce::String getProgramName (int index) const { return names[index]; }

        // Any thread. On the message thread the preset loads at once. Anywhere else only the
        // index is noted, and the message thread's timer loads it once the host has been quiet
        // for hostQuietMs: loading on the host's thread would change parameters whose host
        // notifications JUCE's wrapper holds back until its next block (the host would read
        // stale values) and would touch the window from a foreign thread; loading on the
        // message thread while the host is still busy choosing, saving or restoring would land
        // in the middle of that sequence (a state saved half-way through a load, or a load the
        // host never hears of because it restores a state meanwhile).
        void setCurrentProgram (int index);

        // Loads a program noted off the message thread (message thread; the timer calls it).
        void loadPendingProgram();

        // Any thread, when a host saves the state: a waiting program
        // keeps waiting until the host has been quiet again.
        void stateSaving() noexcept { noteHostCall(); }

        // Any thread, before a host's state load: the state wins over a program still waiting
        // to load, which is dropped, and the program reported is again the one last loaded.
        void stateRestoring() noexcept;

        // Any thread, after a host's state load: the program the state was saved with becomes
        // the current one again (without loading it: the state is the preset's content). A
        // state without one leaves the current program as it is.
        void stateRestored (int program) noexcept;

        static constexpr int pickUpHz = 30;
        static constexpr juce::uint32 hostQuietMs = 100;

    private:
        void load (int index);
        void presetLoaded (int index) override;
        void timerCallback() override;
        void noteHostCall() noexcept { lastHostCallMs.store (juce::Time::getMillisecondCounter(), std::memory_order_relaxed); }

        juce::AudioProcessor& processor;
        PresetLibrary& library;
        EditHistory& history;
        juce::StringArray names;
        const int numFactory;
        std::atomic<int> current { 0 };    // reported: the last loaded, or the one waiting to load
        std::atomic<int> loaded { 0 };     // the last loaded
        std::atomic<int> pending { -1 };
        std::atomic<juce::uint32> lastHostCallMs { 0 };
        bool hostChoosing = false;   // a load the host asked for: no need to tell it back
    };
}
