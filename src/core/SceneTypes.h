#pragma once

#include <array>
#include <vector>

// Plain records of the scene bank and the arranger's marker table. Operations on them live in
// SceneStore (message thread) and in the engine (render); these are only the data.
namespace zintolo
{
    inline constexpr int numScenes = 16;
    inline constexpr int numMarkerSlots = 11;
    inline constexpr int maxMarkerActions = 6;
    inline constexpr int numGridRows = 6;
    inline constexpr int numGridColumns = 16;

    // Grid rows: 0..2 Degree, 3 Chord, 4 Step, 5 Root.
    enum GridRow { degreeRow0 = 0, degreeRow1 = 1, degreeRow2 = 2, chordRow = 3, stepRow = 4, rootRow = 5 };

    using GridRowCells = std::array<int, numGridColumns>;
    using GridCells = std::array<GridRowCells, numGridRows>;
    using LaneCells = std::array<int, numGridColumns>;

    inline GridCells defaultGridCells()
    {
        GridCells g {};
        g[stepRow].fill (1);
        return g;
    }

    inline LaneCells defaultLaneCells()
    {
        LaneCells l {};
        l.fill (-1);
        return l;
    }

    // The processor's working copy of the current scene's grid and lane.
    struct LivePattern
    {
        GridCells cells = defaultGridCells();
        LaneCells lane = defaultLaneCells();

        bool operator== (const LivePattern& o) const { return cells == o.cells && lane == o.lane; }
        bool operator!= (const LivePattern& o) const { return ! (*this == o); }
    };

    // One scene: the twelve per-scene parameters plus grid and lane. Field order is the key
    // order of every stored form.
    struct SceneRecord
    {
        bool inputEnabled = true;
        int bass = 0;
        int chordType = 4;
        int voicing = 0;
        int octave = 0;
        bool arpEnabled = true;
        int mode = 0;
        int chordRowType = 0;   // -1 while unresolved after loading
        int rate = 3;
        float freeHz = 2.0f;
        int octaves = 1;
        float gate = 0.5f;
        GridCells cells = defaultGridCells();
        LaneCells lane = defaultLaneCells();

        bool operator== (const SceneRecord& o) const
        {
            return inputEnabled == o.inputEnabled && bass == o.bass && chordType == o.chordType
                && voicing == o.voicing && octave == o.octave && arpEnabled == o.arpEnabled
                && mode == o.mode && chordRowType == o.chordRowType && rate == o.rate
                && freeHz == o.freeHz && octaves == o.octaves && gate == o.gate
                && cells == o.cells && lane == o.lane;
        }
        bool operator!= (const SceneRecord& o) const { return ! (*this == o); }
    };

    enum class ActionKind : int { scene = 0, param = 1, transpose = 2, degree = 3 };

    enum class ParamKind : int
    {
        input = 0, bass, chordType, voicing, octave, arpOn, mode, rate, octaves, gate, swing, root, scale
    };
    inline constexpr int numParamKinds = 13;

    // Scene target 16 plays whatever scene is selected on the Arp tab.
    inline constexpr int sceneTargetSelected = 16;

    struct MarkerAction
    {
        ActionKind kind = ActionKind::scene;
        int sceneTarget = 0;
        bool sceneContinue = false;
        ParamKind paramKind = ParamKind::chordType;
        int paramValue = 4;
        int transposeAmount = 0;    // the marker's scale degree (0..6) on its Scene action
        int transposeUnit = 1;      // 0 semitones, 1 octaves

        bool operator== (const MarkerAction& o) const
        {
            return kind == o.kind && sceneTarget == o.sceneTarget && sceneContinue == o.sceneContinue
                && paramKind == o.paramKind && paramValue == o.paramValue
                && transposeAmount == o.transposeAmount && transposeUnit == o.transposeUnit;
        }
        bool operator!= (const MarkerAction& o) const { return ! (*this == o); }
    };

    struct MarkerSlot
    {
        bool enabled = false;
        int stepPos = 0;    // 16th steps from the start of the arrangement, 0..255
        std::vector<MarkerAction> actions;  // at most maxMarkerActions

        bool operator== (const MarkerSlot& o) const
        {
            return enabled == o.enabled && stepPos == o.stepPos && actions == o.actions;
        }
        bool operator!= (const MarkerSlot& o) const { return ! (*this == o); }
    };

    using SceneBank = std::array<SceneRecord, numScenes>;
    using MarkerTable = std::array<MarkerSlot, numMarkerSlots>;
}
