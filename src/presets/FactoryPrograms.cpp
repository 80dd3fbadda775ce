#include "presets/FactoryPrograms.h"

namespace zintolo
{
    FactoryPrograms::FactoryPrograms (juce::AudioProcessor& p, PresetLibrary& l, EditHistory& h)
        : processor (p), library (l), history (h), numFactory (l.getNumFactoryPresets())
    {
        for (int i = 0; i < numFactory; ++i)
            names.add (library.getPresets()[(size_t) i].name);
        if (names.isEmpty())
            names.add ("Default");

        library.addLoadListener (this);
        startTimerHz (pickUpHz);
    }

    FactoryPrograms::~FactoryPrograms()
    {
        stopTimer();
        library.removeLoadListener (this);
    }

    void FactoryPrograms::setCurrentProgram (int index)
    {
        if (! juce::isPositiveAndBelow (index, numFactory))
            return;

        // Reported at once, so that a host reading the program back sees its own choice.
        current.store (index, std::memory_order_relaxed);

        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            pending.store (-1);
            load (index);
            return;
        }

        noteHostCall();
        pending.store (index);
    }

    void FactoryPrograms::timerCallback()
    {
        if (juce::Time::getMillisecondCounter() - lastHostCallMs.load (std::memory_order_relaxed) >= hostQuietMs)
            loadPendingProgram();
    }

    void FactoryPrograms::loadPendingProgram()
    {
        if (const int index = pending.exchange (-1); index >= 0)
            load (index);
    }

    void FactoryPrograms::stateRestoring() noexcept
    {
        noteHostCall();
        if (pending.exchange (-1) >= 0)
            current.store (loaded.load());
    }

    void FactoryPrograms::stateRestored (int program) noexcept
    {
        if (! juce::isPositiveAndBelow (program, numFactory))
            return;
        loaded.store (program);
        current.store (program, std::memory_order_relaxed);
    }

    void FactoryPrograms::load (int index)
    {
        const juce::ScopedValueSetter<bool> choosing (hostChoosing, true);
        const auto name = library.getPresets()[(size_t) index].name;
        history.recordEdit ("Preset \"" + name + "\"", [&] { library.loadPresetByIndex (index); });
    }

    void FactoryPrograms::presetLoaded (int index)
    {
        if (index >= numFactory)
            return;

        loaded.store (index);
        const bool moved = current.exchange (index, std::memory_order_relaxed) != index;
        if (moved && ! hostChoosing)
            processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
    }
}
