// The factory presets as the host's program list: what a host lists, what choosing a program
// loads, which thread loads it, and how the preset bar's loads and state restores move it.

#include "PresetTestRig.h"

#include "core/ZintoloAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <thread>

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    std::unique_ptr<ZintoloAudioProcessor> makePlugin()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        auto p = std::make_unique<ZintoloAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    // The state's XML: the blob itself is binary, and as a String it would end at its first zero.
    juce::String blobOf (ZintoloAudioProcessor& p)
    {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        return xml != nullptr ? xml->toString() : juce::String();
    }

    // What a host hears of program changes the plug-in reports on its own.
    struct HostEars : juce::AudioProcessorListener
    {
        int programChanges = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            programChanges += details.programChanged ? 1 : 0;
        }
    };

    juce::String stepName (const PresetLibrary& library, int index)
    {
        return "Preset \"" + library.getPresets()[(size_t) index].name + "\"";
    }

    // Runs on a thread the processor has just processed a block on: its audio thread.
    template <typename Fn>
    void onAudioThread (ZintoloAudioProcessor& p, Fn&& fn)
    {
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> none (2, 0);
            juce::MidiBuffer midi;
            p.processBlock (none, midi);
            fn();
        });
        audio.join();
    }

    bool dispatchUntil (const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    }
}

TEST (FactoryPrograms, TheHostListsEveryFactoryPresetByNameAndStartsOnDefault)
{
    auto p = makePlugin();
    const auto& library = p->getPresetLibrary();

    ASSERT_EQ (library.getNumFactoryPresets(), 39);
    ASSERT_EQ (p->getNumPrograms(), 39);
    for (int i = 0; i < p->getNumPrograms(); ++i)
        EXPECT_EQ (p->getProgramName (i), library.getPresets()[(size_t) i].name) << i;

    EXPECT_EQ (p->getProgramName (p->getCurrentProgram()), "Default");
}

// Both processors leave another program first, so a load that kept part of the state before
// it would show.
TEST (FactoryPrograms, EveryProgramLoadsExactlyWhatThePresetBarLoads)
{
    const int n = makePlugin()->getNumPrograms();
    for (int k = 0; k < n; ++k)
    {
        const int before = (k + 1) % n;
        auto byHost = makePlugin();
        byHost->setCurrentProgram (before);
        byHost->setCurrentProgram (k);

        auto byBar = makePlugin();
        byBar->getPresetLibrary().loadPresetByIndex (before);
        byBar->getPresetLibrary().loadPresetByIndex (k);

        EXPECT_EQ (byHost->getCurrentProgram(), k);
        EXPECT_TRUE (byHost->getEditHistory().capture() == byBar->getEditHistory().capture()) << "program " << k;
        EXPECT_EQ (blobOf (*byHost), blobOf (*byBar)) << "program " << k;
    }
}

TEST (FactoryPrograms, AProgramLoadIsOneUndoableStepNamedLikeThePresetBarsLoads)
{
    auto p = makePlugin();
    auto& history = p->getEditHistory();
    const auto start = history.capture();

    p->setCurrentProgram (5);
    const auto loaded = history.capture();
    ASSERT_TRUE (loaded != start);
    EXPECT_EQ (history.numUndoSteps(), 1);
    EXPECT_EQ (history.nextUndoName(), stepName (p->getPresetLibrary(), 5));

    p->setCurrentProgram (12);
    EXPECT_EQ (history.numUndoSteps(), 2);

    history.undo();
    EXPECT_TRUE (history.capture() == loaded);
    history.undo();
    EXPECT_TRUE (history.capture() == start);
    history.redo();
    EXPECT_TRUE (history.capture() == loaded);
}

// A user preset and a restored state have no program of their own: the host keeps showing the
// last program. The host is told of the changes it did not make itself, and only of those.
TEST (FactoryPrograms, PresetBarLoadsMoveTheProgramAndTellTheHostWhatItDidNotChoose)
{
    auto p = makePlugin();
    auto& library = p->getPresetLibrary();
    HostEars host;
    p->addListener (&host);

    p->setCurrentProgram (10);
    const auto savedState = blobOf (*p);
    const auto mine = library.savePresetAs ("Mine");

    struct Case { const char* what; std::function<void()> action; int program; int told; };
    const Case cases[] = {
        { "bar loads a factory preset", [&] { library.loadPresetByIndex (7); }, 7, 1 },
        { "bar loads it again", [&] { library.loadPresetByIndex (7); }, 7, 1 },
        { "bar loads a user preset", [&] { library.loadPresetById (mine); }, 7, 1 },
        { "host chooses a program", [&] { p->setCurrentProgram (3); }, 3, 1 },
        { "host restores a state", [&] { p->setStateInformation (savedState.toRawUTF8(), (int) savedState.getNumBytesAsUTF8()); }, 3, 1 },
        { "bar loads another factory preset", [&] { library.loadPresetByIndex (20); }, 20, 2 },
        { "host chooses a program out of range", [&] { p->setCurrentProgram (39); p->setCurrentProgram (-1); }, 20, 2 },
    };

    for (const auto& c : cases)
    {
        c.action();
        EXPECT_EQ (p->getCurrentProgram(), c.program) << c.what;
        EXPECT_EQ (host.programChanges, c.told) << c.what;
    }

    p->removeListener (&host);
}

// A host may choose a program from its audio thread: nothing is allocated there and nothing
// waits, the host reads its choice back at once, and the preset loads on the message thread's
// next tick.
TEST (FactoryPrograms, AChoiceOnTheAudioThreadLoadsOnTheTimerWithoutAllocatingOrWaiting)
{
    auto p = makePlugin();
    auto& history = p->getEditHistory();
    const auto start = history.capture();

    long allocations = -1;
    onAudioThread (*p, [&]
    {
        test::AllocationCounter counter;
        p->setCurrentProgram (9);
        allocations = counter.count();
    });

    ZINTOLO_EXPECT_NO_ALLOCATIONS (allocations);
    EXPECT_EQ (p->getCurrentProgram(), 9);
    EXPECT_TRUE (history.capture() == start) << "loaded on the audio thread";

    ASSERT_TRUE (dispatchUntil ([&] { return history.capture() != start; }));

    auto byBar = makePlugin();
    byBar->getPresetLibrary().loadPresetByIndex (9);
    EXPECT_TRUE (history.capture() == byBar->getEditHistory().capture());
    EXPECT_EQ (history.nextUndoName(), stepName (p->getPresetLibrary(), 9));
    EXPECT_EQ (p->getCurrentProgram(), 9);
}

// A host's own UI thread (on Linux the plug-in's message thread is a thread of its own): the
// load is posted to the message thread, which loads the preset once, exactly as the bar does.
TEST (FactoryPrograms, AChoiceOnAHostThreadLoadsOnceOnTheMessageThread)
{
    auto p = makePlugin();
    auto byBar = makePlugin();
    byBar->getPresetLibrary().loadPresetByIndex (14);
    const auto expected = blobOf (*byBar);

    std::thread host ([&] { p->setCurrentProgram (14); });
    host.join();
    EXPECT_EQ (p->getCurrentProgram(), 14);

    ASSERT_TRUE (dispatchUntil ([&] { return p->getEditHistory().numUndoSteps() > 0; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (blobOf (*p), expected);
    EXPECT_EQ (p->getEditHistory().numUndoSteps(), 1);
}

// A host that keeps saving the state right after choosing a program (as pluginval does, and
// hosts that snapshot for their own undo) never has the load land between two of its calls:
// the program waits until the host has been quiet for a moment, and then loads.
TEST (FactoryPrograms, AChoiceOffTheMessageThreadWaitsUntilTheHostIsQuiet)
{
    auto p = makePlugin();
    auto& history = p->getEditHistory();

    std::thread host ([&] { p->setCurrentProgram (6); });
    host.join();

    // Saves every 20 ms for a while, each on the message thread's heels. Should the machine
    // stall so long between two saves that the host was quiet, the load may rightly happen.
    bool quietGap = false;
    auto last = juce::Time::getMillisecondCounter();
    for (int i = 0; i < 15; ++i)
    {
        juce::MemoryBlock saved;
        p->getStateInformation (saved);
        const auto now = juce::Time::getMillisecondCounter();
        quietGap = quietGap || now - last >= FactoryPrograms::hostQuietMs;
        last = now;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    if (! quietGap)
        EXPECT_EQ (history.numUndoSteps(), 0) << "loaded while the host was still saving";

    ASSERT_TRUE (dispatchUntil ([&] { return history.numUndoSteps() > 0; }));
    EXPECT_EQ (history.nextUndoName(), stepName (p->getPresetLibrary(), 6));
}

// A host that chooses a program on its audio thread and then loads a state before the program
// could load gets its state, and reads back the program that was last loaded, not the dropped one.
TEST (FactoryPrograms, AStateLoadDropsAProgramStillWaitingToLoad)
{
    auto p = makePlugin();
    p->setCurrentProgram (4);
    const auto state = blobOf (*p);
    juce::MemoryBlock saved;
    p->getStateInformation (saved);

    onAudioThread (*p, [&] { p->setCurrentProgram (11); });
    EXPECT_EQ (p->getCurrentProgram(), 11);

    p->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (p->getCurrentProgram(), 4) << "the state brings back the program it was saved with";

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (blobOf (*p), state);
    EXPECT_EQ (p->getCurrentProgram(), 4);
}
