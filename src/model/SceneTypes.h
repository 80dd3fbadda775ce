#pragma once

#include "model/FloatCompare.h"
#include "model/ParameterIds.h"

#include <algorithm>
#include <array>
#include <cstddef>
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

    // Degree cells hold 0 (off) or a degree 1 to 8; any nonzero value turns the other rows on.
    inline constexpr int maxDegreeCell = 8;

    // Degree cells read from outside into their range, so that no stored value can push the
    // step-kind arithmetic past the int range. The other rows keep any value: all of them are
    // meaningful there.
    inline void clampGridCells (GridCells& cells) noexcept
    {
        for (int r = degreeRow0; r <= degreeRow2; ++r)
            for (auto& v : cells[(std::size_t) r])
                v = std::clamp (v, 0, maxDegreeCell);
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

        // Records copy their float fields and never compute them, so the same scene has the
        // very same values.
        bool operator== (const SceneRecord& o) const
        {
            return inputEnabled == o.inputEnabled && bass == o.bass && chordType == o.chordType
                && voicing == o.voicing && octave == o.octave && arpEnabled == o.arpEnabled
                && mode == o.mode && chordRowType == o.chordRowType && rate == o.rate
                && exactlyEqual (freeHz, o.freeHz) && octaves == o.octaves && exactlyEqual (gate, o.gate)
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

    // Value lists of the Param action kinds that have no parameter choice list of their own.
    // A Param action's value is an index into its kind's list.
    namespace paramvalues
    {
        inline constexpr std::array<const char*, 2> offOn { "Off", "On" };
        inline constexpr std::array<const char*, 5> octave { "-2", "-1", "0", "+1", "+2" };
        inline constexpr std::array<const char*, 6> octaves { "1", "2", "3", "4", "5", "6" };
        inline constexpr std::array<const char*, 20> gate {
            "5%", "10%", "15%", "20%", "25%", "30%", "35%", "40%", "45%", "50%",
            "55%", "60%", "65%", "70%", "75%", "80%", "85%", "90%", "95%", "100%"
        };
        inline constexpr std::array<const char*, 21> swing {
            "0%", "5%", "10%", "15%", "20%", "25%", "30%", "35%", "40%", "45%", "50%",
            "55%", "60%", "65%", "70%", "75%", "80%", "85%", "90%", "95%", "100%"
        };
    }

    struct ParamKindInfo
    {
        const char* name;
        const char* const* values;
        int valueCount;
        int defaultIndex;   // taken when an action is created or its kind is changed
    };

    // Indexed by ParamKind. "Rate" leaves out the last rate ("Free"): a marker cannot switch
    // to free-running steps.
    inline constexpr std::array<ParamKindInfo, numParamKinds> paramKindTable { {
        { "Input",      paramvalues::offOn.data(),         (int) paramvalues::offOn.size(),         1 },
        { "Bass",       choices::bassModes.data(),         (int) choices::bassModes.size(),         0 },
        { "Chord Type", choices::chordTypes.data(),        (int) choices::chordTypes.size(),        4 },
        { "Voicing",    choices::voicings.data(),          (int) choices::voicings.size(),          0 },
        { "Octave",     paramvalues::octave.data(),        (int) paramvalues::octave.size(),        2 },
        { "Arp On",     paramvalues::offOn.data(),         (int) paramvalues::offOn.size(),         1 },
        { "Mode",       choices::modes.data(),             (int) choices::modes.size(),             0 },
        { "Rate",       choices::rates.data(),             choices::freeRateIndex,                  2 },
        { "Octaves",    paramvalues::octaves.data(),       (int) paramvalues::octaves.size(),       0 },
        { "Gate",       paramvalues::gate.data(),          (int) paramvalues::gate.size(),          9 },
        { "Swing",      paramvalues::swing.data(),         (int) paramvalues::swing.size(),         0 },
        { "Root",       choices::roots.data(),             (int) choices::roots.size(),             1 },
        { "Scale",      choices::scales.data(),            (int) choices::scales.size(),            1 },
    } };

    // Out-of-range kinds (only met in damaged data) read as the nearest valid kind.
    constexpr const ParamKindInfo& paramKindInfo (ParamKind kind)
    {
        const auto i = (int) kind;
        return paramKindTable[(std::size_t) (i < 0 ? 0 : (i >= numParamKinds ? numParamKinds - 1 : i))];
    }

    constexpr const char* paramKindName (ParamKind kind)     { return paramKindInfo (kind).name; }
    constexpr int paramKindValueCount (ParamKind kind)       { return paramKindInfo (kind).valueCount; }
    constexpr int defaultParamValue (ParamKind kind)         { return paramKindInfo (kind).defaultIndex; }

    // The text of a value index, or an empty string for an index outside the kind's list
    // (stored param values are not clamped).
    constexpr const char* paramValueName (ParamKind kind, int index)
    {
        const auto& info = paramKindInfo (kind);
        return (index >= 0 && index < info.valueCount) ? info.values[index] : "";
    }

    // Scene target 16 plays whatever scene is selected on the Arp tab.
    inline constexpr int sceneTargetSelected = 16;

    struct MarkerAction
    {
        ActionKind kind = ActionKind::scene;
        int sceneTarget = 0;
        bool sceneContinue = false;
        ParamKind paramKind = ParamKind::chordType;
        int paramValue = 4;
        // Semitones or octaves on a Transpose action, degrees on a Degree action, and on the
        // Scene action the marker's own scale degree (0..6): the field keeps its stored name
        // ("transposeAmount") in every role, so read the Scene's degree through sceneDegree().
        int transposeAmount = 0;
        int transposeUnit = 1;      // 0 semitones, 1 octaves

        int sceneDegree() const             { return transposeAmount; }
        void setSceneDegree (int degree)    { transposeAmount = degree; }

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
