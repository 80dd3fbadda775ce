#include "generation/ArrangementOperations.h"
#include "state/ParameterAccess.h"
#include "generation/ArrangementGenerator.h"
#include "generation/GenerationMath.h"
#include "generation/SceneGenerator.h"
#include "generation/SceneOperations.h"

#include <algorithm>
#include <set>

namespace zintolo
{
    using namespace arrangegen;

    namespace
    {
        juce::Random& rng() { return generationRandom(); }

        int readBars (const juce::AudioProcessorValueTreeState& parameters)
        {
            return juce::jlimit (1, 16, readInt (parameters, ids::arpLength) + 1);
        }

        bool anyUserMarker (const MarkerTable& markers)
        {
            for (int slot = 1; slot < numMarkerSlots; ++slot)
                if (markers[(size_t) slot].enabled)
                    return true;
            return false;
        }

        std::vector<int> enabledSlots (const MarkerTable& markers)
        {
            std::vector<int> slots;
            for (int slot = 0; slot < numMarkerSlots; ++slot)
                if (markers[(size_t) slot].enabled)
                    slots.push_back (slot);
            return slots;
        }

        MarkerAction sceneAction (int degree)
        {
            MarkerAction a;
            a.setSceneDegree (degree);
            return a;
        }

        // ---- randomize: scenes ----------------------------------------------------------

        struct Section
        {
            int scene = 0;
            bool paramChange = false;
            ParamChange change;
        };

        SceneRecord freshScene (const SceneRecord& base, float s, int target, int degreeCount)
        {
            auto scene = base;
            generateScene (scene, s, target, { true, true, true }, degreeCount);
            return scene;
        }

        // Columns [from, to) of every row come from `source`.
        void copyColumns (SceneRecord& into, const SceneRecord& source, int from, int to)
        {
            for (int row = 0; row < numGridRows; ++row)
                for (int col = from; col < to; ++col)
                    into.cells[(size_t) row][(size_t) col] = source.cells[(size_t) row][(size_t) col];
        }

        SceneRecord blendedScene (const SceneRecord& sectionA, const SceneRecord& base, float s, int target, int degreeCount)
        {
            const auto split = blendSplitFrom + rng().nextInt (blendSplitChoices);
            if (rng().nextBool())
            {
                auto scene = sectionA;
                copyColumns (scene, freshScene (base, s, target, degreeCount), split, numGridColumns);
                return scene;
            }

            auto scene = freshScene (base, s, target, degreeCount);
            copyColumns (scene, sectionA, 0, split);
            return scene;
        }

        int drawModulationTarget (float s)
        {
            if (! (s >= 0.5f && rng().nextFloat() < s))
                return scenegen::noTarget;

            const auto f = rng().nextFloat();
            if (f < scenegen::targetVelocityBelow)  return scenegen::velocityTarget;
            if (f < scenegen::targetCutoffBelow)    return scenegen::cutoffController;
            return scenegen::decayController;
        }

        void randomizeScenes (juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                              const std::vector<int>& slots, bool markersKept, float s,
                              const InfoMessage& message, const InfoPoster& post)
        {
            if (markersKept)
            {
                for (auto slot : slots)
                {
                    auto& m = store.markers[(size_t) slot];
                    const auto degree = markerDegree (m);
                    m.actions.assign (1, sceneAction (degree));
                }
            }

            const auto form = songForm ((int) slots.size());
            const auto sections = sectionCount (form);

            const auto base = store.captureLiveScene();
            const auto target = drawModulationTarget (s);
            const auto degreeCount = store.degreeCount();

            std::vector<SceneRecord> scenes { freshScene (base, s, target, degreeCount) };
            std::vector<Section> sectionOf ((size_t) sections);

            for (int section = 1; section < sections; ++section)
            {
                const auto r = rng().nextFloat();
                auto& out = sectionOf[(size_t) section];

                if (r < variationBelow)
                {
                    auto scene = scenes.front();
                    mutateSceneRecord (scene, s, degreeCount);
                    mutateSceneRecord (scene, s, degreeCount);
                    scenes.push_back (scene);
                }
                else if (r < blendBelow)
                {
                    scenes.push_back (blendedScene (scenes.front(), base, s, target, degreeCount));
                }
                else if (r < freshBelow)
                {
                    scenes.push_back (freshScene (base, s, target, degreeCount));
                }
                else
                {
                    out.paramChange = true;
                    out.change = pickParamChange (scenes.front());
                    continue;
                }

                out.scene = (int) scenes.size() - 1;
            }

            if (target == scenegen::noTarget)
                for (auto& scene : scenes)
                    scene.lane = defaultLaneCells();

            if (post)
                post (message);

            store.replaceScenes (scenes);
            setParameter (parameters, ids::arpCcLaneNumber, (float) target);

            if (rng().nextFloat() < juce::jmax ((s - scenegen::keyChangeSpiceFrom) * scenegen::keyChangeSlope, 0.0f))
            {
                if (rng().nextBool())
                    setParameter (parameters, ids::root, (float) pickRoot (juce::jlimit (0, 12, readInt (parameters, ids::root))));
                else
                    setParameter (parameters, ids::scale, (float) pickScale (readInt (parameters, ids::scale)));
            }

            float swing = 0.0f;
            if (s >= 0.5f && rng().nextFloat() < s)
            {
                const auto t = rng().nextFloat();
                swing = t * t * t * s / 2.0f;
            }
            setParameter (parameters, ids::arpSwing, swing);

            for (size_t j = 0; j < slots.size(); ++j)
            {
                auto& m = store.markers[(size_t) slots[j]];
                ensureAction (m);

                const auto letter = j < form.size() ? form[j] : 'A';
                const auto& section = sectionOf[(size_t) juce::jlimit (0, sections - 1, letter - 'A')];
                m.actions.front().sceneTarget = section.scene;

                // Never beyond the action limit. Only slot 0 keeps actions of its own, and it
                // always plays section A, which is never a parameter change.
                if (section.paramChange && (int) m.actions.size() < maxMarkerActions)
                {
                    MarkerAction a;
                    a.kind = ActionKind::param;
                    a.paramKind = section.change.kind;
                    a.paramValue = section.change.value;
                    m.actions.push_back (a);
                }
            }
        }

        void randomizeDegrees (SceneStore& store, const std::vector<int>& slots)
        {
            const auto degrees = pickMarkerDegrees ((int) slots.size());
            for (size_t j = 0; j < slots.size() && j < degrees.size(); ++j)
            {
                auto& m = store.markers[(size_t) slots[j]];
                ensureAction (m);
                m.actions.front().setSceneDegree (degrees[j]);
            }
        }

        // ---- mutate ---------------------------------------------------------------------

        struct MutateContext
        {
            SceneStore& store;
            std::vector<int> slots;     // markers inside the arrangement, by position
            float s;
            bool scenes;
            bool degrees;
            std::array<bool, numScenes> usedAtStart {};

            MarkerSlot& marker (size_t i) { return store.markers[(size_t) slots[i]]; }
            int sceneOf (size_t i) const { return markerScene (store.markers[(size_t) slots[i]]); }
            int degreeOf (size_t i) const { return markerDegree (store.markers[(size_t) slots[i]]); }
        };

        std::vector<int> usedScenes (const MutateContext& c)
        {
            std::set<int> used;
            for (size_t i = 0; i < c.slots.size(); ++i)
                used.insert (c.sceneOf (i));
            return { used.begin(), used.end() };
        }

        std::vector<size_t> differingNeighbours (const MutateContext& c)
        {
            std::vector<size_t> pairs;
            for (size_t i = 0; i + 1 < c.slots.size(); ++i)
                if (c.sceneOf (i) != c.sceneOf (i + 1))
                    pairs.push_back (i);
            return pairs;
        }

        std::array<bool, numScenes> scenesInUse (const SceneStore& store)
        {
            std::array<bool, numScenes> used {};
            for (const auto& m : store.markers)
            {
                const auto scene = markerScene (m);
                if (m.enabled && scene >= 0 && scene < numScenes)
                    used[(size_t) scene] = true;
            }
            if (store.currentSceneIndex >= 0 && store.currentSceneIndex < numScenes)
                used[(size_t) store.currentSceneIndex] = true;
            return used;
        }

        // The lowest scene slot that no enabled marker plays and the Arp tab is not editing, or
        // -1. Markers past the end count too: lengthening the arrangement brings them back. A
        // scene that was in use when Mutate began stays protected even after an earlier move
        // of the same Mutate retargeted its markers, so one press never loses a scene.
        int unusedSceneSlot (const MutateContext& c)
        {
            const auto usedNow = scenesInUse (c.store);
            for (int scene = 0; scene < numScenes; ++scene)
                if (! usedNow[(size_t) scene] && ! c.usedAtStart[(size_t) scene])
                    return scene;
            return -1;
        }

        std::vector<size_t> markersWhere (const MutateContext& c, bool (*test) (int degree))
        {
            std::vector<size_t> found;
            for (size_t i = 0; i < c.slots.size(); ++i)
                if (test (c.degreeOf (i)))
                    found.push_back (i);
            return found;
        }

        bool awayFromHome (int degree) { return degree > 0; }
        bool atHome (int degree)       { return degree == 0; }

        struct MoveList
        {
            std::vector<Move> moves;
            std::vector<int> weights;

            void add (Move m, int w) { moves.push_back (m); weights.push_back (w); }
            bool empty() const { return moves.empty(); }
        };

        MoveList possibleMoves (const MutateContext& c)
        {
            MoveList list;
            const auto count = c.slots.size();

            if (c.scenes && count >= 2)
            {
                if (usedScenes (c).size() >= 2)
                    list.add (Move::retarget, retargetWeight);
                if (! differingNeighbours (c).empty())
                    list.add (Move::swapNeighbours, swapWeight);
                if (unusedSceneSlot (c) >= 0)
                    list.add (Move::newVariation, roundHalfAway (variationSpiceWeight * c.s) + variationFixedWeight);
            }

            if (c.degrees && count >= 1)
            {
                const auto away = ! markersWhere (c, awayFromHome).empty();
                if (away)
                    list.add (Move::shiftDegree, shiftWeight);
                if (! markersWhere (c, atHome).empty())
                    list.add (Move::newDegree, newDegreeWeight);
                if (away)
                    list.add (Move::backHome, homeWeight);
            }

            return list;
        }

        template <typename T>
        const T& randomElement (const std::vector<T>& v)
        {
            return v[(size_t) rng().nextInt ((int) v.size())];
        }

        void retarget (MutateContext& c)
        {
            const auto i = (size_t) rng().nextInt ((int) c.slots.size());
            std::vector<int> others;
            for (auto scene : usedScenes (c))
                if (scene != c.sceneOf (i))
                    others.push_back (scene);

            if (! others.empty())
                c.marker (i).actions.front().sceneTarget = randomElement (others);
        }

        void swapNeighbours (MutateContext& c)
        {
            const auto i = randomElement (differingNeighbours (c));
            std::swap (c.marker (i).actions.front().sceneTarget, c.marker (i + 1).actions.front().sceneTarget);
        }

        void newVariation (MutateContext& c)
        {
            const auto slot = unusedSceneSlot (c);
            const auto i = (size_t) rng().nextInt ((int) c.slots.size());
            const auto target = c.sceneOf (i);
            const auto source = target == sceneTargetSelected ? c.store.currentSceneIndex : target;

            makeSceneVariation (c.store, source, slot);
            c.marker (i).actions.front().sceneTarget = slot;
        }

        void shiftDegree (MutateContext& c)
        {
            const auto i = randomElement (markersWhere (c, awayFromHome));
            const auto degree = c.degreeOf (i);
            const auto step = (c.s > bigShiftAbove && rng().nextBool()) ? 2 : 1;

            std::vector<int> results;
            for (auto direction : { 1, -1 })
            {
                const auto moved = juce::jlimit (0, highestDegree, degree + direction * step);
                if (moved != degree)
                    results.push_back (moved);
            }

            if (! results.empty())
                c.marker (i).actions.front().setSceneDegree (randomElement (results));
        }

        void newDegree (MutateContext& c)
        {
            const auto i = randomElement (markersWhere (c, atHome));
            const auto degree = 1 + rng().nextInt (roundHalfAway (3.0 * c.s) + 1);
            c.marker (i).actions.front().setSceneDegree (juce::jmin (highestDegree, degree));
        }

        void backHome (MutateContext& c)
        {
            c.marker (randomElement (markersWhere (c, awayFromHome))).actions.front().setSceneDegree (0);
        }

        // Returns false when no move applies.
        bool performOneMove (MutateContext& c)
        {
            const auto list = possibleMoves (c);
            if (list.empty())
                return false;

            const auto picked = weightedPick (list.weights.data(), (int) list.weights.size(), (int) list.weights.size() - 1);
            switch (list.moves[(size_t) juce::jmax (0, picked)])
            {
                case Move::retarget:        retarget (c); break;
                case Move::swapNeighbours:  swapNeighbours (c); break;
                case Move::newVariation:    newVariation (c); break;
                case Move::shiftDegree:     shiftDegree (c); break;
                case Move::newDegree:       newDegree (c); break;
                case Move::backHome:        backHome (c); break;
            }
            return true;
        }
    }

    InfoMessage randomizeArrangement (juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                                      ArrangeMode mode, const InfoPoster& postBeforeScenesLoad)
    {
        const auto s = readSpice (parameters);
        const auto buildScenes = mode != ArrangeMode::degreesOnly;
        const auto pickDegrees = mode != ArrangeMode::scenesOnly;
        const auto place = mode == ArrangeMode::everything || ! anyUserMarker (store.markers);

        if (place)
            placeMarkers (store.markers, readBars (parameters));

        const auto slots = enabledSlots (store.markers);

        InfoMessage message;
        if (mode == ArrangeMode::degreesOnly)
            message = { place ? "Placed markers, randomized degrees" : "Randomized degrees", "action.randomize_degrees" };
        else
            message = { mode == ArrangeMode::everything ? "Randomized arrangement" : "Randomized scenes", "action.randomize_markers" };

        if (buildScenes)
            randomizeScenes (parameters, store, slots, ! place, s, message, postBeforeScenesLoad);
        else if (postBeforeScenesLoad)
            postBeforeScenesLoad (message);

        if (pickDegrees)
            randomizeDegrees (store, slots);

        store.patternChanged = true;
        return message;
    }

    InfoMessage mutateArrangement (juce::AudioProcessorValueTreeState& parameters, SceneStore& store, ArrangeMode mode)
    {
        const auto length = readBars (parameters) * numGridColumns;

        MutateContext c { store, {}, readSpice (parameters),
                          mode != ArrangeMode::degreesOnly, mode != ArrangeMode::scenesOnly };

        for (int slot = 0; slot < numMarkerSlots; ++slot)
            if (store.markers[(size_t) slot].enabled && store.markers[(size_t) slot].stepPos < length)
                c.slots.push_back (slot);

        std::stable_sort (c.slots.begin(), c.slots.end(), [&store] (int a, int b)
                          { return store.markers[(size_t) a].stepPos < store.markers[(size_t) b].stepPos; });

        for (auto slot : c.slots)
            ensureAction (store.markers[(size_t) slot]);

        c.usedAtStart = scenesInUse (store);

        if (! performOneMove (c))
            return { "Mutate: nothing to change", "action.mutate_arrange" };

        // Each extra move has its own chance: a miss skips that move but not the next one.
        const auto repeatChance = spiceRepeatChance (c.s);
        for (int extra = 0; extra < extraMutateMoves; ++extra)
            if (rng().nextFloat() < repeatChance && ! performOneMove (c))
                break;

        store.patternChanged = true;
        return { "Mutated", "action.mutate_arrange" };
    }
}
