#pragma once

#include "model/SceneTypes.h"
#include "engine/ArpSettings.h"

#include <cstdint>
#include <vector>

namespace zintolo
{
    // Everything a render reads, copied on the message thread before the render starts, so the
    // render never touches the parameter tree or the processor's live data.
    struct RenderSnapshot
    {
        ArpSettings live;
        SceneBank scenes {};
        int currentSceneIndex = 0;
        MarkerTable markers = defaultMarkers();
        std::vector<int> heldNotes;
        std::vector<std::uint8_t> heldVelocities;   // one per held note
        bool inputVelocity = true;                  // "velocitymode" is "Input"
        int keyRoot = -1;
        int scale = 0;
        double tempo = 120.0;
        int globalTranspose = 0;                    // semitones
        LaneCells liveLane = defaultLaneCells();
        int laneMode = -2;                          // -2 off, -1 velocity, 0..127 controller
        bool arranger = true;
        int requestedScene = -1;

        static MarkerTable defaultMarkers()
        {
            MarkerTable m {};
            m[0].enabled = true;
            m[0].stepPos = 0;
            return m;
        }
    };

    // The raw values a snapshot is built from, read by the processor with the shared reading
    // conventions (choices and ints truncated, booleans above 0.5).
    struct SnapshotParameters
    {
        int chordType = 4, voicing = 0, bass = 0, octave = 0, mode = 0, rate = 3;
        float freeHz = 2.0f;
        int octaves = 1;
        float gate = 0.5f;
        int lengthIndex = 3;        // "arplength"
        bool inputEnabled = true;
        int chordRowType = 0;
        int gridLengthIndex = 15;   // "arpgridlength"
        int velocityMode = 0;
        int rootIndex = 1;          // "root": 0 is no key
        int scale = 1;
        int globalTransposeIndex = 2;
        int ccLaneNumber = -2;
        bool arranger = true;
        double tempo = 120.0;
        int hostSceneRequest = -1;
    };

    struct SnapshotSources
    {
        SnapshotParameters parameters;
        const SceneBank* scenes = nullptr;
        int currentSceneIndex = 0;
        const MarkerTable* markers = nullptr;
        const LivePattern* livePattern = nullptr;
        std::vector<int> heldNotes;
        std::vector<std::uint8_t> heldVelocities;
        bool includeAutoplay = false;   // this render includes autoplay: an empty held set plays the autoplay note
    };

    RenderSnapshot buildRenderSnapshot (const SnapshotSources& sources);

    // The key autoplay plays for a "root" index: the key's tonic from middle C up ("C" is
    // middle C), middle C without a key.
    int autoplayNoteFor (int rootIndex) noexcept;

    // Most notes a snapshot holds: the first 32 held notes, or the autoplay note.
    inline constexpr int maxSnapshotHeld = 32;

    // The snapshot's parameter-driven parts: the live settings (not their column kinds), key,
    // scale, tempo, transpose, lane mode, arranger switch and scene request. Scenes, markers,
    // the live grid and the held notes are left as they are.
    void applySnapshotParameters (RenderSnapshot& snapshot, const SnapshotParameters& parameters) noexcept;

    // The held notes with their velocities (at most maxSnapshotHeld) and, when autoplay takes
    // part and nothing is held, the autoplay note of the root. Never allocates once the
    // snapshot's note vectors have room for maxSnapshotHeld notes.
    void setSnapshotHeldNotes (RenderSnapshot& snapshot, const int* notes, const std::uint8_t* velocities,
                               int count, bool includeAutoplay, int rootIndex) noexcept;

    // Whether two sets of values render the same pattern at the same tempo (tempo ignored).
    bool sameRenderParameters (const SnapshotParameters& a, const SnapshotParameters& b) noexcept;

    // The settings a scene plays with: its own per-scene values, the snapshot's bars and grid
    // length, and column kinds built from its cells.
    ArpSettings sceneSettings (const SceneRecord& scene, const ArpSettings& live);

    // The fixed-root preview: the same snapshot voiced from the key's tonic near middle C alone,
    // with input forced on.
    RenderSnapshot previewSnapshot (const RenderSnapshot& snapshot);
}
