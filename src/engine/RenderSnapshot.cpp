#include "engine/RenderSnapshot.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

namespace zintolo
{
    namespace
    {
        constexpr std::uint8_t autoplayVelocity = 100;


        int oneBased16 (int index) noexcept { return std::clamp (index + 1, 1, 16); }

        // Any change of a value, however small, renders again: compare the stored bits.
        std::uint32_t bitsOf (float v) noexcept
        {
            std::uint32_t bits;
            std::memcpy (&bits, &v, sizeof bits);
            return bits;
        }
    }

    ArpSettings sceneSettings (const SceneRecord& scene, const ArpSettings& live)
    {
        ArpSettings s = live;
        s.chordType = scene.chordType;
        s.voicing = scene.voicing;
        s.bass = scene.bass;
        s.octave = scene.octave;
        s.mode = scene.mode;
        s.rate = scene.rate;
        s.freeHz = scene.freeHz;
        s.octaves = scene.octaves;
        s.gate = scene.gate;
        s.inputEnabled = scene.inputEnabled;
        s.chordRowType = std::clamp (scene.chordRowType, 0, 8);
        s.columnKinds = columnKinds (scene.cells);
        return s;
    }

    int autoplayNoteFor (int rootIndex) noexcept
    {
        constexpr int middleC = 60;
        return rootIndex <= 0 ? middleC : middleC - 1 + std::min (rootIndex, 12);
    }

    void applySnapshotParameters (RenderSnapshot& snap, const SnapshotParameters& p) noexcept
    {
        auto& live = snap.live;
        live.chordType = p.chordType;
        live.voicing = p.voicing;
        live.bass = p.bass;
        live.octave = p.octave;
        live.mode = p.mode;
        live.rate = p.rate;
        live.freeHz = p.freeHz;
        live.octaves = p.octaves;
        live.gate = p.gate;
        live.bars = oneBased16 (p.lengthIndex);
        live.inputEnabled = p.inputEnabled;
        live.chordRowType = std::clamp (p.chordRowType, 0, 8);
        live.gridLength = oneBased16 (p.gridLengthIndex);

        snap.inputVelocity = p.velocityMode == 0;
        snap.keyRoot = std::clamp (p.rootIndex, 0, 12) - 1;
        snap.scale = p.scale;
        snap.tempo = p.tempo;
        snap.globalTranspose = 24 - 12 * std::clamp (p.globalTransposeIndex, 0, 4);
        snap.laneMode = std::clamp (p.ccLaneNumber, -2, 127);
        snap.arranger = p.arranger;
        snap.requestedScene = std::min (p.hostSceneRequest, numScenes - 1);
    }

    void setSnapshotHeldNotes (RenderSnapshot& snap, const int* notes, const std::uint8_t* velocities,
                               int count, bool includeAutoplay, int rootIndex) noexcept
    {
        count = std::clamp (count, 0, maxSnapshotHeld);
        snap.heldNotes.assign (notes, notes + count);
        snap.heldVelocities.assign (velocities, velocities + count);

        if (includeAutoplay && count == 0)
        {
            snap.heldNotes.push_back (autoplayNoteFor (rootIndex));
            snap.heldVelocities.push_back (autoplayVelocity);
        }
    }

    bool sameRenderParameters (const SnapshotParameters& a, const SnapshotParameters& b) noexcept
    {
        auto asTuple = [] (const SnapshotParameters& p)
        {
            return std::make_tuple (p.chordType, p.voicing, p.bass, p.octave, p.mode, p.rate, bitsOf (p.freeHz),
                                    p.octaves, bitsOf (p.gate), p.lengthIndex, p.inputEnabled, p.chordRowType,
                                    p.gridLengthIndex, p.velocityMode, p.rootIndex, p.scale,
                                    p.globalTransposeIndex, p.ccLaneNumber, p.arranger, p.hostSceneRequest);
        };
        return asTuple (a) == asTuple (b);
    }

    RenderSnapshot buildRenderSnapshot (const SnapshotSources& src)
    {
        RenderSnapshot snap;
        applySnapshotParameters (snap, src.parameters);

        if (src.livePattern != nullptr)
        {
            snap.live.columnKinds = columnKinds (src.livePattern->cells);
            snap.liveLane = src.livePattern->lane;
        }

        if (src.scenes != nullptr)
            snap.scenes = *src.scenes;
        if (src.markers != nullptr)
            snap.markers = *src.markers;

        snap.currentSceneIndex = std::clamp (src.currentSceneIndex, 0, numScenes - 1);

        std::array<std::uint8_t, maxSnapshotHeld> velocities {};
        const auto count = std::min ((int) src.heldNotes.size(), maxSnapshotHeld);
        for (int i = 0; i < count && i < (int) src.heldVelocities.size(); ++i)
            velocities[(size_t) i] = src.heldVelocities[(size_t) i];

        snap.heldNotes.reserve ((size_t) maxSnapshotHeld + 1);
        snap.heldVelocities.reserve ((size_t) maxSnapshotHeld + 1);
        setSnapshotHeldNotes (snap, src.heldNotes.data(), velocities.data(), count,
                              src.includeAutoplay, src.parameters.rootIndex);
        return snap;
    }

    RenderSnapshot previewSnapshot (const RenderSnapshot& snapshot)
    {
        constexpr int previewBaseNote = 60;
        constexpr std::uint8_t previewVelocity = 100;

        RenderSnapshot preview = snapshot;
        preview.heldNotes = { previewBaseNote + std::max (snapshot.keyRoot, 0) };
        preview.heldVelocities = { previewVelocity };
        preview.live.inputEnabled = true;
        for (auto& scene : preview.scenes)
            scene.inputEnabled = true;
        return preview;
    }
}
