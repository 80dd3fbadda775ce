#pragma once

#include "engine/ArpSettings.h"
#include "engine/NoteOrder.h"
#include "engine/NoteView.h"
#include "engine/RenderedPattern.h"

namespace zintolo
{
    // Where and how one segment of the loop is laid out: its step range, the arranger's
    // column offset, degree shift and transpose, the key, and what every note carries.
    struct SegmentLayout
    {
        int start = 0;          // first 16th step
        int end = 0;            // first 16th step after the segment
        int columnOffset = 0;
        int degreeShift = 0;
        int transpose = 0;      // semitones
        int keyRoot = -1;
        int scale = 0;
        int markerSlot = -1;
        int velocity = 100;
        double tempo = 120.0;
    };

    // Number of bass notes a bass mode adds below the chord.
    int addedBassCount (int bass) noexcept;

    // A note moved by a segment's degree shift (scale steps with a key, 12/7 semitones per
    // step without) and then by its transpose. Not clamped.
    int shiftSegmentNote (int note, const SegmentLayout& layout) noexcept;

    // Appends the notes of one segment: walks the grid columns from the column offset, one
    // note-order answer per column that plays, one column per step length. Nothing happens
    // when the range is empty or the chord is. The cursor is the caller's and is not reset.
    void renderColumns (RenderedPattern& pattern, NoteView chord, NoteView held,
                        const ArpSettings& settings, const SegmentLayout& layout,
                        NoteOrderCursor& cursor);

    // One note into the pattern. A "Pedal" bass note (bass index 0 or more) keeps its pitch
    // under the segment's degree shift and transpose. A note whose final pitch has already
    // been appended with the same start (earlier in the same column) is skipped: the first
    // occurrence wins. Notes must be appended in start order for that check to see them.
    void emitNote (RenderedPattern& pattern, const ArpSettings& settings, const SegmentLayout& layout,
                   double start, int note, int bassIndex);
}
