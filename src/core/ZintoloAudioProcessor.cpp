#include "core/ZintoloAudioProcessor.h"
#include "core/HostState.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloParameters.h"
#include "engine/PatternRender.h"
#include "engine/StepTiming.h"
#include "editor/ZintoloAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
    namespace ids = zintolo::ids;

    constexpr double defaultTempo = 120.0;
    constexpr int timerHz = 30;

    // Held-note changes are polled this often, so a new key's pattern is rendered well inside
    // the catch-up look-back instead of up to a whole timer tick later.
    constexpr int heldNotePollMs = 5;

    // Room for the note-offs that leave after the input has been parsed: every note the arp
    // player can hold pending in both its players plus a full chord. A MidiBuffer event takes
    // 9 bytes for a note-off; 12 leaves margin, so the buffer never grows on the audio thread.
    constexpr size_t deferredOffsBytes = (size_t) (2 * zintolo::ArpPlayer::maxPendingOffs
                                                   + zintolo::ChordNotes::capacity) * 12;

    // Room for one block's pass-through events (controllers, pitch bend, sysex).
    constexpr int passThroughBytesPerSample = 8;

    constexpr int allSoundOffController = 120;
    constexpr int allNotesOffController = 123;
    constexpr juce::uint8 restrikeVelocity = 100;
    constexpr int autoplayChannel = 1;
    constexpr juce::uint8 autoplayVelocity = 100;
    constexpr int middleC = 60;

    // Reading conventions shared by every reader of the raw values: a bool is on above 0.5, a
    // choice or int is the raw value truncated toward zero. A raw value that is not a number
    // reads as 0, and huge values are limited before the conversion so it stays defined.
    bool isOn (const std::atomic<float>* p) noexcept
    {
        return p->load (std::memory_order_relaxed) > 0.5f;
    }

    int readIndex (const std::atomic<float>* p) noexcept
    {
        const float v = p->load (std::memory_order_relaxed);
        return std::isfinite (v) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, v) : 0;
    }

    float readClamped (const std::atomic<float>* p, float low, float high, float fallback) noexcept
    {
        const float v = p->load (std::memory_order_relaxed);
        return std::isfinite (v) ? juce::jlimit (low, high, v) : fallback;
    }

    float finiteOrZero (float v) noexcept
    {
        return std::isfinite (v) ? v : 0.0f;
    }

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

    bool hasNoteOn (const juce::MidiBuffer& midi, int channel, int note) noexcept
    {
        const auto status = (juce::uint8) (0x90 | ((channel - 1) & 0x0f));

        for (const auto e : midi)
            if (e.numBytes >= 3 && e.data[0] == status && e.data[1] == note && e.data[2] > 0)
                return true;

        return false;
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

    cacheRawParameters();
    registerListeners();

    if (runsStandalone)
        openStandaloneSettings();

    if (runsStandalone || wrapperType == wrapperType_AudioUnitv3)
        zintolo::setParameter (parameters, ids::synthEnabled, 1.0f);

    deferredOffs.ensureSize (deferredOffsBytes);
    markPatternChanged();
    applyFactoryDefaultPreset();
    startTimerHz (timerHz);
    heldNotePoll.startTimer (heldNotePollMs);
}

ZintoloAudioProcessor::~ZintoloAudioProcessor()
{
    heldNotePoll.stopTimer();
    stopTimer();
    cancelPendingUpdate();

    for (auto* id : ids::listened)
        parameters.removeParameterListener (id, this);

    if (runsStandalone)
        parameters.removeParameterListener (ids::theme, this);
}

void ZintoloAudioProcessor::cacheRawParameters()
{
    const auto get = [this] (const char* id)
    {
        auto* p = parameters.getRawParameterValue (id);
        jassert (p != nullptr);
        return p;
    };

    raw.arpChordType       = get (ids::arpChordType);
    raw.arpVoicing         = get (ids::arpVoicing);
    raw.arpAddBass         = get (ids::arpAddBass);
    raw.arpOctave          = get (ids::arpOctave);
    raw.arpInputEnabled    = get (ids::arpInputEnabled);
    raw.arpChordRowType    = get (ids::arpChordRowType);
    raw.arpEnabled         = get (ids::arpEnabled);
    raw.arpRate            = get (ids::arpRate);
    raw.arpFreeHz          = get (ids::arpFreeHz);
    raw.arpGate            = get (ids::arpGate);
    raw.arpSwing           = get (ids::arpSwing);
    raw.root               = get (ids::root);
    raw.scale              = get (ids::scale);
    raw.arpRandomize       = get (ids::arpRandomize);
    raw.arpMutate          = get (ids::arpMutate);
    raw.arpArrangerEnabled = get (ids::arpArrangerEnabled);
    raw.autoplay           = get (ids::autoplay);
    raw.latch              = get (ids::latch);
    raw.velocityMode       = get (ids::velocityMode);
    raw.globalTranspose    = get (ids::globalTranspose);
    raw.midiChannel        = get (ids::midiChannel);
    raw.synthEnabled       = get (ids::synthEnabled);
    raw.synthCutoff        = get (ids::synthCutoff);
    raw.synthCharacter     = get (ids::synthCharacter);
    raw.synthEnvAmt        = get (ids::synthEnvAmt);
    raw.synthAmpDecay      = get (ids::synthAmpDecay);
    raw.synthSpace         = get (ids::synthSpace);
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

    internalBpm.store (settingsFile->readInternalBpm());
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
    internalBpm.store (bpm);

    if (settingsFile != nullptr)
        settingsFile->writeInternalBpm (bpm);
}

void ZintoloAudioProcessor::setStandalonePlaying (bool shouldPlay)
{
    if (shouldPlay == standalonePlaying.load())
        return;

    if (shouldPlay)
    {
        // Render before the transport runs, so the first block already has a pattern.
        renderLivePattern (true);
        standalonePlaying.store (true);
    }
    else
    {
        standalonePlaying.store (false);
        markPatternChanged();
    }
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
    const auto output = layouts.getMainOutputChannelSet();

    if (output.isDisabled())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input.isDisabled() || input == output;
}

void ZintoloAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    transport = zintolo::makeTransportState (sampleRate, defaultTempo, 0.0, false);
    publishedSampleRate.store (transport.sampleRate);
    publishedBpm.store (transport.bpm);
    publishedPosition.store (transport.samplePosition);
    publishedPlaying.store (false);

    internalSamplePosition = 0.0;
    previousStandalonePlaying = false;

    heldNotes.prepare (juce::jmax (1, maximumExpectedSamplesPerBlock) * passThroughBytesPerSample);
    heldNotes.clearHeldNotes();

    prepareAuditionSynth (sampleRate, maximumExpectedSamplesPerBlock);

    // A host may re-prepare while notes sound (a sample-rate change). Their note-offs go out
    // with the next block instead of being forgotten, so nothing downstream hangs.
    deferredOffs.ensureSize (deferredOffsBytes);
    const bool notesWereSent = lastOutputChannel >= 1 && ! outputMuted;
    arpPlayer.allNotesOff (notesWereSent ? &deferredOffs : nullptr, lastOutputChannel);

    if (notesWereSent)
        for (int note : soundingChord)
            deferredOffs.addEvent (juce::MidiMessage::noteOff (lastOutputChannel, note), 0);

    freeRate = {};

    arpWasPlaying = false;
    transportWasPlaying = false;
    heldWasEmpty = true;
    heldStartPending = false;

    soundingChord.clear();
    currentStep.store (-1);
    lastOutputChannel = 0;
    outputMuted = false;
    autoplayNote = -1;
    markPatternChanged();

    renderLivePattern (runsStandalone && standalonePlaying.load());
}

//==============================================================================
void ZintoloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    buffer.clear();

    const int channelIndex = readIndex (raw.midiChannel);
    const int channel = outputChannelForBlock (channelIndex);

    if (panicRequested.exchange (false))
    {
        runPanic (midi, channel);
        return;
    }

    updateTransport (numSamples);

    // A host that starts playing takes the arranger's scene choice back from automation.
    if (transport.playing && ! transportWasPlaying)
        sceneStore.hostSceneRequest.store (-1);
    transportWasPlaying = transport.playing;

    detectTriggerEdges();
    releaseOnChannelChange (channel);

    if (heldNotes.setLatch (isOn (raw.latch)))
        markPatternChanged();

    const auto settings = readBlockSettings();
    blockPattern = livePattern.acquireForAudio();
    synthArpOff.store (settings.arpEnabled ? 0.0f : 1.0f, std::memory_order_relaxed);

    injectAutoplay (midi, settings);

    if (heldNotes.processMidiInput (midi))
        markPatternChanged();

    // Output-only events join after parsing, so the tracker never mistakes them for keys.
    if (! deferredOffs.isEmpty())
    {
        midi.addEvents (deferredOffs, 0, -1, 0);
        deferredOffs.clear();
    }

    trackHeldStart();

    const auto baseChord = zintolo::buildChord (heldNotes.heldNotes(), settings.chord, settings.keyRoot,
                                                settings.scale, arpPlayer.previousChord);
    const auto transposedChord = transposed (baseChord, settings.transpose);

    const bool showsSegment = settings.arpEnabled
                                  ? playArpMode (midi, channel, settings, numSamples)
                                  : playChordMode (midi, channel, settings, transposedChord);

    if (! showsSegment)
        setDisplayChord (baseChord);

    if (isOn (raw.synthEnabled) || auditionFadeLevel() > 0.0001f)
    {
        captureSynthControllers (midi);
        renderAuditionSynth (buffer, midi);
    }

    applyChannelOff (midi, channelIndex, channel);
}

int ZintoloAudioProcessor::outputChannelForBlock (int channelIndex) const noexcept
{
    if (channelIndex != 0)
        return juce::jlimit (1, 16, channelIndex);

    return lastOutputChannel < 1 ? 1 : lastOutputChannel;
}

// The block's input is dropped; only releases and the two "everything off" controllers leave.
void ZintoloAudioProcessor::runPanic (juce::MidiBuffer& midi, int channel) noexcept
{
    const int ch = lastOutputChannel >= 1 ? lastOutputChannel : channel;

    midi.clear();
    midi.addEvents (deferredOffs, 0, -1, 0);
    deferredOffs.clear();

    arpPlayer.allNotesOff (&midi, ch);

    for (int note : soundingChord)
        midi.addEvent (juce::MidiMessage::noteOff (ch, note), 0);
    soundingChord.clear();

    midi.addEvent (juce::MidiMessage::controllerEvent (ch, allNotesOffController, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (ch, allSoundOffController, 0), 0);

    heldNotes.clearHeldNotes();
    silenceAuditionSynth();
    autoplayNote = -1;
}

void ZintoloAudioProcessor::updateTransport (int numSamples) noexcept
{
    const double fallbackTempo = internalBpm.load (std::memory_order_relaxed);
    double tempo = fallbackTempo;
    double position = internalSamplePosition;
    bool playing = true;

    if (runsStandalone)
    {
        playing = standalonePlaying.load (std::memory_order_relaxed);

        if (playing && ! previousStandalonePlaying)
            internalSamplePosition = 0.0;

        position = internalSamplePosition;
        previousStandalonePlaying = playing;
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
        position = internalSamplePosition;

    transport = zintolo::makeTransportState (transport.sampleRate, usableTempo (tempo, fallbackTempo), position, playing);

    publishedSampleRate.store (transport.sampleRate, std::memory_order_relaxed);
    publishedBpm.store (transport.bpm, std::memory_order_relaxed);
    publishedPosition.store (transport.samplePosition, std::memory_order_relaxed);
    publishedPlaying.store (transport.playing, std::memory_order_relaxed);

    internalSamplePosition += numSamples;
}

void ZintoloAudioProcessor::detectTriggerEdges() noexcept
{
    const float randomize = finiteOrZero (raw.arpRandomize->load (std::memory_order_relaxed));
    const float mutate = finiteOrZero (raw.arpMutate->load (std::memory_order_relaxed));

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
        arpPlayer.allNotesOff (&deferredOffs, lastOutputChannel);

        for (int note : soundingChord)
            deferredOffs.addEvent (juce::MidiMessage::noteOff (lastOutputChannel, note), 0);
        soundingChord.clear();
    }

    lastOutputChannel = channel;
}

ZintoloAudioProcessor::BlockSettings ZintoloAudioProcessor::readBlockSettings() const noexcept
{
    BlockSettings s;

    s.chord.chordType = readIndex (raw.arpChordType);
    s.chord.voicing = readIndex (raw.arpVoicing);
    s.chord.bass = readIndex (raw.arpAddBass);
    s.chord.octave = juce::jlimit (-2, 2, readIndex (raw.arpOctave));
    s.chord.inputEnabled = isOn (raw.arpInputEnabled);
    s.chord.chordRowType = readIndex (raw.arpChordRowType);

    s.arpEnabled = isOn (raw.arpEnabled);
    s.rate = juce::jlimit (0, zintolo::choices::freeRateIndex, readIndex (raw.arpRate));
    s.freeHz = readClamped (raw.arpFreeHz, 0.1f, 50.0f, 2.0f);
    s.gate = readClamped (raw.arpGate, 0.05f, 1.0f, 0.5f);
    s.swing = readClamped (raw.arpSwing, 0.0f, 1.0f, 0.0f);

    s.rootIndex = juce::jlimit (0, 12, readIndex (raw.root));
    s.keyRoot = s.rootIndex - 1;
    s.scale = juce::jlimit (0, (int) zintolo::choices::scales.size() - 1, readIndex (raw.scale));

    s.arrangerEnabled = isOn (raw.arpArrangerEnabled);
    s.autoplay = isOn (raw.autoplay);
    s.velocityMode = readIndex (raw.velocityMode);
    s.transpose = 24 - 12 * juce::jlimit (0, 4, readIndex (raw.globalTranspose));
    return s;
}

// Autoplay plays a key on the player's behalf: the key's tonic near middle C, or the root of
// the arranger segment under the play position, injected as ordinary input.
void ZintoloAudioProcessor::injectAutoplay (juce::MidiBuffer& midi, const BlockSettings& s) noexcept
{
    const bool active = runsStandalone ? standalonePlaying.load (std::memory_order_relaxed)
                                       : (s.autoplay && transport.playing);
    int wanted = -1;

    if (active)
    {
        wanted = s.rootIndex == 0 ? middleC : middleC + s.keyRoot;

        if (s.arpEnabled && transport.playing)
            if (const int segmentRoot = segmentRootAtCurrentStep(); segmentRoot >= 0)
                wanted = middleC + segmentRoot;
    }

    if (wanted != autoplayNote)
    {
        if (autoplayNote != -1)
            midi.addEvent (juce::MidiMessage::noteOff (autoplayChannel, autoplayNote), 0);

        if (wanted != -1)
            midi.addEvent (juce::MidiMessage::noteOn (autoplayChannel, wanted, autoplayVelocity), 0);

        autoplayNote = wanted;
    }
    else if (wanted != -1 && ! heldNotes.isHeld (wanted))
    {
        midi.addEvent (juce::MidiMessage::noteOn (autoplayChannel, wanted, autoplayVelocity), 0);
    }
}

// Remembers where the first key of an empty held set arrived, so the arp can catch up on the
// notes it missed while the pattern for that key was being rendered.
void ZintoloAudioProcessor::trackHeldStart() noexcept
{
    if (heldNotes.isEmpty())
    {
        heldStartPending = false;
    }
    else if (heldWasEmpty)
    {
        const double perSixteenth = zintolo::samplesPerSixteenth (transport);
        heldStartStep = transport.samplesPerBar > 0.0 && perSixteenth > 0.0 ? transport.samplePosition / perSixteenth : 0.0;
        heldStartPending = true;
    }

    heldWasEmpty = heldNotes.isEmpty();
}

bool ZintoloAudioProcessor::playArpMode (juce::MidiBuffer& midi, int channel, const BlockSettings& s, int numSamples) noexcept
{
    if (! soundingChord.empty())
        setSoundingChord ({}, restrikeVelocity, channel, midi);

    if (! transport.playing || arpWasPlaying)
    {
        arpWasPlaying = transport.playing;

        if (! transport.playing)
        {
            arpPlayer.allNotesOff (&midi, channel);
            currentStep.store (-1);
            heldStartPending = false;
            return false;
        }
    }
    else
    {
        freeRate = {};
        arpWasPlaying = true;
    }

    return playLivePattern (midi, channel, s, numSamples);
}

bool ZintoloAudioProcessor::playChordMode (juce::MidiBuffer& midi, int channel, const BlockSettings& s,
                                           const zintolo::ChordNotes& transposedChord) noexcept
{
    if (arpPlayer.hasSoundingNotes())
        arpPlayer.allNotesOff (&midi, channel);

    const int velocity = s.velocityMode == 0 ? heldNotes.averageVelocity() : restrikeVelocity;

    // The segments were rendered for the held notes of the last render. With every key up the
    // next render has no segments at all, so the chord is released now rather than sustained
    // until the message thread gets round to it (never, in a host that renders offline).
    if (s.arrangerEnabled && transport.playing && ! heldNotes.isEmpty())
    {
        zintolo::ChordNotes wanted;
        bool segmentFound = false;

        if (arrangerChordAtCurrentStep (s.transpose, wanted, segmentFound))
        {
            // A new segment strikes its whole chord again, shared notes included.
            if (wanted != soundingChord)
            {
                setSoundingChord ({}, velocity, channel, midi);
                setSoundingChord (wanted, velocity, channel, midi);
            }

            return segmentFound;
        }
    }

    currentStep.store (-1);

    if (transposedChord != soundingChord)
        setSoundingChord (transposedChord, velocity, channel, midi);

    return false;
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
void ZintoloAudioProcessor::applyChannelOff (juce::MidiBuffer& midi, int channelIndex, int channel) noexcept
{
    if (channelIndex == 0)
    {
        midi.clear();

        if (! outputMuted)
        {
            const int ch = lastOutputChannel >= 1 ? lastOutputChannel : channel;
            midi.addEvent (juce::MidiMessage::controllerEvent (ch, allNotesOffController, 0), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (ch, allSoundOffController, 0), 0);
        }

        outputMuted = true;
    }
    else if (outputMuted)
    {
        // Notes this block already struck (a chord that changed meanwhile) are not doubled.
        for (int note : soundingChord)
            if (! hasNoteOn (midi, channel, note))
                midi.addEvent (juce::MidiMessage::noteOn (channel, note, restrikeVelocity), 0);

        outputMuted = false;
    }
}

// Releases what the new list drops, then strikes what it adds; shared notes keep sounding.
void ZintoloAudioProcessor::setSoundingChord (const zintolo::ChordNotes& notes, int velocity, int channel, juce::MidiBuffer& midi) noexcept
{
    const auto v = (juce::uint8) juce::jlimit (1, 127, velocity);

    for (int note : soundingChord)
        if (! notes.contains (note))
            midi.addEvent (juce::MidiMessage::noteOff (channel, note), 0);

    for (int note : notes)
        if (! soundingChord.contains (note))
            midi.addEvent (juce::MidiMessage::noteOn (channel, note, v), 0);

    soundingChord = notes;
}

void ZintoloAudioProcessor::setDisplayChord (const zintolo::ChordNotes& notes) noexcept
{
    zintolo::NoteSnapshot s;
    s.count = juce::jlimit (0, zintolo::NoteSnapshot::capacity, notes.size());

    for (int i = 0; i < s.count; ++i)
        s.notes[(size_t) i] = notes[i];

    displayChord.publish (s);
}

// Held-note changes on the audio thread only raise the flag and move the held revision, which
// the held-note poll picks up within a few milliseconds. Posting to the message queue from
// here (AsyncUpdater) takes a lock and can allocate.
void ZintoloAudioProcessor::markPatternChanged() noexcept
{
    sceneStore.patternChanged.store (true);
}

//==============================================================================
void ZintoloAudioProcessor::timerCallback()
{
    rerenderIfNeeded();
}

void ZintoloAudioProcessor::handleAsyncUpdate()
{
    rerenderIfNeeded();
}

void ZintoloAudioProcessor::renderIfHeldNotesChanged()
{
    if (heldNotes.heldRevision() != lastRenderHeldRevision)
        rerenderIfNeeded();
}

zintolo::RenderSnapshot ZintoloAudioProcessor::makeRenderSnapshot (bool includeAutoplay) const
{
    using namespace zintolo;

    SnapshotSources src;
    auto& p = src.parameters;
    const auto& tree = parameters;
    p.chordType = readInt (tree, ids::arpChordType);
    p.voicing = readInt (tree, ids::arpVoicing);
    p.bass = readInt (tree, ids::arpAddBass);
    p.octave = readInt (tree, ids::arpOctave);
    p.mode = readInt (tree, ids::arpMode);
    p.rate = readInt (tree, ids::arpRate);
    p.freeHz = readFloat (tree, ids::arpFreeHz);
    p.octaves = readInt (tree, ids::arpOctaves);
    p.gate = readFloat (tree, ids::arpGate);
    p.lengthIndex = readInt (tree, ids::arpLength);
    p.inputEnabled = readBool (tree, ids::arpInputEnabled);
    p.chordRowType = readInt (tree, ids::arpChordRowType);
    p.gridLengthIndex = readInt (tree, ids::arpGridLength);
    p.velocityMode = readInt (tree, ids::velocityMode);
    p.rootIndex = readInt (tree, ids::root);
    p.scale = readInt (tree, ids::scale);
    p.globalTransposeIndex = readInt (tree, ids::globalTranspose);
    p.ccLaneNumber = readInt (tree, ids::arpCcLaneNumber);
    p.arranger = readBool (tree, ids::arpArrangerEnabled);
    p.tempo = publishedBpm.load();
    p.hostSceneRequest = sceneStore.hostSceneRequest.load();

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
    return runsStandalone ? standalonePlaying.load() : zintolo::readBool (parameters, zintolo::ids::autoplay);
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

    sceneStore.patternChanged.store (false);
    lastRenderHeldRevision = revision;
    lastRenderTempo = tempo;

    const auto snapshot = makeRenderSnapshot (autoplayWantedInRender());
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

bool ZintoloAudioProcessor::playLivePattern (juce::MidiBuffer& midi, int channel, const BlockSettings& s, int numSamples) noexcept
{
    using namespace zintolo;

    const auto* pattern = blockPattern;
    const auto perSixteenth = samplesPerSixteenth (transport);
    if (pattern == nullptr || ! (perSixteenth > 0.0))
        return false;

    int step = -1;

    if (s.rate == choices::freeRateIndex)
    {
        FreeBlock block;
        block.hz = s.freeHz;
        block.gateFraction = freeGateFraction (s.gate, s.freeHz, transport.bpm);
        block.numSamples = numSamples;
        block.sampleRate = transport.sampleRate;
        block.channel = channel;
        arpPlayer.playFree (*pattern, freeRate, block, midi);

        // The free clock has no host position, so the display follows the clock as this block
        // left it, spread over 16 free steps.
        const auto sixteenthsPerStep = stepLength16ths (choices::freeRateIndex, s.freeHz, transport.bpm);
        step = (int) std::floor (sixteenthsPerStep * std::fmod (freeRate.phase, 16.0));
    }
    else
    {
        SyncedBlock block;
        block.position = transport.samplePosition;
        block.numSamples = numSamples;
        block.samplesPer16th = perSixteenth;
        block.lookBackStart = transport.samplePosition / perSixteenth;
        block.swing = s.swing;
        block.channel = channel;
        block.notesHeld = ! heldNotes.isEmpty();

        // The first key's notes were missed while its pattern rendered: look back to 20 ms
        // (at most 0.45 of a 16th) before the block the key arrived in.
        if (heldStartPending && ! pattern->notes.empty())
        {
            constexpr double catchUpSeconds = 0.02, maxCatchUpSixteenths = 0.45;
            heldStartPending = false;
            block.lookBackStart = heldStartStep - std::min (transport.sampleRate * catchUpSeconds / perSixteenth,
                                                            maxCatchUpSixteenths);
        }

        arpPlayer.playSynced (*pattern, block, midi);
        step = loopStepAt (transport.samplePosition, perSixteenth, pattern->length);
    }

    currentStep.store (step);

    if (const auto* segment = segmentAt (*pattern, step))
    {
        setDisplayChord (segmentChord (*segment, 0));
        return true;
    }

    return false;
}

int ZintoloAudioProcessor::segmentRootAtCurrentStep() const noexcept
{
    const auto* pattern = blockPattern;
    const auto perSixteenth = zintolo::samplesPerSixteenth (transport);
    if (pattern == nullptr || pattern->segments.empty() || ! (perSixteenth > 0.0))
        return -1;

    const auto step = zintolo::loopStepAt (transport.samplePosition, perSixteenth, pattern->length);
    const auto* segment = zintolo::segmentAt (*pattern, step);
    return segment != nullptr ? segment->root : -1;
}

bool ZintoloAudioProcessor::arrangerChordAtCurrentStep (int transpose, zintolo::ChordNotes& wanted, bool& segmentFound) noexcept
{
    const auto* pattern = blockPattern;
    const auto perSixteenth = zintolo::samplesPerSixteenth (transport);
    if (pattern == nullptr || pattern->segments.empty() || ! (perSixteenth > 0.0))
        return false;

    const auto step = zintolo::loopStepAt (transport.samplePosition, perSixteenth, pattern->length);
    currentStep.store (step);

    wanted.clear();
    const auto* segment = zintolo::segmentAt (*pattern, step);
    segmentFound = segment != nullptr;

    if (segmentFound)
    {
        wanted = segmentChord (*segment, transpose);
        setDisplayChord (segmentChord (*segment, 0));
    }

    return true;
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

void ZintoloAudioProcessor::prepareAuditionSynth (double sampleRate, int maximumBlockSize)
{
    auditionSynth.prepare (sampleRate, maximumBlockSize);
}

void ZintoloAudioProcessor::silenceAuditionSynth() noexcept
{
    auditionSynth.allNotesOff();
}

float ZintoloAudioProcessor::auditionFadeLevel() const noexcept
{
    return auditionSynth.fadeLevel();
}

void ZintoloAudioProcessor::renderAuditionSynth (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    zintolo::AuditionSettings s;
    s.cutoff    = raw.synthCutoff->load (std::memory_order_relaxed);
    s.character = raw.synthCharacter->load (std::memory_order_relaxed);
    s.envAmount = raw.synthEnvAmt->load (std::memory_order_relaxed);
    s.ampDecay  = raw.synthAmpDecay->load (std::memory_order_relaxed);
    s.space     = raw.synthSpace->load (std::memory_order_relaxed);
    s.enabled   = isOn (raw.synthEnabled);
    s.tempo     = transport.bpm;
    for (size_t i = 0; i < s.controllers.size(); ++i)
        s.controllers[i] = synthControllers[i].load (std::memory_order_relaxed);
    s.arpOff = synthArpOff.load (std::memory_order_relaxed) > 0.5f;
    auditionSynth.process (buffer, midi, s);
}

void ZintoloAudioProcessor::applyFactoryDefaultPreset()
{
    presetLibrary.loadPresetById (zintolo::PresetLibrary::defaultPresetId);
}

//==============================================================================
// The standalone app keeps no host state: there is no host to keep it, and its settings file
// remembers the little that outlives a run.
void ZintoloAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (! runsStandalone)
        zintolo::saveHostState (parameters, sceneStore, destData);
}

void ZintoloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! runsStandalone)
        zintolo::restoreHostState (data, sizeInBytes, parameters, sceneStore);
}

juce::AudioProcessorEditor* ZintoloAudioProcessor::createEditor()
{
    return new ZintoloAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZintoloAudioProcessor();
}
