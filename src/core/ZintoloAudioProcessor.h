#pragma once

#include "state/GlobalSettings.h"
#include "core/HeldNoteTracker.h"
#include "state/SceneStore.h"
#include "core/SeqLockedNotes.h"
#include "core/TransportState.h"
#include "presets/PresetLibrary.h"
#include "engine/ArpPlayer.h"
#include "engine/PatternBuffers.h"
#include "engine/RenderSnapshot.h"
#include "engine/ChordBuilder.h"
#include "engine/ChordNotes.h"
#include "synth/AuditionSynth.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <memory>

// The object the host drives. Once per audio block it reads the transport, turns the incoming
// MIDI into held notes, builds the chord and either plays the arpeggio or sustains the chord,
// then applies the MIDI channel setting. The message thread owns everything else: the timer
// and async updates re-render the preview pattern; scenes, presets and the editor act on the
// parameters and the scene store.
class ZintoloAudioProcessor : public juce::AudioProcessor,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public juce::Timer,
                              public juce::AsyncUpdater
{
public:
    ZintoloAudioProcessor();
    ~ZintoloAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Zintolo"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    // One program, named, because VST3 hosts reject program lists with unnamed entries.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    // Host state: the blob with parameters, scenes, markers and live pattern is written and read
    // by the host-state code, which plugs in here.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Parameter listener: runs on whichever thread changed the value, so it only sets flags
    // (and, in the standalone app, persists the theme).
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // The parameter tree; getParameters() stays the host's flat list of the base class.
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept      { return parameters; }
    zintolo::SceneStore& getSceneStore() noexcept                         { return sceneStore; }
    zintolo::PresetLibrary& getPresetLibrary() noexcept                   { return presetLibrary; }
    const zintolo::SceneStore& getSceneStore() const noexcept             { return sceneStore; }
    const zintolo::HeldNoteTracker& getHeldNoteTracker() const noexcept   { return heldNotes; }

    // The transport as the last block saw it (tempo, position, playing), safe on any thread.
    zintolo::TransportState getTransport() const noexcept;

    // The 16th step under the play position, or -1 when nothing plays.
    int getCurrentStep() const noexcept { return currentStep.load (std::memory_order_relaxed); }

    // The chord the editor shows on its "Playing:" line, at most 32 notes.
    zintolo::NoteSnapshot getDisplayChord() const noexcept { return displayChord.read(); }

    // Rendered loops (message thread): the live pattern, which plays, and the fixed-root
    // preview. Readers compare publicationCount() to notice a new render.
    const zintolo::PatternBuffers& getLivePattern() const noexcept    { return livePattern; }
    const zintolo::PatternBuffers& getPreviewPattern() const noexcept { return previewPattern; }

    // The roll view asks for the fixed-root preview while it does not follow the held pitch.
    void setPreviewWanted (bool shouldRender) noexcept
    {
        if (previewWanted.exchange (shouldRender) != shouldRender && shouldRender)
            markPatternChanged();
    }

    // Standalone transport (message thread).
    void setStandalonePlaying (bool shouldPlay);
    bool isStandalonePlaying() const noexcept { return standalonePlaying.load(); }
    void setInternalBpm (double bpm);
    double getInternalBpm() const noexcept { return internalBpm.load(); }
    bool isStandaloneInstance() const noexcept { return runsStandalone; }

    // Values the audition synth reads: controllers 74, 75, 70 and 71 as fractions 0..1, and a
    // level that is 1 while the arp is off.
    static constexpr int numSynthControllers = (int) zintolo::modulationControllers.size();
    float getSynthControllerValue (int index) const noexcept;
    float getSynthArpOffLevel() const noexcept { return synthArpOff.load (std::memory_order_relaxed); }

    // Flags crossing threads. The editor sets panicRequested; the audio thread sets the two
    // requests on rising edges of "arprandomize" and "arpmutate" and the editor exchanges them
    // with false when it acts on them.
    std::atomic<bool> panicRequested { false };
    std::atomic<bool> randomizeRequested { false };
    std::atomic<bool> mutateRequested { false };

private:
    //==============================================================================
    // Cached pointers to the raw values the audio thread reads, looked up once so a block
    // never searches the parameter tree.
    struct RawParameters
    {
        std::atomic<float>* arpChordType = nullptr;
        std::atomic<float>* arpVoicing = nullptr;
        std::atomic<float>* arpAddBass = nullptr;
        std::atomic<float>* arpOctave = nullptr;
        std::atomic<float>* arpInputEnabled = nullptr;
        std::atomic<float>* arpChordRowType = nullptr;
        std::atomic<float>* arpEnabled = nullptr;
        std::atomic<float>* arpRate = nullptr;
        std::atomic<float>* arpFreeHz = nullptr;
        std::atomic<float>* arpGate = nullptr;
        std::atomic<float>* arpSwing = nullptr;
        std::atomic<float>* root = nullptr;
        std::atomic<float>* scale = nullptr;
        std::atomic<float>* arpRandomize = nullptr;
        std::atomic<float>* arpMutate = nullptr;
        std::atomic<float>* arpArrangerEnabled = nullptr;
        std::atomic<float>* autoplay = nullptr;
        std::atomic<float>* latch = nullptr;
        std::atomic<float>* velocityMode = nullptr;
        std::atomic<float>* globalTranspose = nullptr;
        std::atomic<float>* midiChannel = nullptr;
        std::atomic<float>* synthEnabled = nullptr;
        std::atomic<float>* synthCutoff = nullptr;
        std::atomic<float>* synthCharacter = nullptr;
        std::atomic<float>* synthEnvAmt = nullptr;
        std::atomic<float>* synthAmpDecay = nullptr;
        std::atomic<float>* synthSpace = nullptr;
    };

    // The settings one block reads, converted by the shared reading conventions.
    struct BlockSettings
    {
        zintolo::ChordSettings chord;
        bool arpEnabled = true;
        int rate = 3;
        float freeHz = 2.0f;
        float gate = 0.5f;
        float swing = 0.0f;
        int rootIndex = 1;      // 0 "Off", 1..12 pitch class + 1
        int keyRoot = 0;        // -1 without key lock
        int scale = 1;
        bool arrangerEnabled = true;
        bool autoplay = false;
        int velocityMode = 0;
        int transpose = 0;      // semitones
    };

    //==============================================================================
    void timerCallback() override;
    void handleAsyncUpdate() override;

    // A key change waits for its pattern until the message thread renders it. The audio thread
    // must not post a message (that takes a lock and may allocate), so between the 30 Hz ticks
    // this polls the held-note revision, one atomic load, and renders as soon as it moved.
    class HeldNotePoll : public juce::Timer
    {
    public:
        explicit HeldNotePoll (ZintoloAudioProcessor& p) : owner (p) {}
        void timerCallback() override { owner.renderIfHeldNotesChanged(); }

    private:
        ZintoloAudioProcessor& owner;
    };

    void renderIfHeldNotesChanged();

    void cacheRawParameters();
    void registerListeners();
    void openStandaloneSettings();

    // Block steps, in the order processBlock runs them.
    int outputChannelForBlock (int channelIndex) const noexcept;
    void runPanic (juce::MidiBuffer& midi, int channel) noexcept;
    void updateTransport (int numSamples) noexcept;
    void detectTriggerEdges() noexcept;
    void releaseOnChannelChange (int channel) noexcept;
    BlockSettings readBlockSettings() const noexcept;
    void injectAutoplay (juce::MidiBuffer& midi, const BlockSettings& s) noexcept;
    void trackHeldStart() noexcept;
    // Both return true when an arranger segment supplied the display chord for this block.
    bool playArpMode (juce::MidiBuffer& midi, int channel, const BlockSettings& s, int numSamples) noexcept;
    bool playChordMode (juce::MidiBuffer& midi, int channel, const BlockSettings& s, const zintolo::ChordNotes& transposedChord) noexcept;
    void captureSynthControllers (const juce::MidiBuffer& midi) noexcept;
    void applyChannelOff (juce::MidiBuffer& midi, int channelIndex, int channel) noexcept;

    void setSoundingChord (const zintolo::ChordNotes& notes, int velocity, int channel, juce::MidiBuffer& midi) noexcept;
    void setDisplayChord (const zintolo::ChordNotes& notes) noexcept;
    void markPatternChanged() noexcept;

    // Seam, pattern render: re-renders the live pattern when the pattern-changed flag is set
    // (message thread, from the timer and the async updater).
    void rerenderIfNeeded();

    // Seam, pattern render: renders the live pattern synchronously on the calling thread; the
    // autoplay note stands in for the held notes when asked and nothing is held.
    void renderLivePattern (bool includeAutoplayNote);

    // Seam, arp player: plays the published live pattern for this block (note rate or Free),
    // sets currentStep and the segment's display chord, and returns true when a segment holds
    // currentStep. Plays nothing until a pattern has been published.
    bool playLivePattern (juce::MidiBuffer& midi, int channel, const BlockSettings& s, int numSamples) noexcept;

    // Seam, arranger: root (0..11) of the pattern segment under the current 16th step, or -1
    // when there is no published pattern or the segment keeps the key.
    int segmentRootAtCurrentStep() const noexcept;

    // Seam, arranger in chord mode: when a published pattern has segments, sets currentStep,
    // fills wanted with the notes of the segment under it (moved by transpose, kept inside
    // 0..127), sets the display chord and reports whether a segment was found. Returns false
    // when there is no such pattern.
    bool arrangerChordAtCurrentStep (int transpose, zintolo::ChordNotes& wanted, bool& segmentFound) noexcept;

    // Render helpers (message thread): the snapshot a render works from, whether autoplay takes
    // part in it, and whether a tempo change can alter the pattern.
    zintolo::RenderSnapshot makeRenderSnapshot (bool includeAutoplay) const;
    bool autoplayWantedInRender() const noexcept;
    bool freeRateMayBeInUse() const noexcept;

    // A segment's notes moved by a transpose; notes leaving 0..127 are dropped.
    static zintolo::ChordNotes segmentChord (const zintolo::PatternSegment& segment, int transpose) noexcept;

    // Seams, audition synth: preparation, the hard stop of a panic, the fade level that keeps
    // it rendering after it is switched off, and rendering the block's outgoing MIDI.
    void prepareAuditionSynth (double sampleRate, int maximumBlockSize);
    void silenceAuditionSynth() noexcept;
    float auditionFadeLevel() const noexcept;
    void renderAuditionSynth (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    // Seam, presets: applies the factory preset "Default" after construction.
    void applyFactoryDefaultPreset();

    //==============================================================================
    const bool runsStandalone;
    juce::AudioProcessorValueTreeState parameters;
    zintolo::SceneStore sceneStore { parameters };
    zintolo::PresetLibrary presetLibrary { parameters, sceneStore };
    RawParameters raw;
    std::unique_ptr<zintolo::GlobalSettings> settingsFile;   // standalone only

    zintolo::TransportState transport;
    std::atomic<double> publishedSampleRate { 0.0 };
    std::atomic<double> publishedBpm { 120.0 };
    std::atomic<double> publishedPosition { 0.0 };
    std::atomic<bool> publishedPlaying { false };

    std::atomic<double> internalBpm { 120.0 };
    double internalSamplePosition = 0.0;
    std::atomic<bool> standalonePlaying { false };
    bool previousStandalonePlaying = false;

    zintolo::HeldNoteTracker heldNotes;
    zintolo::ArpPlayer arpPlayer;   // sounding arp notes, pending offs, Auto voicing memory
    zintolo::ChordNotes soundingChord;
    int autoplayNote = -1;
    int lastOutputChannel = 0;
    bool outputMuted = false;

    float previousRandomize = 0.0f;
    float previousMutate = 0.0f;
    bool transportWasPlaying = false;
    bool arpWasPlaying = false;
    bool heldWasEmpty = true;
    bool heldStartPending = false;
    double heldStartStep = 0.0;

    zintolo::FreeRateState freeRate;   // the "Free" rate clock, reset on the arp's start edge

    // Rendered on the message thread, played here. The audio thread takes the live pattern
    // once at the start of every block and uses that one for the whole block.
    zintolo::PatternBuffers livePattern;
    zintolo::PatternBuffers previewPattern;
    std::atomic<bool> previewWanted { false };
    const zintolo::RenderedPattern* blockPattern = nullptr;
    int lastRenderHeldRevision = -1;
    double lastRenderTempo = 0.0;

    std::atomic<int> currentStep { -1 };
    zintolo::SeqLockedNotes displayChord;   // written by setDisplayChord, read by the editor

    std::array<std::atomic<float>, numSynthControllers> synthControllers;
    std::atomic<float> synthArpOff { 0.0f };
    zintolo::AuditionSynth auditionSynth;   // 16 pluck voices, space effect and on/off fade

    // Note-offs that must go out after this block's input has been parsed: releases on a
    // channel change, and notes still sounding when the host re-prepared us.
    juce::MidiBuffer deferredOffs;

    HeldNotePoll heldNotePoll { *this };   // last member: stops before anything it renders goes

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZintoloAudioProcessor)
};
