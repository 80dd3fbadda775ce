#include "core/SceneStore.h"

// Skeleton: the scene helper fills these in.
namespace zintolo
{
    SceneStore::SceneStore (juce::AudioProcessorValueTreeState& p) : parameters (p) { resetMarkers(); }
    SceneRecord SceneStore::captureLiveScene() const { return {}; }
    void SceneStore::applySceneToParameters (const SceneRecord&) {}
    void SceneStore::selectScene (int) {}
    void SceneStore::replaceScenes (const std::vector<SceneRecord>&) {}
    void SceneStore::makeSceneVariation (int, int) {}
    int SceneStore::degreeCount() const { return 7; }
    int SceneStore::activeMarkerAt (int) const { return -1; }
    int SceneStore::sceneTargetAt (int) const { return -1; }
    int SceneStore::playingSceneIndex (int) const { return currentSceneIndex; }
    int SceneStore::freeMarkerSlot() const { return -1; }
    void SceneStore::resetMarkers()
    {
        for (auto& m : markers)
            m = MarkerSlot {};
        markers[0].enabled = true;
    }
    void SceneStore::resolveChordRowTypes() {}
    void SceneStore::quietFeedback() {}
    void normaliseMarkers (MarkerTable&) {}
    int markerNumber (const MarkerTable&, int slot, int) { return slot + 1; }
}
