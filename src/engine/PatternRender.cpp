#include "engine/PatternRender.h"
#include "model/FixedVelocity.h"
#include "model/FloatCompare.h"

#include "engine/ArrangerWalk.h"
#include "engine/ChordBuilder.h"
#include "engine/NoteOrder.h"
#include "engine/PatternBuffers.h"
#include "engine/StepTiming.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace zintolo
{
    namespace
    {
        constexpr juce::int64 cycleSearchSeed = 1;
        constexpr int defaultVelocity = fixedVelocity;
        constexpr int barSteps = 16;

        int renderVelocity (const RenderSnapshot& snapshot)
        {
            if (! snapshot.inputVelocity)
                return defaultVelocity;

            int sum = 0, count = 0;
            for (auto v : snapshot.heldVelocities)
                if (v > 0)
                {
                    sum += v;
                    ++count;
                }

            return count > 0 ? std::clamp (sum / count, 1, 127) : defaultVelocity;
        }

        void applyGlobalTranspose (RenderedPattern& pattern, int semitones)
        {
            if (semitones == 0)
                return;

            auto& notes = pattern.notes;
            for (auto& n : notes)
                n.note += semitones;

            notes.erase (std::remove_if (notes.begin(), notes.end(),
                                         [] (const PatternNote& n) { return n.note < 0 || n.note > 127; }),
                         notes.end());
        }

        // A stable bottom-up merge sort through a scratch vector. std::stable_sort asks the heap
        // for its buffer, which a render on the audio thread must not do; the scratch vectors
        // there are reserved to the pattern's fixed capacity.
        template <typename Item, typename Less>
        void stableSort (std::vector<Item>& items, std::vector<Item>& scratch, Less less)
        {
            const auto n = items.size();
            if (n < 2)
                return;

            scratch.resize (n);
            auto* from = items.data();
            auto* to = scratch.data();

            for (std::size_t width = 1; width < n; width *= 2)
            {
                for (std::size_t lo = 0; lo < n; lo += 2 * width)
                {
                    const auto mid = std::min (lo + width, n), hi = std::min (lo + 2 * width, n);
                    std::merge (from + lo, from + mid, from + mid, from + hi, to + lo, less);
                }
                std::swap (from, to);
            }

            if (from != items.data())
                std::copy (from, from + n, items.data());
        }

        void sortAndIndex (RenderedPattern& pattern, RenderScratch& scratch)
        {
            auto& notes = pattern.notes;
            stableSort (notes, scratch.notes,
                        [] (const PatternNote& a, const PatternNote& b) { return a.start < b.start; });

            int index = -1;
            for (size_t i = 0; i < notes.size(); ++i)
            {
                if (i == 0 || ! exactlyEqual (notes[i].start, notes[i - 1].start))
                    ++index;
                notes[i].stepIndex = index;
            }
            pattern.stepCount = index + 1;

            stableSort (pattern.controllers, scratch.controllers,
                        [] (const PatternCc& a, const PatternCc& b) { return a.position < b.position; });
        }

        ArrangerState baseState (const RenderSnapshot& snapshot)
        {
            ArrangerState state;
            if (snapshot.requestedScene >= 0)
                loadScene (state, snapshot, snapshot.requestedScene);
            else
            {
                state.settings = snapshot.live;
                state.lane = snapshot.liveLane;
            }
            state.keyRoot = snapshot.keyRoot;
            state.scale = snapshot.scale;
            return state;
        }
    }

    int cycleLength16ths (const RenderSnapshot& snapshot, const ArpSettings& base)
    {
        ChordNotes noPreviousChord;
        const auto chord = buildChord (snapshot.heldNotes, chordSettingsOf (base), snapshot.keyRoot,
                                       snapshot.scale, noPreviousChord);

        const auto stepLength = stepLength16ths (base.rate, base.freeHz, snapshot.tempo);
        const auto g = std::clamp (base.gridLength, 1, numGridColumns);
        auto cycle = g;

        if (! chord.empty())
        {
            NoteOrderCursor cursor;
            juce::Random random (cycleSearchSeed);

            for (int w = 0; w < maxLoopLength; ++w)
            {
                if (columnPlays (base.columnKinds[(size_t) (w % g)]))
                    nextArpNote (cursor, chord, base.mode, base.octaves, random);

                if ((w + 1) % g == 0 && cursor.isReset())
                {
                    cycle = w + 1;
                    break;
                }
            }
        }

        auto length = (double) cycle * stepLength;
        auto rounded = std::isfinite (length) ? (long long) std::llround (std::min (length, (double) maxLoopLength))
                                              : (long long) maxLoopLength;
        rounded = std::max (rounded, 2LL);
        if (rounded % 2 != 0)
            ++rounded;
        return (int) std::min (rounded, (long long) maxLoopLength);
    }

    void renderPatternInto (RenderedPattern& pattern, const RenderSnapshot& snapshot, int previousStepCount)
    {
        RenderScratch scratch;
        renderPatternInto (pattern, snapshot, previousStepCount, scratch);
    }

    void renderPatternInto (RenderedPattern& pattern, const RenderSnapshot& snapshot, int previousStepCount,
                            RenderScratch& scratch)
    {
        pattern.notes.clear();
        pattern.controllers.clear();
        pattern.segments.clear();

        const auto bars = std::clamp (snapshot.live.bars, 1, 16);
        const auto arrangementLength = snapshot.arranger ? bars * barSteps : barSteps;

        if (snapshot.heldNotes.empty())
        {
            pattern.length = arrangementLength;
            pattern.stepCount = previousStepCount;
            return;
        }

        auto state = baseState (snapshot);
        const auto length = snapshot.arranger ? arrangementLength : cycleLength16ths (snapshot, state.settings);

        auto& velocityTable = scratch.velocityTable;
        velocityTable.clear();
        WalkContext context;
        context.snapshot = &snapshot;
        context.loopLength = length;
        context.velocity = renderVelocity (snapshot);
        context.lane = laneSetupFor (snapshot.laneMode);
        if (context.lane.mode == LaneSetup::Mode::velocity)
            velocityTable.assign ((size_t) std::max (length, 1), -1);
        context.velocityTable = &velocityTable;

        walkSegments (pattern, state, context);
        applyGlobalTranspose (pattern, snapshot.globalTranspose);

        if (context.lane.mode == LaneSetup::Mode::velocity)
            applyVelocityTable (pattern, velocityTable);

        sortAndIndex (pattern, scratch);
        pattern.length = length;
    }

    void renderPattern (PatternBuffers& target, const RenderSnapshot& snapshot)
    {
        const auto* previous = target.publishedForWriter();
        const auto previousStepCount = previous != nullptr ? previous->stepCount : 0;

        auto& buffer = target.beginWrite();
        renderPatternInto (buffer, snapshot, previousStepCount);
        target.publish();
    }
}
