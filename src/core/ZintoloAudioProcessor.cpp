#include "core/ZintoloAudioProcessor.h"
#include "core/HostState.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloParameters.h"
#include "generation/SceneOperations.h"
#include "editor/ZintoloAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
    namespace ids = zintolo::ids;

    constexpr int timerHz = 30;
    constexpr juce::uint32 sessionCheckIntervalMs = 3000;   // how soon a change reaches the session file
}

//==============================================================================
ZintoloAudioProcessor::ZintoloAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      runsStandalone (wrapperType == wrapperType_Standalone),
      parameters (*this, nullptr, "PARAMS", zintolo::createParameterLayout())
{
    for (auto& value : synthControllers)
        value.store (0.5f);

    registerListeners();

    if (runsStandalone)
        openStandaloneSettings();

    if (runsStandalone || wrapperType == wrapperType_AudioUnitv3)
        zintolo::setParameter (parameters, ids::synthEnabled, 1.0f);

    markPatternChanged();
    applyFactoryDefaultPreset();
    publishRenderInputs();

    for (auto* parameter : getParameters())
        parameter->addListener (this);
    history.clear();

    // Tools that build a standalone processor outside the app must not touch the user's session.
    if (runsStandalone && juce::JUCEApplicationBase::isStandaloneApp())
        keepSession();
    startTimerHz (timerHz);
}

ZintoloAudioProcessor::~ZintoloAudioProcessor()
{
    stopTimer();

    // The app's "Reset to default state" deletes the processor while the app runs on; the
    // next one must then start from the defaults, not from this session.
    if (session != nullptr && juce::JUCEApplicationBase::isStandaloneApp()
        && ! juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        session->retire();
    else
        writeSessionIfChanged();

    for (auto* parameter : getParameters())
        parameter->removeListener (this);

    for (auto* id : ids::listened)
        parameters.removeParameterListener (id, this);

    if (runsStandalone)
        parameters.removeParameterListener (ids::theme, this);
}

void ZintoloAudioProcessor::registerListeners()
{
    for (auto* id : ids::listened)
        parameters.addParameterListener (id, this);
}

// The standalone app remembers its theme and tempo across runs in a small settings file; a
// plug-in instance never opens it, so hosts keep full control of their projects.
void ZintoloAudioProcessor::openStandaloneSettings()
{
    settingsFile = std::make_unique<zintolo::GlobalSettings>();

    zintolo::setParameter (parameters, ids::theme, (float) settingsFile->readThemeIndex());
    parameters.addParameterListener (ids::theme, this);

    internalTransport.setBpm (settingsFile->readInternalBpm());
}

//==============================================================================
void ZintoloAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Scene request, arranger and pattern-changed flag belong to the scene store.
    sceneStore.handleParameterChange (parameterID, newValue);

    // A new lane target starts the synth's modulated controllers from neutral.
    if (parameterID == ids::arpCcLaneNumber)
        for (auto& value : synthControllers)
            value.store (0.5f);

    if (parameterID == ids::theme && settingsFile != nullptr && std::isfinite (newValue))
        settingsFile->writeThemeIndex ((int) newValue);
}

void ZintoloAudioProcessor::setInternalBpm (double bpm)
{
    internalTransport.setBpm (bpm);

    if (settingsFile != nullptr)
        settingsFile->writeInternalBpm (bpm);
}

void ZintoloAudioProcessor::setStandalonePlaying (bool shouldPlay)
{
    if (shouldPlay == internalTransport.isPlaying())
        return;

    internalTransport.setPlaying (shouldPlay);
    markPatternChanged();
}

zintolo::TransportState ZintoloAudioProcessor::getTransport() const noexcept
{
    return clock.published();
}

float ZintoloAudioProcessor::getSynthControllerValue (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numSynthControllers) ? synthControllers[(size_t) index].load (std::memory_order_relaxed)
                                                                 : 0.5f;
}

//==============================================================================
bool ZintoloAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto outputSet = layouts.getMainOutputChannelSet();

    if (outputSet.isDisabled())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input.isDisabled() || input == outputSet;
}

void ZintoloAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Rates nobody records at (and 0, negative or non-finite ones from a broken host) would
    // overflow the synth's and reverb's buffers; the plug-in then stays silent and passes MIDI
    // through untouched.
    constexpr double minSampleRate = 8000.0, maxSampleRate = 768000.0;
    sampleRateRefused = ! (std::isfinite (sampleRate) && sampleRate >= minSampleRate && sampleRate <= maxSampleRate);
    const double usableRate = sampleRateRefused ? 44100.0 : sampleRate;
    const int preparedBlockSize = juce::jlimit (1, 1 << 20, maximumExpectedSamplesPerBlock);

    clock.prepare (usableRate);
    internalTransport.reset();
    output.reserve (preparedBlockSize);

    if (! sampleRateRefused)
        auditionSynth.prepare (usableRate, preparedBlockSize);

    // Notes still sounding when a host re-prepares (a sample-rate change) get their note-offs
    // with the next block.
    walker.prepare();
    transportWasPlaying = false;
    markPatternChanged();

    scheduler.reset();
    publishRenderInputs();
    loop.renderLive ((runsStandalone && internalTransport.isPlaying()) || autoplayWantedInRender());
}

//==============================================================================
void ZintoloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    buffer.clear();

    if (sampleRateRefused || numSamples <= 0)
        return;

    output.begin();

    zintolo::BlockWalker::Block block;
    block.settings = reader.blockSettings();
    const int channelIndex = block.settings.midiChannelIndex;
    block.channel = walker.outputChannelFor (channelIndex);

    if (panicRequested.exchange (false))
    {
        walker.panic (block.channel);
        auditionSynth.allNotesOff();
        output.deliverTo (midi);
        return;
    }

    walker.leaveBypass();
    clock.update (numSamples, runsStandalone, runsStandalone ? nullptr : getPlayHead(), internalTransport);
    const auto& transport = clock.state();

    // A host that starts playing takes the arranger's scene choice back from automation.
    if (transport.playing && ! transportWasPlaying)
        sceneStore.hostSceneRequest.store (-1);
    transportWasPlaying = transport.playing;

    detectTriggerEdges();
    walker.beginBlock (block.settings, block.channel);
    scheduler.beginBlock (reader.snapshotParameters (transport.bpm, sceneStore.hostSceneRequest.load (std::memory_order_relaxed)),
                          autoplayWantedInRender());
    synthArpOff.store (block.settings.arpEnabled ? 0.0f : 1.0f, std::memory_order_relaxed);

    block.numSamples = numSamples;
    block.transport = transport;
    block.positionJumped = clock.positionJumped();
    block.autoplayActive = runsStandalone ? internalTransport.isPlaying() : (block.settings.autoplay && transport.playing);
    walker.playBlock (block, midi);

    if (block.settings.synthEnabled || auditionSynth.fadeLevel() > 0.0001f)
    {
        captureSynthControllers (output.events());
        renderAuditionSynth (buffer, output.events());
    }

    walker.applyChannelOff (channelIndex, block.channel);
    output.deliverTo (midi);
}

void ZintoloAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();

    if (sampleRateRefused)
        return;

    output.begin();

    if (walker.passBypassed (midi))
        auditionSynth.allNotesOff();

    output.deliverTo (midi);
}

void ZintoloAudioProcessor::detectTriggerEdges() noexcept
{
    const float randomize = reader.randomizeTrigger();
    const float mutate = reader.mutateTrigger();

    if (resyncTriggers.exchange (false))
    {
        previousRandomize = randomize;
        previousMutate = mutate;
        return;
    }

    if (randomize > 0.5f && previousRandomize <= 0.5f)
        randomizeRequested.store (true);

    if (mutate > 0.5f && previousMutate <= 0.5f)
        mutateRequested.store (true);

    previousRandomize = randomize;
    previousMutate = mutate;
}

void ZintoloAudioProcessor::captureSynthControllers (const juce::MidiBuffer& midi) noexcept
{
    std::array<float, numSynthControllers> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = synthControllers[i].load (std::memory_order_relaxed);

    zintolo::captureModulationControllers (midi, values);

    for (size_t i = 0; i < values.size(); ++i)
        synthControllers[i].store (values[i], std::memory_order_relaxed);
}

//==============================================================================
void ZintoloAudioProcessor::timerCallback()
{
    loop.renderIfNeeded (sceneStore.patternChanged, autoplayWantedInRender());
    carryOutTriggerRequests (false);

    const auto now = juce::Time::getMillisecondCounter();
    if (const juce::SpinLock::ScopedTryLockType loading (stateLoadLock); loading.isLocked())
    {
        if (historyStale.exchange (false))
            history.clear();
        history.tick (now);
    }

    if (session != nullptr && (juce::int32) (now - nextSessionCheckMs) >= 0)
    {
        nextSessionCheckMs = now + sessionCheckIntervalMs;
        if (const auto written = writeSessionIfChanged(); written.failed())
            pendingInfo.push_back ({ "The session could not be saved: " + written.getErrorMessage(), {} });
    }
}

void ZintoloAudioProcessor::parameterGestureChanged (int, bool gestureIsStarting)
{
    // Only the window's own gestures count; a host or validator gesturing from another thread
    // is no edit in the window.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (gestureIsStarting)
        history.beginEdit();
    else
        history.endEdit();
}

//==============================================================================
// The standalone app has no host to keep its work, so it keeps a session file of its own: the
// same blob a host would get, restored at start.
void ZintoloAudioProcessor::keepSession()
{
    if (! runsStandalone || session != nullptr)
        return;

    session = std::make_unique<zintolo::SessionFile> (zintolo::SessionFile::defaultFolder());

    const auto outcome = session->restore ([this] (const juce::MemoryBlock& blob)
    {
        if (! zintolo::restoreHostState (blob.getData(), (int) blob.getSize(), parameters, sceneStore))
            return false;
        zintolo::snapSwitchParameters (parameters);
        lastSessionBlob = blob;
        return true;
    });

    if (outcome.message.isNotEmpty())
        pendingInfo.push_back ({ outcome.message, {} });

    nextSessionCheckMs = juce::Time::getMillisecondCounter() + sessionCheckIntervalMs;
    publishRenderInputs();
    history.clear();
}

juce::Result ZintoloAudioProcessor::writeSessionIfChanged()
{
    if (session == nullptr)
        return juce::Result::ok();

    juce::MemoryBlock blob;
    zintolo::saveHostState (parameters, sceneStore, blob);
    if (blob == lastSessionBlob)
        return juce::Result::ok();

    const auto written = session->write (blob);
    if (written.wasOk())
        lastSessionBlob = std::move (blob);
    return written;
}

void ZintoloAudioProcessor::refuseStateLoad()
{
    pendingInfo.push_back ({ "This file holds no Zintolo state; nothing was loaded", {} });
}

// Host automation of "arprandomize" and "arpmutate" works with the editor closed too: a request
// that no editor took within one tick is carried out here, and its message kept for the editor.
// `evenIfUnseen` takes a request at once, for a host that saves the state right after it.
void ZintoloAudioProcessor::carryOutTriggerRequests (bool evenIfUnseen)
{
    // Only a request that was already waiting at the last tick is taken; the exchange makes
    // sure an editor that took it meanwhile wins.
    std::atomic<bool> takeRandomize { (evenIfUnseen || randomizeSeen) && randomizeRequested.exchange (false) };
    std::atomic<bool> takeMutate { (evenIfUnseen || mutateSeen) && mutateRequested.exchange (false) };

    for (auto& message : zintolo::consumeTriggerRequests (takeRandomize, takeMutate, parameters, sceneStore))
        pendingInfo.push_back (std::move (message));

    randomizeSeen = randomizeRequested.load();
    mutateSeen = mutateRequested.load();
}

// Autoplay takes part in a render while it is switched on, whatever the transport does, so the
// pattern is ready when the transport starts.
bool ZintoloAudioProcessor::autoplayWantedInRender() const noexcept
{
    return runsStandalone ? internalTransport.isPlaying() : zintolo::readBool (parameters, zintolo::ids::autoplay);
}

void ZintoloAudioProcessor::renderAuditionSynth (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    auto s = reader.synthSettings();
    s.tempo     = clock.state().bpm;
    for (size_t i = 0; i < s.controllers.size(); ++i)
        s.controllers[i] = synthControllers[i].load (std::memory_order_relaxed);
    s.arpOff = synthArpOff.load (std::memory_order_relaxed) > 0.5f;
    auditionSynth.process (buffer, midi, s);
}

void ZintoloAudioProcessor::applyFactoryDefaultPreset()
{
    presetLibrary.loadPresetById (zintolo::PresetLibrary::defaultPresetId);
    zintolo::snapSwitchParameters (parameters);
}

//==============================================================================
void ZintoloAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A host that pressed Randomize or Mutate and then saves gets the changed pattern, not one
    // that changes a tick after it was saved (and no longer matches the host's parameters).
    if (juce::MessageManager::existsAndIsCurrentThread())
        carryOutTriggerRequests (true);

    programs.stateSaving();
    zintolo::saveHostState (parameters, sceneStore, destData, programs.getCurrentProgram());
}

void ZintoloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // JUCE's standalone holder restores its own copy, saved only on a clean quit, before the
    // window opens; the session file restored at construction is never older than that.
    if (runsStandalone && ! editorWasOpened)
        return;

    programs.stateRestoring();

    // A host may load from any thread while the message thread's timer reads the same bank.
    const juce::SpinLock::ScopedLockType loading (stateLoadLock);
    int program = -1;
    const bool restored = zintolo::restoreHostState (data, sizeInBytes, parameters, sceneStore, &program);
    if (runsStandalone && ! restored)
    {
        refuseStateLoad();
        return;
    }
    programs.stateRestored (program);

    zintolo::snapSwitchParameters (parameters);

    // A restored trigger value is no press: the audio thread takes the restored values as its
    // reference, and a request raised while the values moved is dropped.
    resyncTriggers.store (true);
    randomizeRequested.store (false);
    mutateRequested.store (false);

    // The restored project plays from the next block, however soon the host sends it.
    publishRenderInputs();

    // Undoing past a load would mix two projects. The history lives on the message thread;
    // a host loading from another thread has it cleared by the next timer tick.
    if (juce::MessageManager::existsAndIsCurrentThread())
        history.clear();
    else
        historyStale.store (true);
}

juce::AudioProcessorEditor* ZintoloAudioProcessor::createEditor()
{
    editorOpened();
    return new ZintoloAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZintoloAudioProcessor();
}
