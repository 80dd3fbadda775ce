/*
 * Carries out the randomize and mutate actions on the live scene and its parameters.
 * consumeTriggerRequests is the entry point: it clears each request flag, runs the matching action
 * and returns the message for each. randomizeScene looks up what the randomize scope covers, may
 * change the key first, then rebuilds the scene with generateScene, applies it, and sets the lane
 * number, swing and chord row afterwards. mutateScene instead makes one to four small weighted
 * passes, each nudging a single parameter, lane cell or grid column. makeSceneVariation copies one
 * scene slot into another with two mutate rounds. Every random draw comes from generationRandom.
 */
#include "generation/SceneOperations.h"
#include "state/ParameterAccess.h"
#include "generation/GenerationMath.h"
#include "generation/SceneGenerator.h"

#include <cmath>

namespace zintolo
{
    using namespace scenegen;

    namespace
    {
        juce::Random& rng() { return generationRandom(); }

        InfoMessage randomizedMessage() { return { "Randomized", "action.randomize" }; }
        InfoMessage mutatedMessage()    { return { "Mutated", "action.mutate" }; }

        // Rounds the scope parameter half away from zero, treats a non-finite value as 0, and
        // clamps it to a valid index into randomizeCoverage. mutateScene uses the same index for
        // mutateCoverage.
        int readScope (const juce::AudioProcessorValueTreeState& parameters)
        {
            const auto raw = readFloat (parameters, ids::arpRandomizeScope);
            return juce::jlimit (0, (int) randomizeCoverage.size() - 1, std::isfinite (raw) ? roundHalfAway (raw) : 0);
        }

        // The chance rule that modulation and swing share: only from half spice upward.
        bool spiceChance (float s)
        {
            // For example, s = 0.4 never passes, while s = 0.8 passes on about 80% of calls.
            return s >= 0.5f && rng().nextFloat() < s;
        }

        int drawModulationTarget()
        {
            // One draw is split three ways by rising thresholds: velocity, then cutoff, then decay
            // for everything at or above targetCutoffBelow.
            const auto f = rng().nextFloat();
            if (f < targetVelocityBelow)  return velocityTarget;
            if (f < targetCutoffBelow)    return cutoffController;
            return decayController;
        }

        float keyChangeChance (float s)
        {
            // Zero up to keyChangeSpiceFrom, then rises linearly with the slope. A result of 1 or
            // more means randomize always changes the key.
            return juce::jmax ((s - keyChangeSpiceFrom) * keyChangeSlope, 0.0f);
        }

        // Changes either the root or the scale, never both.
        void changeRootOrScale (juce::AudioProcessorValueTreeState& parameters)
        {
            // A coin flip chooses between root and scale. The stored root is clamped to 0..12
            // before pickRoot, so an out-of-range value still gives it a valid current index.
            if (rng().nextBool())
                setParameter (parameters, ids::root, (float) pickRoot (juce::jlimit (0, 12, readInt (parameters, ids::root))));
            else
                setParameter (parameters, ids::scale, (float) pickScale (readInt (parameters, ids::scale)));
        }

        int randomChordRow (int chordType)
        {
            const auto f = rng().nextFloat();
            // With chance chordRowFollowBelow the row follows the chord type: types up to 3 get
            // row 3 and all others row 0. Otherwise the first threshold above f picks the value,
            // with the last value as the fallback.
            if (f < chordRowFollowBelow)
                return chordType <= 3 ? 3 : 0;

            for (size_t i = 0; i < chordRowThresholds.size(); ++i)
                if (f < chordRowThresholds[i])
                    return chordRowValues[i];

            return chordRowValues.back();
        }

        // Gives inclusive index bounds: 0..count-1 for a choice parameter, or the int range. Any
        // other parameter type returns false and is left untouched.
        bool indexRange (juce::RangedAudioParameter* p, int& lo, int& hi)
        {
            if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (p))
            {
                lo = 0;
                hi = c->choices.size() - 1;
                return true;
            }
            if (auto* i = dynamic_cast<juce::AudioParameterInt*> (p))
            {
                lo = i->getRange().getStart();
                hi = i->getRange().getEnd();
                return true;
            }
            return false;
        }

        // ---- mutate passes --------------------------------------------------------------

        bool laneInUse (const LaneCells& lane, int columns)
        {
            // A negative cell is unused. Only the first `columns` cells count.
            for (int i = 0; i < columns; ++i)
                if (lane[(size_t) i] >= 0)
                    return true;
            return false;
        }

        // Parts the scope does not cover get weight 0. Modulation is also skipped when no lane
        // cell is in use, unless scope is at least firstOnlyScope. Every other part gets fixed +
        // perSpice * s.
        std::array<float, numMutateParts> mutatePartWeights (int scope, float s, bool laneUsed)
        {
            const auto& covered = mutateCoverage[(size_t) scope].parts;
            std::array<float, numMutateParts> w {};
            bool any = false;

            for (int i = 0; i < numMutateParts; ++i)
            {
                if (! covered[(size_t) i])
                    continue;
                if (i == (int) MutatePart::modulation && ! laneUsed && scope < firstOnlyScope)
                    continue;

                w[(size_t) i] = mutateWeights[(size_t) i].fixed + mutateWeights[(size_t) i].perSpice * s;
                any = any || w[(size_t) i] > 0.0f;
            }

            // If no weight came out positive, every covered part gets an equal weight of 1,
            // modulation included.
            if (! any)
                for (int i = 0; i < numMutateParts; ++i)
                    w[(size_t) i] = covered[(size_t) i] ? 1.0f : 0.0f;

            return w;
        }

        // Roulette pick over the positive weights. For example, with weights 2, 0, 1 the total is
        // 3; x = 2.5 falls to 0.5 after part 0 and to -0.5 after part 2, so part 2 is returned.
        MutatePart pickMutatePart (const std::array<float, numMutateParts>& w)
        {
            float total = 0.0f;
            int lastPositive = 0;
            for (int i = 0; i < numMutateParts; ++i)
            {
                if (w[(size_t) i] > 0.0f)
                {
                    total += w[(size_t) i];
                    lastPositive = i;
                }
            }

            auto x = rng().nextFloat() * total;
            for (int i = 0; i < numMutateParts; ++i)
            {
                if (w[(size_t) i] <= 0.0f)
                    continue;
                x -= w[(size_t) i];
                if (x < 0.0f)
                    return (MutatePart) i;
            }
            // Reached only when float rounding keeps x from dropping below zero, or when every
            // weight is zero, which returns part 0.
            return (MutatePart) lastPositive;
        }

        void mutateLaneStep (LaneCells& lane, int columns, float s)
        {
            // columns must be at least 1 for nextInt; mutateScene clamps it that way.
            auto& value = lane[(size_t) rng().nextInt (columns)];
            if (value < 0)
            {
                // An unused cell becomes a fresh value in 0..127 instead of being stepped.
                value = rng().nextInt (128);
                return;
            }

            // Moves by 1..k, with k growing with spice. If clamping leaves the value unchanged at
            // an edge, it moves the other way instead; for example, 127 going up with k = 3 drops
            // by 1 to 3.
            const auto k = juce::jmax (1, roundHalfAway (laneStepRange.fixed + laneStepRange.perSpice * s));
            const auto direction = rng().nextBool() ? 1 : -1;
            const auto moved = juce::jlimit (0, 127, value + direction * (rng().nextInt (k) + 1));
            value = moved != value ? moved
                                   : juce::jlimit (0, 127, value - direction * (rng().nextInt (k) + 1));
        }

        void mutatePass (MutatePart part, juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                         float s, int columns, int degreeCount)
        {
            // Each pass changes exactly one thing.
            switch (part)
            {
                case MutatePart::grid:
                    mutateColumn (store.live.cells, s, columns, degreeCount);
                    break;

                case MutatePart::input:
                {
                    static constexpr std::array<const char*, 4> inputIds { ids::arpChordType, ids::arpAddBass, ids::arpVoicing, ids::arpOctave };
                    // One of the four input parameters is stepped by one index.
                    stepIndexParameter (parameters, inputIds[(size_t) rng().nextInt (4)]);
                    break;
                }

                case MutatePart::arp:
                {
                    const auto which = rng().nextInt (4);
                    // Steps mode, chord row type or octaves by one index, or moves the gate by a
                    // step that grows with spice.
                    if (which == 0)       stepIndexParameter (parameters, ids::arpMode);
                    else if (which == 1)  stepIndexParameter (parameters, ids::arpChordRowType);
                    else if (which == 2)  stepIndexParameter (parameters, ids::arpOctaves);
                    else                  stepFloatParameter (parameters, ids::arpGate, gateStep.fixed + gateStep.perSpice * s);
                    break;
                }

                case MutatePart::modulation:
                    mutateLaneStep (store.live.lane, columns, s);
                    break;

                case MutatePart::swing:
                    stepFloatParameter (parameters, ids::arpSwing, swingStep.fixed + swingStep.perSpice * s);
                    break;

                case MutatePart::rootScale:
                    changeRootOrScale (parameters);
                    break;
            }
        }
    }

    // Skips parameters with no index range or only one value. A step past a bound turns back, so a
    // parameter at hi going up ends at hi - 1.
    void stepIndexParameter (juce::AudioProcessorValueTreeState& parameters, const char* id)
    {
        int lo = 0, hi = 0;
        if (! indexRange (parameters.getParameter (id), lo, hi) || hi <= lo)
            return;

        const auto current = readInt (parameters, id);
        const auto direction = rng().nextBool() ? 1 : -1;
        auto next = current + direction;
        if (next < lo || next > hi)
            next = current - direction;

        setParameter (parameters, id, (float) next);
    }

    // Moves by `amount` in a random direction within the range. If clamping leaves the value
    // unchanged to within 1e-6, it moves the opposite way. Does nothing when the parameter is not
    // a float parameter.
    void stepFloatParameter (juce::AudioProcessorValueTreeState& parameters, const char* id, float amount)
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter (id));
        if (p == nullptr)
            return;

        const auto lo = p->range.start;
        const auto hi = p->range.end;
        const auto current = readFloat (parameters, id);
        const auto direction = rng().nextBool() ? 1.0f : -1.0f;

        auto next = juce::jlimit (lo, hi, current + direction * amount);
        if (std::abs (next - current) < 0.000001f)
            next = juce::jlimit (lo, hi, current - direction * amount);

        setParameter (parameters, id, next);
    }

    float readSpice (const juce::AudioProcessorValueTreeState& parameters)
    {
        // The raw spice knob value is shaped by spiceCurves before randomize and mutate use it.
        return spiceCurves (readFloat (parameters, ids::arpSpice)).s;
    }

    void makeSceneVariation (SceneStore& store, int from, int to)
    {
        // Both slot indices are clamped; a variation onto the same slot does nothing.
        from = juce::jlimit (0, numScenes - 1, from);
        to = juce::jlimit (0, numScenes - 1, to);
        if (from == to)
            return;

        // The current scene is taken from the live state rather than from its stored slot.
        auto variation = from == store.currentSceneIndex ? store.captureLiveScene() : store.scenes[(size_t) from];
        // This uses the raw spice value, not the readSpice curve.
        const auto spice = readFloat (store.parameters, ids::arpSpice);
        const auto degrees = store.degreeCount();
        // Two rounds, each making one to four column passes.
        mutateSceneRecord (variation, spice, degrees);
        mutateSceneRecord (variation, spice, degrees);

        // A variation aimed at the current scene goes straight to the parameters; any other target
        // slot is overwritten.
        if (to == store.currentSceneIndex)
            store.applySceneToParameters (variation);
        else
            store.scenes[(size_t) to] = variation;

        ++store.sceneRevision;
        store.patternChanged.store (true);
    }

    InfoMessage randomizeScene (juce::AudioProcessorValueTreeState& parameters, SceneStore& store)
    {
        auto scene = store.captureLiveScene();
        const auto s = readSpice (parameters);
        const auto scope = readScope (parameters);
        const auto& cover = randomizeCoverage[(size_t) scope];

        // Modulation is decided before any key change, and the target is noTarget when it is off.
        auto modulationOn = cover.modulation == Cover::always
                         || (cover.modulation == Cover::byChance && spiceChance (s));
        const auto target = modulationOn ? drawModulationTarget() : noTarget;

        if (cover.rootScale != Cover::none)
        {
            // A covered key change happens for sure under Cover::always, otherwise with
            // keyChangeChance.
            const auto p = cover.rootScale == Cover::always ? 1.0f : keyChangeChance (s);
            if (rng().nextFloat() < p)
                changeRootOrScale (parameters);
        }

        // The degree count follows a key that may just have changed.
        const auto degreeCount = store.degreeCount();
        generateScene (scene, s, target, { cover.grid, cover.input, cover.arp }, degreeCount);

        // When modulation is covered but not chosen, the lane is reset so that old values do not
        // stay without a target.
        if (cover.modulation != Cover::none && ! modulationOn)
            scene.lane = defaultLaneCells();

        store.applySceneToParameters (scene);

        // Writes noTarget when modulation is off, which turns the lane off.
        if (cover.modulation != Cover::none)
            setParameter (parameters, ids::arpCcLaneNumber, (float) target);

        if (cover.swing != Cover::none)
        {
            float swing = 0.0f;
            if (cover.swing == Cover::always || spiceChance (s))
            {
                const auto t = rng().nextFloat();
                const auto m = cover.swing == Cover::always ? juce::jmax (swingOnlyMinimumSpice, s) : s;
                // Cubing t biases swing toward small values. For example, t = 0.5 and m = 0.8 give
                // 0.125 * 0.8 / 2 = 0.05, and the maximum is m / 2. A failed chance leaves swing
                // at 0.
                swing = t * t * t * m / 2.0f;
            }
            setParameter (parameters, ids::arpSwing, swing);
        }

        if (cover.arp)
            setParameter (parameters, ids::arpChordRowType, (float) randomChordRow (scene.chordType));

        store.patternChanged = true;
        return randomizedMessage();
    }

    InfoMessage mutateScene (juce::AudioProcessorValueTreeState& parameters, SceneStore& store)
    {
        const auto s = readSpice (parameters);
        const auto scope = readScope (parameters);
        // The grid length parameter is zero-based, so index 0 means one column.
        const auto columns = juce::jlimit (1, numGridColumns, readInt (parameters, ids::arpGridLength) + 1);
        const auto degreeCount = store.degreeCount();

        const auto weights = mutatePartWeights (scope, s, laneInUse (store.live.lane, columns));
        const auto repeatChance = spiceRepeatChance (s);

        int passes = 0;
        // Always runs at least one pass, and never more than four.
        do
        {
            mutatePass (pickMutatePart (weights), parameters, store, s, columns, degreeCount);
            ++passes;
        }
        while (passes < 4 && rng().nextFloat() < repeatChance);

        store.patternChanged = true;
        return mutatedMessage();
    }

    std::vector<InfoMessage> consumeTriggerRequests (std::atomic<bool>& randomizeRequested,
                                                     std::atomic<bool>& mutateRequested,
                                                     juce::AudioProcessorValueTreeState& parameters,
                                                     SceneStore& store)
    {
        std::vector<InfoMessage> messages;

        // exchange reads and clears each flag in one step, so each request runs once. Randomize
        // runs before mutate when both are set, and each trigger parameter is reset to 0
        // afterwards.
        if (randomizeRequested.exchange (false))
        {
            messages.push_back (randomizeScene (parameters, store));
            setParameter (parameters, ids::arpRandomize, 0.0f);
        }

        if (mutateRequested.exchange (false))
        {
            messages.push_back (mutateScene (parameters, store));
            setParameter (parameters, ids::arpMutate, 0.0f);
        }

        return messages;
    }
}
