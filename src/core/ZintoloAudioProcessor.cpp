#include "core/ZintoloAudioProcessor.h"
#include "core/HostState.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloParameters.h"
#include "engine/PatternRender.h"
#include "engine/StepTiming.h"
#include "generation/SceneOperations.h"
#include "editor/ZintoloAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
    namespace ids = zintolo::ids;

    constexpr double defaultTempo = 120.0;
    constexpr int timerHz = 30;
    constexpr juce::uint32 sessionCheckIntervalMs = 3000;   // how soon a change reaches the session file

    // Room for the note-offs that leave after the input has been parsed: every note the arp
    // player can hold pending in both its players plus a full chord. A MidiBuffer event takes
    // 9 bytes for a note-off; 12 leaves margin, so the buffer never grows on the audio thread.
    constexpr size_t deferredOffsBytes = (size_t) (2 * zintolo::ArpPlayer::maxPendingOffs
                                                   + zintolo::ChordNotes::capacity) * 12;

    // Room for one block's pass-through events (controllers, pitch bend, sysex).
    constexpr int passThroughBytesPerSample = 8;

    constexpr int allSoundOffController = 120;
    constexpr int allNotesOffController = 123;
    constexpr int autoplayChannel = 1;
    constexpr juce::uint8 autoplayVelocity = 100;
    constexpr int middleC = 60;

    // No host offers tempos outside this range. Beyond it a 16th would shrink to a fraction of
    // a sample (a block would then hold millions of loop passes) or grow past what the
    // position arithmetic can hold.
    constexpr double minTempo = 1.0, maxTempo = 1000.0;

    // A tempo the arithmetic can divide by: the given one when it is a positive number, else
    // the fallback, else 120; limited to the range above.
    double usableTempo (double tempo, double fallback) noexcept
    {
        if (std::isfinite (tempo) && tempo > 0.0)
            return juce::jlimit (minTempo, maxTempo, tempo);
        return std::isfinite (fallback) && fallback > 0.0 ? juce::jlimit (minTempo, maxTempo, fallback) : defaultTempo;
    }

    zintolo::ChordNotes transposed (const zintolo::ChordNotes& chord, int semitones) noexcept
    {
        if (semitones == 0)
            return chord;

        zintolo::ChordNotes out;
        for (int note : chord)
            if (note + semitones >= 0 && note + semitones <= 127)
                out.push (note + semitones);
        return out;
    }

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

    deferredOffs.ensureSize (deferredOffsBytes);
    muteReleases.ensureSize (deferredOffsBytes);
    output.ensureSize ((size_t) passThroughCapacity + deferredOffsBytes);
    spareOutput.ensureSize ((size_t) passThroughCapacity + deferredOffsBytes);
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
    return zintolo::makeTransportState (publishedSampleRate.load(), publishedBpm.load(),
                                        publishedPosition.load(), publishedPlaying.load());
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

    transport = zintolo::makeTransportState (usableRate, defaultTempo, 0.0, false);
    publishedSampleRate.store (transport.sampleRate);
    publishedBpm.store (transport.bpm);
    publishedPosition.store (transport.samplePosition);
    publishedPlaying.store (false);

    internalTransport.reset();
    expectedPosition = 0.0;
    positionJumped = false;

    passThroughCapacity = std::max (preparedBlockSize * passThroughBytesPerSample, 65536);
    heldNotes.clearHeldNotes();

    if (! sampleRateRefused)
        auditionSynth.prepare (usableRate, preparedBlockSize);

    const auto outputCapacity = (size_t) passThroughCapacity + deferredOffsBytes;
    output.ensureSize (outputCapacity);
    spareOutput.ensureSize (outputCapacity);

    // A host may re-prepare while notes sound (a sample-rate change). Their note-offs go out
    // with the next block instead of being forgotten, so nothing downstream hangs.
    deferredOffs.ensureSize (deferredOffsBytes);
    const bool notesWereSent = lastOutputChannel >= 1 && ! outputMuted;
    arpPlayer.allNotesOff (notesWereSent ? &deferredOffs : nullptr, lastOutputChannel);

    chordPlayer.releaseAll (notesWereSent ? &deferredOffs : nullptr, lastOutputChannel, 0);

    freeRate = {};

    arpWasPlaying = false;
    transportWasPlaying = false;
    heldWasEmpty = true;
    heldStartPending = false;

    currentStep.store (-1);
    lastOutputChannel = 0;
    outputMuted = false;
    autoplayNote = -1;
    bypassedNotes = {};
    bypassed = false;
    markPatternChanged();

    scheduler.reset();
    publishRenderInputs();
    renderLivePattern (runsStandalone && internalTransport.isPlaying());
}

//==============================================================================
void ZintoloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    buffer.clear();

    if (sampleRateRefused || numSamples <= 0)
        return;

    output.clear();
    outputBytes = 0;

    BlockPlay play;
    play.settings = reader.blockSettings();
    const int channelIndex = play.settings.midiChannelIndex;
    const int channel = outputChannelForBlock (channelIndex);

    if (panicRequested.exchange (false))
    {
        runPanic (channel);
        deliverOutput (midi);
        return;
    }

    // Back from a bypass: start from nothing held, as after a stop.
    if (bypassed)
    {
        bypassed = false;
        heldNotes.clearHeldNotes();
        scheduler.heldNotesChanged();
        markPatternChanged();
    }

    updateTransport (numSamples);

    // A host that starts playing takes the arranger's scene choice back from automation.
    if (transport.playing && ! transportWasPlaying)
        sceneStore.hostSceneRequest.store (-1);
    transportWasPlaying = transport.playing;

    detectTriggerEdges();
    releaseOnChannelChange (channel);

    if (channelIndex == 0 && ! outputMuted)
        collectMuteReleases (channel);

    if (heldNotes.setLatch (play.settings.latch))
    {
        markPatternChanged();
        scheduler.heldNotesChanged();
    }

    play.channel = channel;
    play.numSamples = numSamples;
    play.samplesPer16th = zintolo::samplesPerSixteenth (transport);
    scheduler.beginBlock (reader.snapshotParameters (transport.bpm, sceneStore.hostSceneRequest.load (std::memory_order_relaxed)),
                          autoplayWantedInRender());
    synthArpOff.store (play.settings.arpEnabled ? 0.0f : 1.0f, std::memory_order_relaxed);

    startBlockPlayback (play);

    // The input is walked in time order. Notes change the held set at their own sample; the
    // arp or chord plays the stretches between them. Autoplay and the note-offs left from the
    // last block join the input at sample 0, as if they had come first.
    auto it = midi.begin();
    const auto end = midi.end();
    play.chord = chordOfHeldNotes (play);
    const auto autoplayKeys = decideAutoplay (play.settings);
    bool changed = applyInputAt (0, it, end, numSamples);
    changed = applyAutoplay (autoplayKeys) || changed;

    if (! deferredOffs.isEmpty())
    {
        output.addEvents (deferredOffs, 0, -1, 0);
        deferredOffs.clear();
    }

    if (changed)
        heldNotesChangedAt (0, play);

    int position = 0;
    for (;;)
    {
        const int next = it == end ? numSamples : juce::jlimit (position, numSamples - 1, (*it).samplePosition);
        playSpan (position, next, play);
        position = next;

        if (it == end)
            break;

        if (applyInputAt (position, it, end, numSamples))
            heldNotesChangedAt (position, play);
    }

    finishBlockPlayback (play);

    if (play.settings.synthEnabled || auditionSynth.fadeLevel() > 0.0001f)
    {
        captureSynthControllers (output);
        renderAuditionSynth (buffer, output);
    }

    applyChannelOff (channelIndex, channel);
    deliverOutput (midi);
}

// While bypassed the input goes through untouched. Entering the bypass ends every note this
// plug-in started, in that same block.
void ZintoloAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();

    if (sampleRateRefused)
        return;

    output.clear();
    outputBytes = 0;

    if (! bypassed)
    {
        bypassed = true;
        const int ch = lastOutputChannel >= 1 ? lastOutputChannel : 1;

        if (! outputMuted)
        {
            output.addEvents (deferredOffs, 0, -1, 0);
            releaseEverything (output, ch, 0);
        }

        deferredOffs.clear();
        arpPlayer.allNotesOff (nullptr, ch);
        chordPlayer.releaseAll (nullptr, ch, 0);
        heldNotes.clearHeldNotes();
        autoplayNote = -1;
        currentStep.store (-1);
        arpWasPlaying = false;
        heldStartPending = false;
        auditionSynth.allNotesOff();
    }

    for (const auto event : midi)
    {
        const auto* d = event.data;
        if (event.numBytes >= 3 && (d[0] & 0xe0) == 0x80)
        {
            auto& bits = bypassedNotes[(size_t) (d[1] & 0x7f)];
            const auto bit = (std::uint16_t) (1u << (d[0] & 0x0f));
            bits = (std::uint16_t) ((d[0] & 0xf0) == 0x90 && d[2] > 0 ? bits | bit : bits & ~bit);
        }

        output.addEvent (d, event.numBytes, event.samplePosition);
    }

    deliverOutput (midi);
}

int ZintoloAudioProcessor::outputChannelForBlock (int channelIndex) const noexcept
{
    if (channelIndex != 0)
        return juce::jlimit (1, 16, channelIndex);

    return lastOutputChannel < 1 ? 1 : lastOutputChannel;
}

// A note-off for every note this plug-in has sounding, at the given sample.
void ZintoloAudioProcessor::releaseEverything (juce::MidiBuffer& out, int channel, int sample) noexcept
{
    arpPlayer.allNotesOff (&out, channel, sample);
    chordPlayer.releaseAll (&out, channel, sample);
}

// The block's input is dropped; only releases and the two "everything off" controllers leave.
void ZintoloAudioProcessor::runPanic (int channel) noexcept
{
    const int ch = lastOutputChannel >= 1 ? lastOutputChannel : channel;

    output.addEvents (deferredOffs, 0, -1, 0);
    deferredOffs.clear();

    releaseEverything (output, ch, 0);

    output.addEvent (juce::MidiMessage::controllerEvent (ch, allNotesOffController, 0), 0);
    output.addEvent (juce::MidiMessage::controllerEvent (ch, allSoundOffController, 0), 0);

    heldNotes.clearHeldNotes();
    scheduler.heldNotesChanged();
    auditionSynth.allNotesOff();
    autoplayNote = -1;
}

void ZintoloAudioProcessor::updateTransport (int numSamples) noexcept
{
    const double fallbackTempo = internalTransport.getBpm();
    double tempo = fallbackTempo;
    double position = internalTransport.currentPosition();
    bool playing = true;

    if (runsStandalone)
    {
        playing = internalTransport.isPlaying();
        position = internalTransport.blockStart();
    }
    else if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto info = hostPlayHead->getPosition())
        {
            if (const auto bpm = info->getBpm())
                tempo = *bpm;

            if (const auto samples = info->getTimeInSamples())
                position = (double) *samples;

            playing = info->getIsPlaying();
        }
    }

    if (! std::isfinite (position))
        position = internalTransport.currentPosition();

    // A position that is not where the last block ended is a jump: a loop (cycle) wrap or a
    // locate. Going back at all counts, going forward only beyond a block, so hosts that
    // round their positions a little do not cut notes.
    const bool wasPlaying = transport.playing;
    positionJumped = wasPlaying && playing
                     && (position < expectedPosition - 0.5 || position > expectedPosition + (double) numSamples);
    expectedPosition = position + numSamples;

    transport = zintolo::makeTransportState (transport.sampleRate, usableTempo (tempo, fallbackTempo), position, playing);

    publishedSampleRate.store (transport.sampleRate, std::memory_order_relaxed);
    publishedBpm.store (transport.bpm, std::memory_order_relaxed);
    publishedPosition.store (transport.samplePosition, std::memory_order_relaxed);
    publishedPlaying.store (transport.playing, std::memory_order_relaxed);

    internalTransport.advance (numSamples);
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

void ZintoloAudioProcessor::releaseOnChannelChange (int channel) noexcept
{
    if (lastOutputChannel >= 1 && lastOutputChannel != channel)
    {
        // While muted nothing was sent, so there is nothing to release either.
        arpPlayer.allNotesOff (outputMuted ? nullptr : &deferredOffs, lastOutputChannel);

        chordPlayer.releaseAll (outputMuted ? nullptr : &deferredOffs, lastOutputChannel, 0);
    }

    lastOutputChannel = channel;
}

// What a block settles before it plays: the mode switch, the transport's start and stop, and a
// jump of the play position.
void ZintoloAudioProcessor::startBlockPlayback (BlockPlay& play) noexcept
{
    if (! play.settings.arpEnabled)
    {
        if (arpPlayer.hasSoundingNotes())
            arpPlayer.allNotesOff (&output, play.channel);
        return;
    }

    if (chordPlayer.isSounding())
        chordPlayer.moveTo ({}, zintolo::ChordModePlayer::restrikeVelocity, play.channel, 0, output);

    if (! transport.playing)
    {
        arpPlayer.allNotesOff (&output, play.channel);
        currentStep.store (-1);
        heldStartPending = false;
    }
    else if (! arpWasPlaying)
    {
        freeRate = {};
    }
    else if (positionJumped)
    {
        // Notes cut by a cycle wrap or a locate end at the jump; the loop goes on from the new
        // position. Waiting for their due times would hang them: a jump back never gets there.
        arpPlayer.allNotesOff (&output, play.channel);
    }

    arpWasPlaying = transport.playing;
}

// Applies the input events at one sample (all of them, as one change) and advances the
// iterator past them. Non-note events pass through at their own positions.
bool ZintoloAudioProcessor::applyInputAt (int sample, juce::MidiBufferIterator& it, juce::MidiBufferIterator end,
                                          int numSamples) noexcept
{
    bool changed = false;

    for (; it != end; ++it)
    {
        // Events outside the block count at its first or last sample.
        const auto event = *it;
        if (juce::jlimit (0, numSamples - 1, event.samplePosition) > sample)
            break;

        if (heldNotes.applyNoteEvent (event.data, event.numBytes, changed))
        {
            // A note-off for a key that went straight through during a bypass goes on too.
            const auto* d = event.data;
            auto& bits = bypassedNotes[(size_t) (d[1] & 0x7f)];
            const auto bit = (std::uint16_t) (1u << (d[0] & 0x0f));
            if ((bits & bit) != 0 && ((d[0] & 0xf0) == 0x80 || d[2] == 0))
            {
                bits = (std::uint16_t) (bits & ~bit);
                output.addEvent (d, event.numBytes, juce::jmax (0, event.samplePosition));
            }
            continue;
        }

        // Out of room for this block: losing a pass-through event beats allocating here.
        if (outputBytes + event.numBytes + 8 <= passThroughCapacity)
        {
            outputBytes += event.numBytes + 8;
            output.addEvent (event.data, event.numBytes, event.samplePosition);
        }
    }

    if (changed)
        heldNotes.publishChange();

    return changed;
}

// Autoplay plays a key on the player's behalf: the key's tonic near middle C, or the root of
// the arranger segment under the play position. It decides before the block's input is read
// and its key events join that input at sample 0, after the host's own.
ZintoloAudioProcessor::AutoplayKeys ZintoloAudioProcessor::decideAutoplay (const zintolo::BlockSettings& s) noexcept
{
    const bool active = runsStandalone ? internalTransport.isPlaying()
                                       : (s.autoplay && transport.playing);
    int wanted = -1;

    if (active)
    {
        wanted = zintolo::autoplayNoteFor (s.rootIndex);

        if (s.arpEnabled && transport.playing)
            if (const int segmentRoot = segmentRootAtBlockStart (s); segmentRoot >= 0)
                wanted = middleC + segmentRoot;
    }

    AutoplayKeys keys;

    if (wanted != autoplayNote)
    {
        keys.release = autoplayNote;
        keys.press = wanted;
        autoplayNote = wanted;
    }
    else if (wanted != -1 && ! heldNotes.isHeld (wanted))
    {
        keys.press = wanted;
    }

    return keys;
}

bool ZintoloAudioProcessor::applyAutoplay (const AutoplayKeys& keys) noexcept
{
    bool changed = false;
    auto apply = [this, &changed] (const juce::MidiMessage& m)
    {
        heldNotes.applyNoteEvent (m.getRawData(), m.getRawDataSize(), changed);
    };

    if (keys.release != -1)
        apply (juce::MidiMessage::noteOff (autoplayChannel, keys.release));

    if (keys.press != -1)
        apply (juce::MidiMessage::noteOn (autoplayChannel, keys.press, autoplayVelocity));

    if (changed)
        heldNotes.publishChange();

    return changed;
}

// The held notes changed at this sample: the loop is rendered again before it plays on, the
// first key of an empty held set remembers where it came (for the catch-up of a late key), and
// chord mode moves to the new chord right here.
void ZintoloAudioProcessor::heldNotesChangedAt (int sample, BlockPlay& play) noexcept
{
    markPatternChanged();
    scheduler.heldNotesChanged();

    if (heldNotes.isEmpty())
    {
        heldStartPending = false;
    }
    else if (heldWasEmpty)
    {
        const double perSixteenth = play.samplesPer16th;
        heldStartStep = transport.samplesPerBar > 0.0 && perSixteenth > 0.0
                            ? (transport.samplePosition + sample) / perSixteenth : 0.0;
        heldStartPending = true;
    }

    heldWasEmpty = heldNotes.isEmpty();
    play.chord = chordOfHeldNotes (play);

    if (! play.settings.arpEnabled)
        playChordAt (sample, play);
}

zintolo::ChordNotes ZintoloAudioProcessor::chordOfHeldNotes (BlockPlay& play) noexcept
{
    const auto& s = play.settings;
    play.baseChord = zintolo::buildChord (heldNotes.heldNotes(), s.chord, s.keyRoot, s.scale, arpPlayer.previousChord);
    return transposed (play.baseChord, s.transpose);
}

const zintolo::RenderedPattern* ZintoloAudioProcessor::currentPattern() noexcept
{
    return scheduler.pattern (heldNotes.heldSnapshot());
}

void ZintoloAudioProcessor::playSpan (int from, int to, BlockPlay& play) noexcept
{
    if (to <= from)
        return;

    if (play.settings.arpEnabled)
        playArpSpan (from, to, play);
    else
        playChordSpan (from, to, play);
}

void ZintoloAudioProcessor::playArpSpan (int from, int to, BlockPlay& play) noexcept
{
    using namespace zintolo;

    if (! transport.playing)
        return;

    const auto* pattern = currentPattern();
    const auto perSixteenth = play.samplesPer16th;
    if (pattern == nullptr || ! (perSixteenth > 0.0))
        return;

    const auto& s = play.settings;

    if (s.rate == choices::freeRateIndex)
    {
        FreeBlock block;
        block.hz = s.freeHz;
        block.gateFraction = freeGateFraction (s.gate, s.freeHz, transport.bpm);
        block.numSamples = to - from;
        block.sampleRate = transport.sampleRate;
        block.channel = play.channel;
        block.sampleOffset = from;
        arpPlayer.playFree (*pattern, freeRate, block, output);
        return;
    }

    SyncedBlock block;
    block.position = transport.samplePosition + from;
    block.numSamples = to - from;
    block.samplesPer16th = perSixteenth;
    block.lookBackStart = block.position / perSixteenth;
    block.swing = s.swing;
    block.channel = play.channel;
    block.notesHeld = ! heldNotes.isEmpty();
    block.sampleOffset = from;

    // A key that came a little late still plays the note it just missed: look back to 20 ms
    // (at most 0.45 of a 16th) before the first key of an empty held set.
    if (heldStartPending && ! pattern->notes.empty())
    {
        constexpr double catchUpSeconds = 0.02, maxCatchUpSixteenths = 0.45;
        heldStartPending = false;
        block.lookBackStart = heldStartStep - std::min (transport.sampleRate * catchUpSeconds / perSixteenth,
                                                        maxCatchUpSixteenths);
    }

    arpPlayer.playSynced (*pattern, block, output);
}

// Chord mode at one sample: the chord of the held notes, or with the arranger playing, the
// chord of the segment under the play position. Only what differs from what sounds is sent.
void ZintoloAudioProcessor::playChordAt (int sample, BlockPlay& play) noexcept
{
    const auto& s = play.settings;
    const int velocity = s.velocityMode == 0 ? heldNotes.averageVelocity() : zintolo::ChordModePlayer::restrikeVelocity;

    // The segments were rendered for the held notes in force. With every key up there are
    // none, so the chord is released at once rather than sustained.
    if (s.arrangerEnabled && transport.playing && ! heldNotes.isEmpty())
    {
        const auto* pattern = currentPattern();

        if (pattern != nullptr && ! pattern->segments.empty())
        {
            const auto step = loopStepAtSample (*pattern, sample, play);
            if (step >= 0)
            {
                zintolo::ChordNotes wanted;
                if (const auto* segment = zintolo::segmentAt (*pattern, step))
                    wanted = segmentChord (*segment, s.transpose);

                // A new segment strikes its whole chord again, shared notes included.
                if (wanted != chordPlayer.sounding())
                    chordPlayer.restrike (wanted, velocity, play.channel, sample, output);
                return;
            }
        }
    }

    if (play.chord != chordPlayer.sounding())
        chordPlayer.moveTo (play.chord, velocity, play.channel, sample, output);
}

// Between key changes chord mode only moves when an arranger segment starts: the chord is
// looked at on every 16th that begins inside the span.
void ZintoloAudioProcessor::playChordSpan (int from, int to, BlockPlay& play) noexcept
{
    const auto& s = play.settings;
    if (from == 0)
        playChordAt (0, play);

    if (! (s.arrangerEnabled && transport.playing && ! heldNotes.isEmpty() && play.samplesPer16th > 0.0))
        return;

    const auto* pattern = currentPattern();
    if (pattern == nullptr || pattern->segments.empty())
        return;

    const auto sp16 = play.samplesPer16th;
    const auto start = transport.samplePosition;
    for (auto k = std::floor ((start + from) / sp16) + 1.0;; k += 1.0)
    {
        const auto at = (int) std::ceil (k * sp16 - start);
        if (at >= to)
            break;
        if (at > from)
            playChordAt (at, play);
    }
}

int ZintoloAudioProcessor::loopStepAtSample (const zintolo::RenderedPattern& pattern, int sample, const BlockPlay& play) const noexcept
{
    return zintolo::loopStepAt (transport.samplePosition + sample, play.samplesPer16th, pattern.length);
}

// The display: the step under the play position at the block start, and the chord shown on the
// "Playing:" line (the segment's, while an arranger segment holds that step).
void ZintoloAudioProcessor::finishBlockPlayback (BlockPlay& play) noexcept
{
    using namespace zintolo;
    const auto& s = play.settings;
    const bool arpPlays = s.arpEnabled && transport.playing;
    const bool chordSegments = ! s.arpEnabled && s.arrangerEnabled && transport.playing && ! heldNotes.isEmpty();
    const auto* pattern = arpPlays || chordSegments ? currentPattern() : nullptr;

    int step = -1;

    if (pattern != nullptr && play.samplesPer16th > 0.0 && (arpPlays || ! pattern->segments.empty()))
    {
        if (arpPlays && s.rate == choices::freeRateIndex)
        {
            // The free clock has no host position, so the display follows the clock as this
            // block left it, spread over 16 free steps.
            const auto sixteenthsPerStep = stepLength16ths (choices::freeRateIndex, s.freeHz, transport.bpm);
            step = (int) std::floor (sixteenthsPerStep * std::fmod (freeRate.phase, 16.0));
        }
        else
        {
            step = loopStepAtSample (*pattern, 0, play);
        }
    }

    currentStep.store (step);

    if (pattern != nullptr && step >= 0)
        if (const auto* segment = segmentAt (*pattern, step))
        {
            setDisplayChord (segmentChord (*segment, 0));
            return;
        }

    setDisplayChord (play.baseChord);
}

int ZintoloAudioProcessor::segmentRootAtBlockStart (const zintolo::BlockSettings&) noexcept
{
    const auto* pattern = currentPattern();
    const auto perSixteenth = zintolo::samplesPerSixteenth (transport);
    if (pattern == nullptr || pattern->segments.empty() || ! (perSixteenth > 0.0))
        return -1;

    const auto step = zintolo::loopStepAt (transport.samplePosition, perSixteenth, pattern->length);
    const auto* segment = zintolo::segmentAt (*pattern, step);
    return segment != nullptr ? segment->root : -1;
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

// With the channel set to Off nothing leaves but one all-notes-off and all-sound-off pair at
// the moment of switching; switching back strikes the sustained chord again.
void ZintoloAudioProcessor::applyChannelOff (int channelIndex, int channel) noexcept
{
    if (channelIndex == 0)
    {
        output.clear();

        if (! outputMuted)
        {
            const int ch = lastOutputChannel >= 1 ? lastOutputChannel : channel;
            output.addEvents (muteReleases, 0, -1, 0);
            muteReleases.clear();
            output.addEvent (juce::MidiMessage::controllerEvent (ch, allNotesOffController, 0), 0);
            output.addEvent (juce::MidiMessage::controllerEvent (ch, allSoundOffController, 0), 0);
        }

        // Nothing the arp started while muted was sent, so it must never get a note-off later.
        arpPlayer.allNotesOff (nullptr, channel);
        outputMuted = true;
    }
    else if (outputMuted)
    {
        chordPlayer.strikeAgain (channel, output);
        outputMuted = false;
    }
}

// Hands the block's events to the host. Its buffer's capacity cannot be asked, only inferred:
// it holds at least the input it came with, and a buffer we handed over earlier is as large as
// ours. When the events may not fit, the host gets our reserved buffer by a swap instead of a
// copy that could grow its buffer on this thread. Hosts that reuse their buffer (JUCE's VST3
// wrapper reserves 2,048 bytes and keeps it) then keep ours for good.
void ZintoloAudioProcessor::deliverOutput (juce::MidiBuffer& midi) noexcept
{
    const auto* storage = midi.data.begin();
    const bool fits = output.data.size() <= midi.data.size()
                      || (storage != nullptr && storage == handedOverStorage);

    if (fits)
    {
        midi.clear();
        midi.addEvents (output, 0, -1, 0);
        return;
    }

    midi.swapWith (output);
    handedOverStorage = midi.data.begin();
    output.swapWith (spareOutput);   // the reserved spare collects the next block
}

void ZintoloAudioProcessor::setDisplayChord (const zintolo::ChordNotes& notes) noexcept
{
    zintolo::NoteSnapshot s;
    s.count = juce::jlimit (0, zintolo::NoteSnapshot::capacity, notes.size());

    for (int i = 0; i < s.count; ++i)
        s.notes[(size_t) i] = notes[i];

    displayChord.publish (s);
}

// Only raises a flag: the message thread's timer re-renders the editor's copy of the loop.
// Posting to the message queue from the audio thread takes a lock and can allocate.
void ZintoloAudioProcessor::markPatternChanged() noexcept
{
    sceneStore.patternChanged.store (true);
}

// The block that switches the output Off ends every note that sounds with a real note-off
// before the all-notes-off pair, so receivers that ignore controllers 120 and 123 hang
// nothing. The chord-mode chord is remembered, to strike it again when the output comes back.
void ZintoloAudioProcessor::collectMuteReleases (int channel) noexcept
{
    const int ch = lastOutputChannel >= 1 ? lastOutputChannel : channel;

    muteReleases.clear();
    muteReleases.addEvents (deferredOffs, 0, -1, 0);
    deferredOffs.clear();
    arpPlayer.allNotesOff (&muteReleases, ch);

    for (int note : chordPlayer.sounding())
        muteReleases.addEvent (juce::MidiMessage::noteOff (ch, note), 0);
}

//==============================================================================
void ZintoloAudioProcessor::timerCallback()
{
    rerenderIfNeeded();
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

void ZintoloAudioProcessor::publishRenderInputs()
{
    scheduler.publishInputs (makeRenderSnapshot (false));
}
zintolo::RenderSnapshot ZintoloAudioProcessor::makeRenderSnapshot (bool includeAutoplay) const
{
    using namespace zintolo;

    SnapshotSources src;
    src.parameters = reader.snapshotParameters (publishedBpm.load(), sceneStore.hostSceneRequest.load());

    src.scenes = &sceneStore.scenes;
    src.currentSceneIndex = sceneStore.currentSceneIndex;
    src.markers = &sceneStore.markers;
    src.livePattern = &sceneStore.live;

    const auto held = heldNotes.heldSnapshot();
    src.heldNotes.assign (held.notes.begin(), held.notes.begin() + held.count);
    src.heldVelocities.assign (held.velocities.begin(), held.velocities.begin() + held.count);
    src.includeAutoplay = includeAutoplay;
    return buildRenderSnapshot (src);
}

// Autoplay takes part in a render while it is switched on, whatever the transport does, so the
// pattern is ready when the transport starts.
bool ZintoloAudioProcessor::autoplayWantedInRender() const noexcept
{
    return runsStandalone ? internalTransport.isPlaying() : zintolo::readBool (parameters, zintolo::ids::autoplay);
}

// Only "Free" steps are measured in seconds, so only they change length with the tempo.
bool ZintoloAudioProcessor::freeRateMayBeInUse() const noexcept
{
    using namespace zintolo;

    if (readInt (parameters, ids::arpRate) == choices::freeRateIndex)
        return true;

    if (readBool (parameters, ids::arpArrangerEnabled))
        for (const auto& scene : sceneStore.scenes)
            if (scene.rate == choices::freeRateIndex)
                return true;

    return false;
}

void ZintoloAudioProcessor::rerenderIfNeeded()
{
    const auto revision = heldNotes.heldRevision();
    const auto tempo = publishedBpm.load();
    const bool changed = sceneStore.patternChanged.load() || revision != lastRenderHeldRevision;
    const bool tempoMoved = std::abs (tempo - lastRenderTempo) > 0.01;

    if (! changed && ! (tempoMoved && freeRateMayBeInUse()))
        return;

    const bool inputsChanged = sceneStore.patternChanged.exchange (false);
    lastRenderHeldRevision = revision;
    lastRenderTempo = tempo;

    const auto snapshot = makeRenderSnapshot (autoplayWantedInRender());
    if (inputsChanged)
        scheduler.publishInputs (snapshot);

    zintolo::renderPattern (livePattern, snapshot);

    if (previewWanted.load())
        zintolo::renderPattern (previewPattern, zintolo::previewSnapshot (snapshot));
}

void ZintoloAudioProcessor::renderLivePattern (bool includeAutoplayNote)
{
    lastRenderHeldRevision = heldNotes.heldRevision();
    lastRenderTempo = publishedBpm.load();
    zintolo::renderPattern (livePattern, makeRenderSnapshot (includeAutoplayNote || autoplayWantedInRender()));
}


// A segment's notes moved by a transpose, those leaving 0..127 dropped.
zintolo::ChordNotes ZintoloAudioProcessor::segmentChord (const zintolo::PatternSegment& segment, int transpose) noexcept
{
    zintolo::ChordNotes notes;
    for (int i = 0; i < segment.noteCount; ++i)
    {
        const auto n = segment.notes[(size_t) i] + transpose;
        if (n >= 0 && n <= 127)
            notes.push (n);
    }
    return notes;
}

void ZintoloAudioProcessor::renderAuditionSynth (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    auto s = reader.synthSettings();
    s.tempo     = transport.bpm;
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

    zintolo::saveHostState (parameters, sceneStore, destData);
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
    const bool restored = zintolo::restoreHostState (data, sizeInBytes, parameters, sceneStore);
    if (runsStandalone && ! restored)
    {
        refuseStateLoad();
        return;
    }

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
