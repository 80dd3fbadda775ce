#include "engine/NoteOrder.h"
#include "engine/Scales.h"

#include <juce_core/juce_core.h>

#include <algorithm>

// Positions are counted over the chord repeated across the octave range: b = count x octaves.
// The cursor is not reset when the chord changes, so every rule below must tolerate fields left
// over from a larger chord: counter modes reduce modulo b, the walking modes may hand out one
// position beyond b before they wrap, and the note formula maps any position onto the chord.
namespace zintolo
{
    namespace
    {
        struct Walk
        {
            int count;   // chord notes
            int octaves; // octave range o
            int size;    // positions b = count x o
        };

        int walkPosition (const NoteOrderCursor& c, const Walk& w) noexcept
        {
            return w.count * c.octave + c.index;
        }

        // One step up. The octave wraps on its own check, so a cursor carried in with an octave
        // beyond the new range is back inside after a single out-of-range position.
        void stepUp (NoteOrderCursor& c, const Walk& w) noexcept
        {
            if (++c.index >= w.count)
            {
                c.index = 0;
                ++c.octave;
            }
            if (c.octave >= w.octaves)
                c.octave = 0;
        }

        void moveTo (NoteOrderCursor& c, const Walk& w, int next) noexcept
        {
            c.octave = std::clamp (next / w.count, 0, w.octaves - 1);
            c.index = next % w.count;
        }

        int secondPosition (const Walk& w) noexcept
        {
            return w.size > 1 ? 1 : 0;
        }

        int upDown (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int p = walkPosition (c, w);
            int next;

            // The turn skips the end point, so the top and bottom notes never repeat.
            if (c.rising)
            {
                next = p + 1;
                if (next >= w.size)
                {
                    c.rising = false;
                    next = std::max (w.size - 2, 0);
                }
            }
            else
            {
                next = p - 1;
                if (next < 0)
                {
                    c.rising = true;
                    next = secondPosition (w);
                }
            }

            moveTo (c, w, next);
            return p;
        }

        // Down-Up starts from the top: b-1, b-2, ..., 0, 1, ..., b-1, b-2, ... Its walk counts
        // the cursor position upward in both directions and mirrors it on the way down. Read
        // with a reset cursor's rising = true, that walk would start at the bottom and give
        // exactly the Up-Down sequence; so that a reset cursor starts this mode descending
        // (and all modes share one reset state), Down-Up reads the flag inverted: its
        // "ascending" is the cursor's rising == false.
        int downUp (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int pos = walkPosition (c, w);
            bool ascending = ! c.rising;
            int next = pos + 1;
            int p;

            if (ascending)
            {
                p = pos;
                if (next >= w.size)
                {
                    ascending = false;
                    next = secondPosition (w);
                }
            }
            else
            {
                p = w.size - pos - 1;
                if (next >= w.size)
                {
                    ascending = true;
                    next = secondPosition (w);
                }
            }

            c.rising = ! ascending;
            moveTo (c, w, next);
            return p;
        }

        // Modes that step through a fixed permutation of 0..b-1 by a counter modulo b.
        int advanceCounter (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int h = floorMod (c.counter, w.size);
            c.counter = (c.counter + 1) % w.size;
            return h;
        }

        int converge (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int h = advanceCounter (c, w);
            return h % 2 == 0 ? h / 2 : w.size - h / 2 - 1;
        }

        int diverge (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int h = advanceCounter (c, w);
            int p = w.size / 2;
            if (h != 0)
                p += (h % 2 == 1) ? (h + 1) / 2 : -(h / 2);

            if (p >= w.size)
                p %= w.size;
            else if (p < 0)
                p = (w.size + p % w.size) % w.size;
            return p;
        }

        int spiral (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int h = advanceCounter (c, w);
            int p = w.size / 2;
            if (h != 0)
            {
                const int m = (h + 1) / 2;
                p += (h % 2 == 1) ? m : -m;
            }
            return (w.size + p % w.size) % w.size;
        }

        int thirds (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int h = advanceCounter (c, w);
            const int half = (w.size + 1) / 2;
            int p = h < half ? 2 * h : 2 * (h - half) + 1;
            if (p >= w.size)
                p %= w.size;
            return p;
        }

        int skip (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int h = advanceCounter (c, w);

            // 3h mod b visits every position only when 3 and b share no factor; for multiples
            // of three the walk goes through the residue classes in turn instead.
            if (w.size % 3 != 0)
                return (3 * h) % w.size;

            const int third = w.size / 3;
            return h / third + 3 * (h % third);
        }

        // Lowest note between every other note; the cycle closes on an extra lowest note.
        int pedal (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int g = c.counter;
            int p = 0;
            if (g % 2 != 0)
            {
                p = (g / 2) % w.size + 1;
                if (p >= w.size)
                    p %= w.size;
            }

            if (++c.counter >= 2 * w.size - 1)
                c.counter = 0;
            return p;
        }

        // Like Pedal but strictly alternating: the cycle is one step shorter.
        int thumb (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int g = c.counter;
            int p = 0;
            if (g % 2 != 0)
            {
                p = g / 2 + 1;
                if (p >= w.size)
                    p = 1;
            }

            if (++c.counter >= 2 * w.size - 2)
                c.counter = 0;
            return p;
        }

        int addOne (NoteOrderCursor& c, const Walk& w) noexcept
        {
            const int p = c.counter;
            if (++c.counter > c.runLength)
            {
                c.counter = 0;
                if (++c.runLength >= w.size)
                    c.runLength = 0;
            }
            return p;
        }

        int repeatEach (NoteOrderCursor& c, const Walk& w, int times) noexcept
        {
            const int p = c.counter / times;
            if (++c.counter >= times * w.size)
                c.counter = 0;
            return p;
        }

        int nextPosition (NoteOrderCursor& c, const Walk& w, NoteOrderMode mode, juce::Random& random) noexcept
        {
            switch (mode)
            {
                case NoteOrderMode::up:
                // The chord is always ascending and carries no key-press order, so "As Played"
                // walks it exactly like Up.
                case NoteOrderMode::asPlayed:
                {
                    const int p = walkPosition (c, w);
                    stepUp (c, w);
                    return p;
                }
                case NoteOrderMode::down:
                {
                    const int p = w.size - walkPosition (c, w) - 1;
                    stepUp (c, w);
                    return p;
                }
                case NoteOrderMode::upDown:     return upDown (c, w);
                case NoteOrderMode::downUp:     return downUp (c, w);
                case NoteOrderMode::converge:   return converge (c, w);
                case NoteOrderMode::diverge:    return diverge (c, w);
                case NoteOrderMode::thirds:     return thirds (c, w);
                case NoteOrderMode::skip:       return skip (c, w);
                case NoteOrderMode::pedal:      return pedal (c, w);
                case NoteOrderMode::thumb:      return thumb (c, w);
                case NoteOrderMode::spiral:     return spiral (c, w);
                case NoteOrderMode::addOne:     return addOne (c, w);
                case NoteOrderMode::doubleStep: return repeatEach (c, w, 2);
                case NoteOrderMode::stutter:    return repeatEach (c, w, 3);
                case NoteOrderMode::random:     return random.nextInt (w.size);
            }
            return 0;
        }
    }

    ArpNote nextArpNote (NoteOrderCursor& cursor, NoteView chord, int mode, int octaves,
                         juce::Random& random) noexcept
    {
        const int count = chord.size();
        if (count <= 0 || octaves < 1)
            return {};

        const Walk walk { count, std::min (octaves, maxArpOctaves), count * std::min (octaves, maxArpOctaves) };
        const auto m = (NoteOrderMode) std::clamp (mode, 0, numNoteOrderModes - 1);
        const int p = nextPosition (cursor, walk, m, random);

        // A position outside 0..b-1 (a cursor carried from a larger chord) still maps onto a
        // chord note: the sign-keeping remainder picks the note, the truncated quotient the octave.
        const int chordIndex = (count + p % count) % count;
        const int octave = p / count;
        return { clampNote (chord[chordIndex] + 12 * octave), chordIndex };
    }
}
