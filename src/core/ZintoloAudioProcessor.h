#pragma once

#include "state/EditHistory.h"
#include "state/GlobalSettings.h"
#include "state/SessionFile.h"
#include "core/ChordModePlayer.h"
#include "core/HeldNoteTracker.h"
#include "core/InternalTransport.h"
#include "core/ParameterReader.h"
#include "core/PatternScheduler.h"
#include "state/SceneStore.h"
#include "core/SeqLockedNotes.h"
#include "core/TransportState.h"
#include "generation/InfoMessage.h"
#include "presets/FactoryPrograms.h"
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
#include <utility>
#include <vector>

// The object the host drives. Once per audio block it reads the transport, walks the incoming
// MIDI in time order, turning note events into held notes at their own samples, and between
// them plays the arpeggio (rendered by the pattern scheduler on this thread) or sustains the
// chord, then applies the MIDI channel setting. The message thread owns everything else: its
// timer publishes scene, marker and grid changes to the scheduler and renders the editor's
// copy of the loop; scenes, presets and the editor act on the parameters and the scene store.
class ZintoloAudioProcessor : public juce::AudioProcessor,
                              public juce::AudioProcessorValueTreeState::Listener,
                              private juce::AudioProcessorParameter::Listener,
                              public juce::Timer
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
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    // The factory presets are the host's program list.
    int getNumPrograms() override                          { return programs.getNumPrograms(); }
    int getCurrentProgram() override                       { return programs.getCurrentProgram(); }
    void setCurrentProgram (int index) override            { programs.setCurrentProgram (index); }
    const juce::String getProgramName (int index) override { return programs.getProgramName (index); }
    void changeProgramName (int, const juce::String&) override {}

    // Host state: the blob with parameters, scenes, markers and live pattern is written and read
    // by the host-state code, which plugs in here. The standalone app gets the same blob (its
    // Options menu saves and loads it); a load starts a new edit history.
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
    zintolo::EditHistory& getEditHistory() noexcept                       { return history; }
    const zintolo::EditHistory& getEditHistory() const noexcept           { return history; }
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
    bool isStandalonePlaying() const noexcept { return internalTransport.isPlaying(); }
    void setInternalBpm (double bpm);
    double getInternalBpm() const noexcept { return internalTransport.getBpm(); }
    bool isStandaloneInstance() const noexcept { return runsStandalone; }

    // Values the audition synth reads: controllers 74, 75, 70 and 71 as fractions 0..1, and a
    // level that is 1 while the arp is off.
    static constexpr int numSynthControllers = (int) zintolo::modulationControllers.size();
    float getSynthControllerValue (int index) const noexcept;
    float getSynthArpOffLevel() const noexcept { return synthArpOff.load (std::memory_order_relaxed); }

    // Flags crossing threads. The editor sets panicRequested; the audio thread sets the two
    // requests on rising edges of "arprandomize" and "arpmutate". Whoever acts on a request
    // exchanges it with false, so it is carried out once: the open editor, or else this
    // processor's own timer one tick later.
    std::atomic<bool> panicRequested { false };
    std::atomic<bool> randomizeRequested { false };
    std::atomic<bool> mutateRequested { false };

    // The folder "Save MIDI file…" last saved into (message thread); the next chooser opens
    // there. Kept here so that it outlives a closed editor window.
    juce::File lastMidiSaveFolder;

    // Info messages of randomize or mutate requests the processor carried out while no editor
    // took them (message thread); the editor shows them when it opens.
    std::vector<zintolo::InfoMessage> takePendingInfoMessages() { return std::exchange (pendingInfo, {}); }

    // Sends the scene bank, markers and live grid to the audio thread's pattern scheduler at
    // once (message thread); edits made through the scene store are sent by the timer anyway.
    void publishRenderInputs();

    // Standalone session (message thread): restored when the app's processor starts, written
    // every few seconds after a change and when the processor goes away. keepSession starts
    // it; the app's processor calls it itself, tools that build a standalone processor outside
    // the app never do. writeSessionIfChanged returns the write's result (ok without a
    // session, as in a plug-in).
    void keepSession();
    juce::Result writeSessionIfChanged();
    const zintolo::SessionFile* getSessionFile() const noexcept { return session.get(); }

    // The window opened: from now on a state load is the user's own (JUCE's standalone holder
    // loads an older copy of its own before that, which the session file supersedes).
    void editorOpened() noexcept { editorWasOpened = true; }

private:
    //==============================================================================
    void timerCallback() override;
    void carryOutTriggerRequests (bool evenIfUnseen);
    void registerListeners();
    void openStandaloneSettings();
    void refuseStateLoad();

    // Parameter gestures come only from the window's controls (hosts automate without them),
    // so a gesture is an edit. Value changes are left to the tree's listener.
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // What one block plays with, fixed at its start.
    struct BlockPlay
    {
        zintolo::BlockSettings settings;
        int channel = 1;
        int numSamples = 0;
        double samplesPer16th = 0.0;
        zintolo::ChordNotes baseChord;  // the chord of the held notes in force
        zintolo::ChordNotes chord;      // the same, transposed
        bool segmentShown = false;      // an arranger segment supplied the display chord
    };

    // Block steps, in the order processBlock runs them.
    int outputChannelForBlock (int channelIndex) const noexcept;
    void runPanic (int channel) noexcept;
    void updateTransport (int numSamples) noexcept;
    void detectTriggerEdges() noexcept;
    void releaseOnChannelChange (int channel) noexcept;
    void startBlockPlayback (BlockPlay& play) noexcept;
    bool applyInputAt (int sample, juce::MidiBufferIterator& it, juce::MidiBufferIterator end, int numSamples) noexcept;
    struct AutoplayKeys { int release = -1, press = -1; };
    AutoplayKeys decideAutoplay (const zintolo::BlockSettings& s) noexcept;
    bool applyAutoplay (const AutoplayKeys& keys) noexcept;
    void heldNotesChangedAt (int sample, BlockPlay& play) noexcept;
    void playSpan (int from, int to, BlockPlay& play) noexcept;
    void playArpSpan (int from, int to, BlockPlay& play) noexcept;
    void playChordAt (int sample, BlockPlay& play) noexcept;
    void playChordSpan (int from, int to, BlockPlay& play) noexcept;
    void finishBlockPlayback (BlockPlay& play) noexcept;
    void captureSynthControllers (const juce::MidiBuffer& midi) noexcept;
    void collectMuteReleases (int channel) noexcept;
    void applyChannelOff (int channelIndex, int channel) noexcept;
    void deliverOutput (juce::MidiBuffer& midi) noexcept;

    void releaseEverything (juce::MidiBuffer& out, int channel, int sample) noexcept;
    void setDisplayChord (const zintolo::ChordNotes& notes) noexcept;
    void markPatternChanged() noexcept;
    zintolo::ChordNotes chordOfHeldNotes (BlockPlay& play) noexcept;
    const zintolo::RenderedPattern* currentPattern() noexcept;

    // The editor's copy of the loop: re-rendered on the message thread when the pattern-changed
    // flag is set or the held notes moved; also publishes scene and grid edits to the
    // scheduler.
    void rerenderIfNeeded();

    // Renders the editor's copy synchronously on the calling thread; the autoplay note stands
    // in for the held notes when asked and nothing is held.
    void renderLivePattern (bool includeAutoplayNote);

    // The 16th step of the loop at a sample of this block, or -1 without a loop.
    int loopStepAtSample (const zintolo::RenderedPattern& pattern, int sample, const BlockPlay& play) const noexcept;

    // Root (0..11) of the segment under the play position at the block start, or -1 when
    // there is none or it keeps the key.
    int segmentRootAtBlockStart (const zintolo::BlockSettings& s) noexcept;

    // Render helpers: the snapshot a render works from (message thread), whether autoplay takes
    // part in it (any thread), and whether a tempo change can alter the pattern.
    zintolo::RenderSnapshot makeRenderSnapshot (bool includeAutoplay) const;
    bool autoplayWantedInRender() const noexcept;
    bool freeRateMayBeInUse() const noexcept;

    // A segment's notes moved by a transpose; notes leaving 0..127 are dropped.
    static zintolo::ChordNotes segmentChord (const zintolo::PatternSegment& segment, int transpose) noexcept;

    // The audition synth plays the block's outgoing MIDI with the synth parameters.
    void renderAuditionSynth (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    // Seam, presets: applies the factory preset "Default" after construction.
    void applyFactoryDefaultPreset();

    //==============================================================================
    const bool runsStandalone;
    juce::AudioProcessorValueTreeState parameters;
    zintolo::SceneStore sceneStore { parameters };
    zintolo::PresetLibrary presetLibrary { parameters, sceneStore };
    zintolo::ParameterReader reader { parameters };
    std::unique_ptr<zintolo::GlobalSettings> settingsFile;   // standalone only
    zintolo::EditHistory history { parameters, sceneStore };
    zintolo::FactoryPrograms programs { *this, presetLibrary, history };
    std::unique_ptr<zintolo::SessionFile> session;            // standalone only
    juce::MemoryBlock lastSessionBlob;                          // what the session file holds
    juce::uint32 nextSessionCheckMs = 0;
    bool editorWasOpened = false;
    std::atomic<bool> historyStale { false };   // a state load off the message thread
    // Held by a host's state load while it rewrites the scenes and markers; the history's
    // timer copies them only when it gets this at once, so it never reads a half-written bank
    // and never waits. The audio thread never takes it.
    juce::SpinLock stateLoadLock;

    zintolo::TransportState transport;
    double expectedPosition = 0.0;       // where the next block starts if the host plays on
    bool positionJumped = false;         // this block's position is not where the last one ended
    bool sampleRateRefused = false;      // prepared at a rate outside 8 kHz .. 768 kHz
    std::atomic<double> publishedSampleRate { 0.0 };
    std::atomic<double> publishedBpm { 120.0 };
    std::atomic<double> publishedPosition { 0.0 };
    std::atomic<bool> publishedPlaying { false };

    zintolo::InternalTransport internalTransport;

    zintolo::HeldNoteTracker heldNotes;
    zintolo::ArpPlayer arpPlayer;   // sounding arp notes, pending offs, Auto voicing memory
    zintolo::ChordModePlayer chordPlayer;   // the chord sounding in chord mode
    int autoplayNote = -1;
    int lastOutputChannel = 0;
    bool outputMuted = false;

    std::atomic<bool> resyncTriggers { false };   // a state load set the trigger parameters
    float previousRandomize = 0.0f;
    float previousMutate = 0.0f;
    bool transportWasPlaying = false;
    bool arpWasPlaying = false;
    bool heldWasEmpty = true;
    bool heldStartPending = false;
    double heldStartStep = 0.0;

    zintolo::FreeRateState freeRate;   // the "Free" rate clock, reset on the arp's start edge

    // The loop that plays, rendered on the audio thread; and the editor's copies of it and of
    // the fixed-root preview, rendered on the message thread.
    zintolo::PatternScheduler scheduler;
    zintolo::PatternBuffers livePattern;
    zintolo::PatternBuffers previewPattern;
    std::atomic<bool> previewWanted { false };
    int lastRenderHeldRevision = -1;
    double lastRenderTempo = 0.0;
    std::vector<zintolo::InfoMessage> pendingInfo;
    bool randomizeSeen = false, mutateSeen = false;   // a request was pending at the last tick

    std::atomic<int> currentStep { -1 };
    zintolo::SeqLockedNotes displayChord;   // written by setDisplayChord, read by the editor

    std::array<std::atomic<float>, numSynthControllers> synthControllers;
    std::atomic<float> synthArpOff { 0.0f };
    zintolo::AuditionSynth auditionSynth;   // 16 pluck voices, space effect and on/off fade

    // Note-offs that must go out after this block's input has been parsed: releases on a
    // channel change, and notes still sounding when the host re-prepared us.
    juce::MidiBuffer deferredOffs;
    juce::MidiBuffer muteReleases;   // note-offs of the block that switches the output Off

    // Everything a block sends is collected here and copied to the host's buffer at the end.
    // The host's buffer may have less room than a busy block needs (JUCE's VST3 wrapper
    // reserves 2,048 bytes); then it is swapped with this reserved one instead of growing.
    juce::MidiBuffer output, spareOutput;
    int outputBytes = 0;                  // pass-through bytes collected this block
    int passThroughCapacity = 65536;      // at most this many pass-through bytes a block
    const juce::uint8* handedOverStorage = nullptr;   // our buffer's storage, now the host's

    // Notes passed straight through while the host bypassed us; their note-offs are let
    // through too after the bypass ends, so the instrument behind us never hangs.
    std::array<std::uint16_t, 128> bypassedNotes {};   // one bit per channel
    bool bypassed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZintoloAudioProcessor)
};
