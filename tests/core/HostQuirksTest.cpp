#include "ProcessorHarness.h"

#include "model/FloatCompare.h"
#include "model/ParameterIds.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

// What unusual hosts do to a plug-in: bypass it mid-phrase, automate its trigger buttons with
// no window open, leave switch values between 0 and 1, loop and locate the play head, switch
// the output channel off and on, and prepare it at sample rates nobody records at.

using namespace zintolo;
using namespace zintolo::test;

TEST (HostQuirks, BypassEndsEveryNoteAndLeavingItStartsCleanly)
{
    ProcessorHarness h;
    h.set (ids::arpGate, 1.0f);
    for (int note : { 60, 63, 67 })
        h.press (note);
    h.runFor (48000);
    ASSERT_GT (h.ledger.sounding(), 0);

    // Keys pressed during the bypass go through, and so do their note-offs after it.
    h.press (72);
    const auto bypassed = h.runBypassed();
    EXPECT_EQ (noteOns (bypassed), std::vector<int> { 72 });
    EXPECT_EQ (h.ledger.sounding(), 1) << "only the key that went straight through still sounds";
    h.runBypassed();

    h.release (72);
    for (int note : { 60, 63, 67 })
        h.release (note);
    h.press (65);
    auto after = h.runFor (24000);
    EXPECT_FALSE (noteOns (after).empty());
    h.release (65);
    h.runFor (24000);
    EXPECT_EQ (h.ledger.sounding(), 0);
    EXPECT_EQ (h.allocations, 0);
}

TEST (HostQuirks, RandomizeAutomationWorksWithNoEditorOpen)
{
    ProcessorHarness h;
    auto& proc = h.proc();
    const auto before = proc.getSceneStore().live.cells;

    h.set (ids::arpRandomize, 1.0f);
    h.run();
    h.set (ids::arpRandomize, 0.0f);
    h.run();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    const auto messages = proc.takePendingInfoMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_FALSE (proc.randomizeRequested.load());
    EXPECT_NE (proc.getSceneStore().live.cells, before);

    // One edge, one randomize: nothing more happens later.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    EXPECT_TRUE (proc.takePendingInfoMessages().empty());
}

// A host that pressed Mutate and saves at once (a validator does, a project save can) must get
// the mutated pattern; a mutation a tick after the save would leave the host's parameters and
// the saved state telling two stories.
TEST (HostQuirks, AStateSavedRightAfterAMutatePulseHoldsTheMutation)
{
    ProcessorHarness h;
    auto& proc = h.proc();

    h.set (ids::arpMutate, 1.0f);
    h.run();
    ASSERT_TRUE (proc.mutateRequested.load());

    juce::MemoryBlock saved;
    proc.getStateInformation (saved);
    EXPECT_FALSE (proc.mutateRequested.load()) << "the save carried the waiting mutation out";
    EXPECT_EQ (proc.takePendingInfoMessages().size(), 1u);

    // Nothing is left to change the project after it was saved.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    juce::MemoryBlock later;
    proc.getStateInformation (later);
    EXPECT_EQ (later, saved);
}

TEST (HostQuirks, SwitchesHoldExactlyZeroOrOneAfterAStateLoad)
{
    ProcessorHarness h;
    auto& proc = h.proc();
    juce::MemoryBlock state;
    proc.getStateInformation (state);

    for (auto* p : proc.getParameters())
        if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr)
            p->setValueNotifyingHost (0.37f);

    proc.setStateInformation (state.getData(), (int) state.getSize());

    for (auto* p : proc.getParameters())
        if (auto* b = dynamic_cast<juce::AudioParameterBool*> (p))
        {
            const auto v = p->getValue();
            EXPECT_TRUE (exactlyEqual (v, 0.0f) || exactlyEqual (v, 1.0f)) << b->paramID << " holds " << v;
        }
}

// A host loop (cycle) sends the play head back; a locate moves it anywhere. Notes cut by the
// jump end at it, and nothing is struck again while it still sounds.
TEST (HostQuirks, AJumpOfThePlayHeadReleasesWhatSounds)
{
    struct Case { const char* what; float gate; juce::int64 loopLength; juce::int64 locateTo; };
    const Case cases[] = {
        { "one-bar cycle, gate 1.0", 1.0f, 96000, 0 },
        { "3.1-beat cycle, default gate", 0.5f, 74400, 0 },
        { "locate forward", 1.0f, 0, 400000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness h (48000.0, 480);
        h.set (ids::arpGate, c.gate);
        NoteLedger ledger;

        for (int note : { 60, 63, 67 })
            h.press (note);

        for (int i = 0; i < 1200; ++i)
        {
            auto& t = *h.playHead.timeInSamples;
            if (c.loopLength > 0 && t >= c.loopLength)
                t = 0;
            if (c.loopLength == 0 && i == 300)
                t = c.locateTo;

            ledger.add (h.run());
        }

        for (int note : { 60, 63, 67 })
            h.release (note);
        h.playHead.playing = false;
        ledger.add (h.run());

        EXPECT_EQ (ledger.doubled, 0) << "a key was struck again while it still sounded";
        EXPECT_EQ (ledger.stray, 0);
        EXPECT_EQ (ledger.sounding(), 0);
        EXPECT_EQ (h.allocations, 0);
    }
}

TEST (HostQuirks, ChannelOffAndBackSendsNoNoteOffForANoteNeverSent)
{
    for (bool arp : { true, false })
    {
        SCOPED_TRACE (arp ? "arp" : "chord mode");
        ProcessorHarness h (48000.0, 512);
        h.set (ids::arpEnabled, arp ? 1.0f : 0.0f);
        h.set (ids::arpGate, 1.0f);
        NoteLedger ledger;

        for (int note : { 60, 63, 67 })
            h.press (note);
        for (int i = 0; i < 300; ++i)
        {
            if (i % 50 == 20)
                h.set (ids::midiChannel, 0.0f);      // Off
            if (i % 50 == 35)
                h.set (ids::midiChannel, (float) (1 + (i / 50) % 3));
            ledger.add (h.run());
        }

        EXPECT_EQ (ledger.stray, 0);
        EXPECT_EQ (ledger.doubled, 0);
    }
}

TEST (HostQuirks, UnsupportedSampleRatesAreRefusedCalmly)
{
    const double refused[] = { 0.0, -48000.0, 100.0, 7999.0, 768001.0, 1.4e6,
                               std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };

    for (double rate : refused)
    {
        SCOPED_TRACE (rate);
        ProcessorHarness h (rate, 512);
        h.set (ids::synthEnabled, 1.0f);
        h.press (60);
        h.add (juce::MidiMessage::controllerEvent (1, 1, 64), 10);
        const auto out = h.run();

        ASSERT_EQ (out.size(), 2u) << "the input passes through untouched";
        EXPECT_TRUE (out[0].message.isNoteOn());
        EXPECT_TRUE (out[1].message.isController());
        EXPECT_EQ (h.allocations, 0);

        // Prepared again at a usable rate, it plays.
        h.prepare (48000.0, 512);
        h.press (64);
        bool played = false;
        for (int i = 0; i < 50; ++i)
            played = played || ! noteOns (h.run()).empty();
        EXPECT_TRUE (played);
    }

    for (double rate : { 8000.0, 768000.0 })
    {
        SCOPED_TRACE (rate);
        ProcessorHarness h (rate, 512);
        h.set (ids::synthEnabled, 1.0f);
        h.press (60);
        bool played = false;
        for (int i = 0; i < 400; ++i)
            played = played || ! noteOns (h.run()).empty();
        EXPECT_TRUE (played);
    }
}

// A saved state may hold a trigger switched on; restoring it is no press of Randomize.
TEST (HostQuirks, RestoringAStateWithATriggerOnRandomizesNothing)
{
    ProcessorHarness h;
    auto& proc = h.proc();
    h.run();

    const auto raw = proc.getValueTreeState().getRawParameterValue (ids::arpRandomize);
    raw->store (1.0f);
    juce::MemoryBlock state;
    proc.getStateInformation (state);
    raw->store (0.0f);
    h.run();

    const auto before = proc.getSceneStore().live.cells;
    proc.setStateInformation (state.getData(), (int) state.getSize());
    h.run();
    h.run();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);

    EXPECT_FALSE (proc.randomizeRequested.load());
    EXPECT_TRUE (proc.takePendingInfoMessages().empty());
    EXPECT_EQ (proc.getSceneStore().live.cells, before);
}
