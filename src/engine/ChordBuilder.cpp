#include "engine/ChordBuilder.h"
#include "engine/Scales.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstdlib>

namespace zintolo
{
    namespace
    {
        constexpr int minChordOctave = -2;
        constexpr int maxChordOctave = 2;

        // Auto voicing tries a pitch class in these octaves, lowest first, so that on equal
        // distance the lower placement wins.
        constexpr std::array<int, 6> autoVoicingOctaveBases { 24, 36, 48, 60, 72, 84 };

        int clampIndex (int value, int count) noexcept
        {
            return value < 0 ? 0 : (value >= count ? count - 1 : value);
        }

        int clampOctave (int octave) noexcept
        {
            return std::clamp (octave, minChordOctave, maxChordOctave);
        }

        int normaliseKeyRoot (int keyRoot) noexcept
        {
            return keyRoot < 0 ? noKey : std::min (keyRoot, 11);
        }

        int lowestHeldNote (NoteView held) noexcept
        {
            return clampNote (*std::min_element (held.begin(), held.end()));
        }

        void sortAscending (ChordNotes& notes) noexcept
        {
            std::sort (notes.begin(), notes.end());
        }

        void clampSortUnique (ChordNotes& notes) noexcept
        {
            for (int& n : notes)
                n = clampNote (n);
            sortAscending (notes);
            notes.count = (int) (std::unique (notes.begin(), notes.end()) - notes.begin());
        }

        void transposeAll (ChordNotes& notes, int semitones) noexcept
        {
            for (int& n : notes)
                n += semitones;
        }

        // The held notes as an ascending working list of distinct notes, clamped to 0..127.
        // Held notes are a set of keys: one reported twice is still one note, so it neither
        // counts towards the three notes a voicing needs nor takes the room of an added bass
        // note in the list.
        ChordNotes distinctHeldNotes (NoteView held) noexcept
        {
            ChordNotes copy;
            std::bitset<ChordNotes::capacity> present;
            for (int n : held)
                present.set ((std::size_t) clampNote (n));
            for (int n = 0; n < ChordNotes::capacity; ++n)
                if (present.test ((std::size_t) n))
                    copy.push (n);
            return copy;
        }

        int nearestToPrevious (int note, const ChordNotes& previous) noexcept
        {
            const int pitchClass = floorMod (note, 12);
            int best = note;
            int bestDistance = INT_MAX;

            for (int base : autoVoicingOctaveBases)
                for (int p : previous)
                {
                    const int distance = std::abs (base + pitchClass - p);
                    if (distance < bestDistance)
                    {
                        bestDistance = distance;
                        best = base + pitchClass;
                    }
                }
            return best;
        }

        // Voices a chord in place and keeps the Auto memory. Positions for "Open" are those of
        // the list as given; the other voicings work on the sorted list.
        void applyVoicing (ChordNotes& chord, int voicingIndex, ChordNotes& previousChord) noexcept
        {
            const auto voicing = (Voicing) clampIndex (voicingIndex, numVoicings);
            const int n = chord.size();

            if (n >= 3)
            {
                switch (voicing)
                {
                    case Voicing::close:
                        break;

                    case Voicing::open:
                        // Every other note up an octave, but never the top one, so the chord
                        // spreads without growing past its highest note's octave.
                        for (int i = 1; i < n - 1; i += 2)
                            chord[i] += 12;
                        break;

                    case Voicing::drop1:
                        sortAscending (chord);
                        chord[n - 1] -= 12;
                        break;

                    case Voicing::drop2:
                        sortAscending (chord);
                        chord[n - 2] -= 12;
                        break;

                    case Voicing::drop3:
                        sortAscending (chord);
                        chord[n - 3] -= 12;
                        break;

                    case Voicing::wide:
                        sortAscending (chord);
                        for (int i = 0; i < n; ++i)
                            chord[i] += 12 * i;
                        break;

                    case Voicing::autoVoice:
                        if (! previousChord.empty())
                            for (int& note : chord)
                                note = nearestToPrevious (note, previousChord);
                        break;
                }
            }

            sortAscending (chord);

            // Two-note chords are not revoiced, but they still lead the next Auto chord.
            if (voicing == Voicing::autoVoice && ! chord.empty())
                previousChord = chord;
        }

        // Degree frame of a chord built on a played note: the scale degree e of the note in the
        // scale on base d, and the octave shift s that puts the degree's note onto the played
        // note.
        struct ChordFrame
        {
            int degree = 0;
            int base = 0;
            int scale = 0;
            int shift = 0;
            int root = 0;

            // The tone k scale steps above the root, lifted by octaves until it is above the root.
            int toneAbove (int k) const noexcept
            {
                int t = degreeNote (degree + k, base, scale) + shift;
                while (t <= root)
                    t += 12;
                return t;
            }
        };

        ChordFrame frameFor (int lowest, int keyRoot, int scale) noexcept
        {
            ChordFrame f;
            f.scale = clampScaleIndex (scale);

            if (keyRoot == noKey)
            {
                // No key: every chord is built as in the major scale on the played note.
                f.degree = 0;
                f.base = floorMod (lowest, 12);
                f.scale = 0;
            }
            else
            {
                f.degree = degreeOf (lowest, keyRoot, f.scale);
                if (f.degree >= 0)
                {
                    f.base = keyRoot;
                }
                else
                {
                    // Outside the key: build on the played pitch with the scale's intervals.
                    f.degree = 0;
                    f.base = floorMod (lowest, 12);
                }
            }

            const int unshifted = degreeNote (f.degree, f.base, f.scale);
            f.shift = 12 * ((lowest - unshifted) / 12);
            f.root = unshifted + f.shift;
            return f;
        }

        ChordNotes chordFromLowestNote (int lowest, const ChordSettings& settings, int keyRoot, int scale,
                                        ChordNotes& previousChord) noexcept
        {
            const auto frame = frameFor (lowest, keyRoot, scale);
            const int R = frame.root;
            const int third = frame.toneAbove (2);
            const int fifth = frame.toneAbove (4);
            const int seventh = frame.toneAbove (6);
            const int ninth = frame.toneAbove (1) + 12;
            const int eleventh = frame.toneAbove (3) + 12;

            ChordNotes chord;
            switch ((ChordType) clampIndex (settings.chordType, numChordTypes))
            {
                case ChordType::off:      break;
                case ChordType::root:     chord = { R }; break;
                case ChordType::octave:   chord = { R, R + 12 }; break;
                case ChordType::power:    chord = { R, fifth }; break;
                case ChordType::triad:    chord = { R, third, fifth }; break;
                case ChordType::seventh:  chord = { R, third, fifth, seventh }; break;
                // Suspended tones are fixed intervals, not scale steps, so they stay a true
                // fourth and second in every scale.
                case ChordType::sus4:     chord = { R, R + 5, fifth }; break;
                case ChordType::sus2:     chord = { R, R + 2, fifth }; break;
                case ChordType::ninth:    chord = { R, third, fifth, seventh, ninth }; break;
                case ChordType::eleventh: chord = { R, third, fifth, seventh, ninth, eleventh }; break;
            }

            applyVoicing (chord, settings.voicing, previousChord);

            // The bass follows the unvoiced root and fifth, so voicing never moves it.
            switch ((BassMode) clampIndex (settings.bass, numBassModes))
            {
                case BassMode::none:       break;
                case BassMode::addBass:    chord.push (R - 12); break;
                case BassMode::twoBass:    chord.push (R - 24); chord.push (R - 12); break;
                case BassMode::fifthBelow: chord.push (fifth - 12); break;
                case BassMode::rootFifth:  chord.push (fifth - 12); chord.push (R - 12); break;
                case BassMode::pedal:
                    // The key's tonic an octave below the chord's octave; for a note outside
                    // the key this is the chord root an octave down.
                    if (keyRoot != noKey)
                        chord.push (60 + frame.base + frame.shift - 12);
                    break;
            }

            clampSortUnique (chord);
            return chord;
        }
    }

    ChordNotes voiceHeldNotes (NoteView held, int voicing, int bass, ChordNotes& previousChord) noexcept
    {
        if (held.empty())
            return {};

        auto chord = distinctHeldNotes (held);
        const int a = chord[0];

        applyVoicing (chord, voicing, previousChord);

        switch ((BassMode) clampIndex (bass, numBassModes))
        {
            case BassMode::none:       break;
            case BassMode::addBass:    chord.push (a - 12); break;
            case BassMode::twoBass:    chord.push (a - 24); chord.push (a - 12); break;
            case BassMode::fifthBelow: chord.push (a - 5); break;
            case BassMode::rootFifth:  chord.push (a - 5); chord.push (a - 12); break;
            case BassMode::pedal:      chord.push (a - 12); break;
        }

        clampSortUnique (chord);
        return chord;
    }

    ChordNotes buildChord (NoteView held, const ChordSettings& settings, int keyRoot, int scale,
                           ChordNotes& previousChord) noexcept
    {
        if (held.empty())
            return {};

        if (! settings.inputEnabled)
            return voiceHeldNotes (held, settings.voicing, settings.bass, previousChord);

        auto chord = chordFromLowestNote (lowestHeldNote (held), settings, normaliseKeyRoot (keyRoot),
                                          scale, previousChord);

        if (const int octave = clampOctave (settings.octave); octave != 0)
        {
            transposeAll (chord, 12 * octave);
            clampSortUnique (chord);
        }
        return chord;
    }

    ChordNotes chordRowNotes (NoteView held, const ChordSettings& settings, int keyRoot, int scale) noexcept
    {
        if (held.empty())
            return {};

        keyRoot = normaliseKeyRoot (keyRoot);
        scale = clampScaleIndex (scale);

        int c = lowestHeldNote (held);
        if (const int octave = clampOctave (settings.octave); settings.inputEnabled && octave != 0)
            c = clampNote (c + 12 * octave);

        int third = c + 4;
        int fifth = c + 7;

        if (keyRoot != noKey)
        {
            // A lowest note outside the key falls back to the key's tonic in its octave.
            const int f = std::max (degreeOf (c, keyRoot, scale), 0);
            const int g = degreeNote (f, keyRoot, scale);
            const int s = 12 * floorDiv (c - g, 12);
            c = g + s;
            third = degreeNote (f + 2, keyRoot, scale) + s;
            fifth = degreeNote (f + 4, keyRoot, scale) + s;
        }

        while (third <= c)
            third += 12;
        while (fifth <= third)
            fifth += 12;

        ChordNotes row;
        switch ((ChordRowType) clampIndex (settings.chordRowType, numChordRowTypes))
        {
            case ChordRowType::matchChordType:
            case ChordRowType::triad:           row = { c, third, fifth }; break;
            case ChordRowType::octave:          row = { c, c + 12 }; break;
            case ChordRowType::power:           row = { c, fifth }; break;
            case ChordRowType::triadBass:       row = { c - 12, c, third, fifth }; break;
            case ChordRowType::open:            row = { c, fifth, third + 12 }; break;
            case ChordRowType::openBass:        row = { c - 12, c, fifth, third + 12 }; break;
            case ChordRowType::firstInversion:  row = { third, fifth, c + 12 }; break;
            case ChordRowType::secondInversion: row = { fifth, c + 12, third + 12 }; break;
        }

        // A pitch the row already plays is dropped: the row's notes start together, and a
        // second note-on of the same key at the same moment only doubles the voice. Repeats
        // come from clamping at the ends of the range and from the pentatonic scales, where
        // the fifth is lifted to exactly the third's octave ("Open" and "2nd Inv").
        ChordNotes distinct;
        for (int n : row)
            if (! distinct.contains (clampNote (n)))
                distinct.push (clampNote (n));
        return distinct;
    }
}
