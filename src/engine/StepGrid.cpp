#include "engine/StepGrid.h"

#include "engine/ChordBuilder.h"
#include "engine/Scales.h"
#include "engine/StepTiming.h"
#include "model/FloatCompare.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace zintolo
{
    namespace
    {
        // Every segment's "Random" sequence starts the same way.
        constexpr juce::int64 segmentRandomSeed = 42;
        constexpr int degreeKindFirst = degreeKindBase + 1;     // degree 1, the tonic
        constexpr int degreeKindLast = degreeKindBase + 8;      // degree 8, its octave
        constexpr int middleC = 60;

        // A Degree cell plays scale tone k + 1 of the key in the octave of the chord's lowest
        // tone above the bass; without a key it picks a chord tone above the bass instead.
        int degreeCellNote (NoteView chord, int bassCount, int k, int keyRoot, int scale, bool& found)
        {
            const auto count = chord.size();
            found = false;

            if (keyRoot < 0)
            {
                const auto pos = bassCount + std::min (count - bassCount - 1, k);
                if (pos < 0 || pos >= count)
                    return 0;
                found = true;
                return chord[pos];
            }

            const auto tonic = keyRoot + middleC;
            const auto reference = bassCount < count ? chord[bassCount] : chord[0];
            const auto octaveBase = 12 * floorDiv (reference - tonic, 12);
            const auto degreeTone = std::max (0, clampNote (tonic + scaleOffsets (scale)[(size_t) k]));
            found = true;
            return octaveBase + degreeTone;
        }
    }

    ColumnKinds columnKinds (const GridCells& cells) noexcept
    {
        ColumnKinds kinds {};

        for (int c = 0; c < numGridColumns; ++c)
        {
            auto& list = kinds[(size_t) c];
            int count = 0;

            for (int row = 0; row < numGridRows && count < maxKindsPerColumn; ++row)
            {
                const auto v = cells[(size_t) row][(size_t) c];
                if (v == 0)
                    continue;

                // A degree beyond the octave plays the octave; below 1 there is no degree to play.
                int kind = stepKindNone;
                if (row <= degreeRow2)  kind = v < 1 ? stepKindNone : std::min (v, maxDegreeCell) + degreeKindBase;
                else if (row == chordRow) kind = stepKindChord;
                else if (row == stepRow)  kind = stepKindStep;
                else                      kind = stepKindRoot;

                if (kind == stepKindNone)
                    continue;

                list[(size_t) count++] = kind;
            }
        }

        return kinds;
    }

    int addedBassCount (int bass) noexcept
    {
        switch ((BassMode) bass)
        {
            case BassMode::addBass:
            case BassMode::fifthBelow:
            case BassMode::pedal:       return 1;
            case BassMode::twoBass:
            case BassMode::rootFifth:   return 2;
            case BassMode::none:
            default:                    return 0;
        }
    }

    int shiftSegmentNote (int note, const SegmentLayout& layout) noexcept
    {
        const auto s = layout.degreeShift;
        if (s != 0)
            note = layout.keyRoot < 0 ? note + (12 * s) / 7
                                      : shiftByDegrees (note, layout.keyRoot, layout.scale, s);
        return note + layout.transpose;
    }

    void emitNote (RenderedPattern& pattern, const ArpSettings& settings, const SegmentLayout& layout,
                   double start, int note, int bassIndex)
    {
        const auto isPedal = settings.bass == (int) BassMode::pedal && bassIndex >= 0;
        if (! isPedal)
            note = shiftSegmentNote (note, layout);

        const auto pitch = clampNote (note);

        // Rows of one column can land on the same key (the Step note is one of the Chord
        // row's notes, Root or a Degree cell on a chord tone), and so can the degree shift and
        // the clamping after the transpose. Two note-ons of one key at one moment make a synth
        // double or cut a voice, so only the first is kept, with its fields: in row order a
        // Chord-row note (bass index -1) beats a Step or Root note on the same bass key. The
        // column's notes are the last ones appended, all with this start, so the scan is short.
        for (auto it = pattern.notes.rbegin(); it != pattern.notes.rend() && exactlyEqual (it->start, start); ++it)
            if (it->note == pitch)
                return;

        const auto stepLength = stepLength16ths (settings.rate, settings.freeHz, layout.tempo);

        PatternNote n;
        n.start = start;
        n.playLength = playLength16ths (stepLength, settings.gate);
        n.displayLength = displayLength16ths (stepLength, settings.gate);
        n.note = pitch;
        n.velocity = (std::uint8_t) std::clamp (layout.velocity, 1, 127);
        n.bassIndex = bassIndex;
        n.step = (int) std::floor (start);
        n.markerSlot = layout.markerSlot;
        n.stepIndex = 0;

        if (pattern.hasRoom (pattern.notes))
            pattern.notes.push_back (n);
    }

    void renderColumns (RenderedPattern& pattern, NoteView chord, NoteView held,
                        const ArpSettings& settings, const SegmentLayout& layout,
                        NoteOrderCursor& cursor)
    {
        if (layout.start >= layout.end || chord.empty())
            return;

        juce::Random random (segmentRandomSeed);

        ChordNotes rowNotes;
        const auto chordSettings = chordSettingsOf (settings);
        if (settings.chordRowType == (int) ChordRowType::matchChordType)
            for (auto n : chord)
                rowNotes.push (n);
        else
            rowNotes = chordRowNotes (held, chordSettings, layout.keyRoot, layout.scale);

        const auto bassCount = addedBassCount (settings.bass);
        const auto stepLength = stepLength16ths (settings.rate, settings.freeHz, layout.tempo);
        const auto m = std::clamp (settings.gridLength, 1, numGridColumns);

        auto u = (double) layout.start;
        auto t = std::max (layout.columnOffset, 0);

        while (u < (double) layout.end)
        {
            const auto& kinds = settings.columnKinds[(size_t) ((m + t % m) % m)];

            if (columnPlays (kinds))
            {
                const auto next = nextArpNote (cursor, chord, settings.mode, settings.octaves, random);

                for (int i = 0; i < maxKindsPerColumn && kinds[(size_t) i] != stepKindNone; ++i)
                {
                    const auto kind = kinds[(size_t) i];

                    if (kind == stepKindStep)
                    {
                        if (next.note >= 0)
                            emitNote (pattern, settings, layout, u, next.note,
                                      next.chordIndex < bassCount ? next.chordIndex : -1);
                    }
                    else if (kind == stepKindRoot)
                    {
                        emitNote (pattern, settings, layout, u, chord[0], bassCount > 0 ? 0 : -1);
                    }
                    else if (kind == stepKindChord)
                    {
                        for (auto n : rowNotes)
                            emitNote (pattern, settings, layout, u, n, -1);
                    }
                    else if (kind >= degreeKindFirst && kind <= degreeKindLast)
                    {
                        bool found = false;
                        const auto note = degreeCellNote (chord, bassCount, kind - degreeKindFirst,
                                                          layout.keyRoot, layout.scale, found);
                        if (found)
                            emitNote (pattern, settings, layout, u, note, -1);
                    }
                }
            }

            ++t;
            u += stepLength;
        }
    }
}
