#pragma once

#include "model/SceneTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

namespace zintolo
{
    // The processor's scene bank, live pattern and marker table, with the operations that
    // move data between them and the live parameters. Everything here runs on the message
    // thread, apart from the atomics, which the audio thread and the editor also touch.
    class SceneStore
    {
    public:
        explicit SceneStore (juce::AudioProcessorValueTreeState& parameters);

        SceneBank scenes;
        int currentSceneIndex = 0;
        LivePattern live;
        MarkerTable markers;

        std::atomic<bool> patternChanged { true };
        std::atomic<juce::uint32> feedbackQuietUntil { 0 };
        std::atomic<int> sceneRevision { 0 };
        std::atomic<int> markerRevision { 0 };
        std::atomic<int> hostSceneRequest { -1 };
        std::atomic<bool> followScene { false };

        SceneRecord captureLiveScene() const;
        void applySceneToParameters (const SceneRecord& scene);
        void selectScene (int index);
        void replaceScenes (const std::vector<SceneRecord>& newScenes);

        int degreeCount() const;
        int activeMarkerAt (int step) const;
        int sceneTargetAt (int step) const;
        // currentStep is the arrangement step the audio thread last published (-1 when stopped).
        int playingSceneIndex (int currentStep) const;
        int freeMarkerSlot() const;
        void resetMarkers();

        // After a loader has set the parameters: unresolved (-1) chord row types take the
        // current "arpchordrowtype".
        void resolveChordRowTypes();

        // Silences parameter-change messages for the burst a load causes.
        void quietFeedback();

        // The store's share of the processor's parameter listener (any thread): a host move
        // of "arpsceneindex" requests that scene, switching the arranger on cancels the
        // request, and every listened change except "theme" marks the pattern as changed.
        // The processor adds its own reactions (synth controllers, theme file).
        void handleParameterChange (const juce::String& parameterID, float newValue);
        void clearHostSceneRequest() { hostSceneRequest.store (-1); }

        juce::AudioProcessorValueTreeState& parameters;
    };

    // Loader rules for every marker read from a preset or host state.
    void normaliseMarkers (MarkerTable& markers);

    // The number the user sees for a marker slot, given the arrangement length in bars.
    int markerNumber (const MarkerTable& markers, int slot, int arrangementBars);
}
