#include <gtest/gtest.h>

#include "engine/ChordNotes.h"
#include "engine/NoteOrder.h"

#include <juce_core/juce_core.h>

#include <set>
#include <sstream>
#include <vector>

using namespace zintolo;

namespace
{
    using Mode = NoteOrderMode;

    // The three chord shapes of the table: b = 1 (one note, one octave), b = 5 (five notes,
    // one octave) and b = 6 (a triad over two octaves, so the octave raise is exercised too).
    struct Shape
    {
        std::vector<int> chord;
        int octaves;
    };

    Shape shapeFor (int b)
    {
        switch (b)
        {
            case 1:  return { { 60 }, 1 };
            case 5:  return { { 60, 62, 64, 65, 67 }, 1 };
            default: return { { 60, 64, 67 }, 2 };
        }
    }

    int noteAtPosition (const Shape& s, int p)
    {
        const int count = (int) s.chord.size();
        return s.chord[(size_t) (p % count)] + 12 * (p / count);
    }

    std::vector<int> parse (const char* positions)
    {
        std::vector<int> out;
        std::istringstream in (positions);
        for (int p; in >> p;)
            out.push_back (p);
        return out;
    }

    std::vector<int> play (NoteOrderCursor& cursor, const std::vector<int>& chord, Mode mode, int octaves, int steps)
    {
        juce::Random random (42);
        std::vector<int> notes;
        for (int i = 0; i < steps; ++i)
            notes.push_back (nextArpNote (cursor, chord, (int) mode, octaves, random).note);
        return notes;
    }

    std::vector<int> play (const std::vector<int>& chord, Mode mode, int octaves, int steps)
    {
        NoteOrderCursor cursor;
        return play (cursor, chord, mode, octaves, steps);
    }

    struct SequenceCase
    {
        Mode mode;
        int b;
        const char* positions;
    };
}

TEST (NoteOrder, EveryModeWalksItsSequence)
{
    const SequenceCase cases[] {
        { Mode::up, 1, "0 0 0 0 0" },
        { Mode::up, 5, "0 1 2 3 4 0 1 2 3 4 0 1" },
        { Mode::up, 6, "0 1 2 3 4 5 0 1 2 3 4 5" },
        { Mode::down, 1, "0 0 0 0 0" },
        { Mode::down, 5, "4 3 2 1 0 4 3 2 1 0 4 3" },
        { Mode::down, 6, "5 4 3 2 1 0 5 4 3 2 1 0" },
        { Mode::upDown, 1, "0 0 0 0 0" },
        { Mode::upDown, 5, "0 1 2 3 4 3 2 1 0 1 2 3" },
        { Mode::upDown, 6, "0 1 2 3 4 5 4 3 2 1 0 1 2" },
        // Down-Up starts from the top and, like Up-Down, never repeats its turning points.
        { Mode::downUp, 1, "0 0 0 0 0" },
        { Mode::downUp, 5, "4 3 2 1 0 1 2 3 4 3 2 1 0" },
        { Mode::downUp, 6, "5 4 3 2 1 0 1 2 3 4 5 4 3" },
        { Mode::converge, 1, "0 0 0 0 0" },
        { Mode::converge, 5, "0 4 1 3 2 0 4 1 3 2 0" },
        { Mode::converge, 6, "0 5 1 4 2 3 0 5 1 4 2 3" },
        { Mode::diverge, 1, "0 0 0 0 0" },
        { Mode::diverge, 5, "2 3 1 4 0 2 3 1 4 0 2" },
        { Mode::diverge, 6, "3 4 2 5 1 0 3 4 2 5 1 0" },
        { Mode::thirds, 1, "0 0 0 0 0" },
        { Mode::thirds, 5, "0 2 4 1 3 0 2 4 1 3 0" },
        { Mode::thirds, 6, "0 2 4 1 3 5 0 2 4 1 3 5" },
        { Mode::skip, 1, "0 0 0 0 0" },
        { Mode::skip, 5, "0 3 1 4 2 0 3 1 4 2 0" },
        { Mode::skip, 6, "0 3 1 4 2 5 0 3 1 4 2 5" },
        // Pedal's cycle ends on an extra lowest note, so at the wrap it sounds twice.
        { Mode::pedal, 1, "0 0 0 0 0" },
        { Mode::pedal, 5, "0 1 0 2 0 3 0 4 0 0 1 0 2" },
        { Mode::pedal, 6, "0 1 0 2 0 3 0 4 0 5 0 0 1 0" },
        // Thumb alternates strictly.
        { Mode::thumb, 1, "0 0 0 0 0" },
        { Mode::thumb, 5, "0 1 0 2 0 3 0 4 0 1 0 2" },
        { Mode::thumb, 6, "0 1 0 2 0 3 0 4 0 5 0 1 0" },
        { Mode::spiral, 1, "0 0 0 0 0" },
        { Mode::spiral, 5, "2 3 1 4 0 2 3 1 4 0 2" },
        { Mode::spiral, 6, "3 4 2 5 1 0 3 4 2 5 1 0" },
        { Mode::addOne, 1, "0 0 0 0 0" },
        { Mode::addOne, 5, "0 0 1 0 1 2 0 1 2 3 0 1 2 3 4 0 0 1" },
        { Mode::addOne, 6, "0 0 1 0 1 2 0 1 2 3 0 1 2 3 4 0 1 2 3 4 5 0 0 1" },
        { Mode::doubleStep, 1, "0 0 0 0 0" },
        { Mode::doubleStep, 5, "0 0 1 1 2 2 3 3 4 4 0 0 1" },
        { Mode::doubleStep, 6, "0 0 1 1 2 2 3 3 4 4 5 5 0 0" },
        { Mode::stutter, 1, "0 0 0 0 0" },
        { Mode::stutter, 5, "0 0 0 1 1 1 2 2 2 3 3 3 4 4 4 0 0" },
        { Mode::stutter, 6, "0 0 0 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5 0" },
        // The chord carries no key-press order, so As Played walks it like Up.
        { Mode::asPlayed, 1, "0 0 0 0 0" },
        { Mode::asPlayed, 5, "0 1 2 3 4 0 1 2 3 4 0 1" },
        { Mode::asPlayed, 6, "0 1 2 3 4 5 0 1 2 3 4 5" },
    };

    for (const auto& c : cases)
    {
        const auto shape = shapeFor (c.b);
        std::vector<int> expected;
        for (int p : parse (c.positions))
            expected.push_back (noteAtPosition (shape, p));

        EXPECT_EQ (play (shape.chord, c.mode, shape.octaves, (int) expected.size()), expected)
            << "mode " << (int) c.mode << " b " << c.b;
    }
}

TEST (NoteOrder, WorkedSequencesOverTwoOctaves)
{
    const std::vector<int> cMajor { 60, 64, 67 };
    EXPECT_EQ (play (cMajor, Mode::up, 2, 7), (std::vector<int> { 60, 64, 67, 72, 76, 79, 60 }));
    EXPECT_EQ (play (cMajor, Mode::down, 2, 7), (std::vector<int> { 79, 76, 72, 67, 64, 60, 79 }));
    EXPECT_EQ (play (cMajor, Mode::converge, 2, 6), (std::vector<int> { 60, 79, 64, 76, 67, 72 }));
    EXPECT_EQ (play (cMajor, Mode::thirds, 2, 6), (std::vector<int> { 60, 67, 76, 64, 72, 79 }));
    EXPECT_EQ (play ({ 1, 2, 3, 4 }, Mode::upDown, 1, 10), (std::vector<int> { 1, 2, 3, 4, 3, 2, 1, 2, 3, 4 }));
}

TEST (NoteOrder, ReportsChordIndexOfThePlayedNote)
{
    // A bass note added below the chord sits at index 0 in every octave.
    const std::vector<int> chord { 48, 60, 64, 67 };
    NoteOrderCursor cursor;
    juce::Random random (1);
    std::vector<int> indices;
    for (int i = 0; i < 8; ++i)
        indices.push_back (nextArpNote (cursor, chord, (int) Mode::up, 2, random).chordIndex);
    EXPECT_EQ (indices, (std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3 }));
}

TEST (NoteOrder, NothingToPlayLeavesCursorAlone)
{
    juce::Random random (1);
    NoteOrderCursor cursor;
    cursor.index = 2;
    cursor.counter = 3;
    const auto before = cursor;

    for (int mode = 0; mode < numNoteOrderModes; ++mode)
    {
        const auto empty = nextArpNote (cursor, std::vector<int> {}, mode, 2, random);
        EXPECT_EQ (empty.note, -1);
        EXPECT_EQ (empty.chordIndex, -1);

        const auto noOctaves = nextArpNote (cursor, std::vector<int> { 60, 64 }, mode, 0, random);
        EXPECT_EQ (noOctaves.note, -1);
        EXPECT_EQ (cursor, before) << "mode " << mode;
    }
}

TEST (NoteOrder, NotesAreClampedAtTheTop)
{
    EXPECT_EQ (play ({ 110, 120 }, Mode::up, 3, 6), (std::vector<int> { 110, 120, 122, 127, 127, 127 }));
}

TEST (NoteOrder, OutOfRangeModeAndOctavesAreClamped)
{
    EXPECT_EQ (play ({ 60 }, (Mode) 99, 1, 3), play ({ 60 }, Mode::asPlayed, 1, 3));
    EXPECT_EQ (play ({ 60 }, (Mode) -5, 2, 3), play ({ 60 }, Mode::up, 2, 3));
    // Seven octaves are read as the maximum of six: the walk wraps after six.
    EXPECT_EQ (play ({ 10 }, Mode::up, 7, 7), (std::vector<int> { 10, 22, 34, 46, 58, 70, 10 }));
}

TEST (NoteOrder, RandomIsReproducibleAndLeavesCursorAlone)
{
    const std::vector<int> chord { 60, 62, 64, 65, 67 };
    auto draw = [&] (juce::int64 seed, NoteOrderCursor& cursor)
    {
        juce::Random random (seed);
        std::vector<int> notes;
        for (int i = 0; i < 200; ++i)
            notes.push_back (nextArpNote (cursor, chord, (int) Mode::random, 2, random).note);
        return notes;
    };

    NoteOrderCursor cursor;
    const auto first = draw (42, cursor);
    EXPECT_TRUE (cursor.isReset());
    EXPECT_EQ (draw (42, cursor), first);
    EXPECT_NE (draw (43, cursor), first);

    // Every one of the ten positions turns up, and nothing else does.
    const std::set<int> seen (first.begin(), first.end());
    EXPECT_EQ (seen, (std::set<int> { 60, 62, 64, 65, 67, 72, 74, 76, 77, 79 }));
}

TEST (NoteOrder, OnlyRandomDrawsFromTheSourceOncePerNote)
{
    // The render seeds one source per segment; a mode that drew from it, or a Random that drew
    // twice per note, would shift every later Random note of the segment.
    const std::vector<int> chord { 60, 62, 64, 65, 67 };
    const int b = 10;

    for (int mode = 0; mode < numNoteOrderModes; ++mode)
    {
        juce::Random source (99), reference (99);
        NoteOrderCursor cursor;

        for (int i = 0; i < 30; ++i)
        {
            const auto next = nextArpNote (cursor, chord, mode, 2, source);
            if (mode == (int) Mode::random)
            {
                const int p = reference.nextInt (b);
                EXPECT_EQ (next.note, chord[(size_t) (p % 5)] + 12 * (p / 5)) << "draw " << i;
            }
        }

        EXPECT_EQ (source.nextInt(), reference.nextInt()) << "mode " << mode;
    }
}

TEST (NoteOrder, BounceModesRepeatWithoutReturningToReset)
{
    // Up-Down and Down-Up turn onto the second position, so the reset state (first position,
    // starting direction) is only ever the start of the walk: their notes repeat every 2b - 2
    // steps, but the cursor never equals a reset one again. The loop-length search, which
    // waits for a reset cursor, therefore settles on one grid pass for them.
    for (auto mode : { Mode::upDown, Mode::downUp })
        for (int b : { 5, 6 })
        {
            const auto shape = shapeFor (b);
            NoteOrderCursor cursor;
            juce::Random random (1);
            std::vector<int> notes;
            bool everReset = false;

            for (int i = 0; i < 4096; ++i)
            {
                notes.push_back (nextArpNote (cursor, shape.chord, (int) mode, shape.octaves, random).note);
                everReset = everReset || cursor.isReset();
            }

            EXPECT_FALSE (everReset) << "mode " << (int) mode << " b " << b;
            for (size_t i = 0; i + (size_t) (2 * b - 2) < notes.size(); ++i)
                ASSERT_EQ (notes[i], notes[i + (size_t) (2 * b - 2)]) << "mode " << (int) mode << " b " << b << " step " << i;
        }
}

struct CycleCase { Mode mode; int b; int cycle; };

TEST (NoteOrder, CursorReturnsToResetAfterOneCycle)
{
    // The loop-length search relies on these: a mode's cursor is back in its reset state after
    // exactly one cycle, and not before.
    const CycleCase cases[] {
        { Mode::up, 5, 5 }, { Mode::down, 6, 6 }, { Mode::asPlayed, 6, 6 },
        { Mode::converge, 5, 5 }, { Mode::diverge, 6, 6 }, { Mode::thirds, 5, 5 }, { Mode::skip, 6, 6 },
        { Mode::spiral, 5, 5 }, { Mode::pedal, 5, 9 }, { Mode::pedal, 6, 11 }, { Mode::thumb, 5, 8 },
        { Mode::thumb, 6, 10 }, { Mode::addOne, 5, 15 }, { Mode::addOne, 6, 21 }, { Mode::doubleStep, 5, 10 },
        { Mode::stutter, 6, 18 }, { Mode::random, 5, 1 }, { Mode::upDown, 1, 2 }, { Mode::downUp, 1, 2 },
    };

    for (const auto& c : cases)
    {
        const auto shape = shapeFor (c.b);
        NoteOrderCursor cursor;
        juce::Random random (7);
        int steps = 0;
        do
        {
            nextArpNote (cursor, shape.chord, (int) c.mode, shape.octaves, random);
            ++steps;
        } while (! cursor.isReset() && steps < 1000);

        EXPECT_EQ (steps, c.cycle) << "mode " << (int) c.mode << " b " << c.b;
    }
}

TEST (NoteOrder, CursorCarriedIntoSmallerChord)
{
    const std::vector<int> five { 60, 62, 64, 65, 67 };
    const std::vector<int> three { 48, 52, 55 };
    juce::Random random (1);

    // Up: four steps into a five-note chord over two octaves leaves index 4 of octave 0.
    {
        NoteOrderCursor cursor;
        play (cursor, five, Mode::up, 2, 4);
        // Position 4 of a three-note chord is its second note an octave up; then the fields
        // wrap and the walk starts again from the bottom.
        EXPECT_EQ (play (cursor, three, Mode::up, 1, 4), (std::vector<int> { 64, 48, 52, 55 }));
    }

    // Up: eight steps leave index 3 of octave 1, position 6 in the three-note chord: its root
    // two octaves up, after which the octave wraps straight back into the one-octave range.
    {
        NoteOrderCursor cursor;
        play (cursor, five, Mode::up, 2, 8);
        EXPECT_EQ (play (cursor, three, Mode::up, 1, 4), (std::vector<int> { 72, 48, 52, 55 }));
    }

    // Up: an octave beyond the new range wraps on the very next step even though the index
    // has not wrapped yet, so only one position falls outside the range.
    {
        NoteOrderCursor cursor;
        play (cursor, five, Mode::up, 3, 11);
        EXPECT_EQ (play (cursor, three, Mode::up, 1, 4), (std::vector<int> { 76, 55, 48, 52 }));
    }

    // Down: position b - pos - 1 = -2 maps to chord index 1 without an octave shift
    // (sign-keeping remainder, truncated quotient).
    {
        NoteOrderCursor cursor;
        play (cursor, five, Mode::down, 1, 4);
        const auto first = nextArpNote (cursor, three, (int) Mode::down, 1, random);
        EXPECT_EQ (first.note, 52);
        EXPECT_EQ (first.chordIndex, 1);
        EXPECT_EQ (play (cursor, three, Mode::down, 1, 3), (std::vector<int> { 55, 52, 48 }));
    }

    // Up-Down: eight steps up leave position 8, which is 6 in the three-note chord (its root two
    // octaves up); the turn then pulls the walk back into the smaller range at once.
    {
        NoteOrderCursor cursor;
        play (cursor, five, Mode::upDown, 2, 8);
        EXPECT_EQ (play (cursor, three, Mode::upDown, 1, 5), (std::vector<int> { 72, 52, 48, 52, 55 }));
    }

    // Counter modes reduce the carried counter modulo the new size.
    {
        NoteOrderCursor cursor;
        play (cursor, five, Mode::converge, 2, 7);
        // Counter 7 is step 1 of the three-position cycle: the top note first.
        EXPECT_EQ (play (cursor, three, Mode::converge, 1, 4), (std::vector<int> { 55, 52, 48, 55 }));
    }
}
