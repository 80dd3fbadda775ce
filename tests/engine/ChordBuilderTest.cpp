/*
 * Tests the chord builder's three entry points: buildChord stacks a chord on the lowest held note
 * from ChordSettings, key root and scale; voiceHeldNotes voices the held notes themselves when
 * input is off; chordRowNotes gives a chord row's notes. Case tables pair inputs with the exact
 * note list expected, in order. buildChord and voiceHeldNotes take a ChordNotes history that Auto
 * voicing reads and that the calls update, so tests that pass one history across calls depend on
 * their order. build() gives each call a fresh, empty history.
 */
#include <gtest/gtest.h>

#include "engine/ChordBuilder.h"
#include "engine/Scales.h"

#include <vector>

using namespace zintolo;

namespace
{
    // Key roots as pitch classes and scale indices, passed to the builder as plain ints.
    constexpr int C = 0, D = 2;
    constexpr int major = 0, minor = 1, locrian = 6, wholeTone = 10, pentaMajor = 11;

    std::vector<int> toVector (const ChordNotes& notes)
    {
        return { notes.begin(), notes.end() };
    }

    // Stores the enums as the ints ChordSettings holds; other fields keep their defaults.
    ChordSettings chord (ChordType type, Voicing voicing = Voicing::close, BassMode bass = BassMode::none, int octave = 0)
    {
        ChordSettings s;
        s.chordType = (int) type;
        s.voicing = (int) voicing;
        s.bass = (int) bass;
        s.octave = octave;
        return s;
    }

    // A fresh empty history each call, so Auto voicing falls back to Close, as the "Auto without
    // history is Close" case expects.
    std::vector<int> build (std::vector<int> held, const ChordSettings& settings, int keyRoot, int scale)
    {
        ChordNotes previous;
        return toVector (buildChord (held, settings, keyRoot, scale, previous));
    }

    struct BuildCase
    {
        const char* what;
        std::vector<int> held;
        ChordSettings settings;
        int keyRoot, scale;
        std::vector<int> expected;
    };
}

// The root is the lowest held note. In the key, tones are the scale's thirds from that note's
// degree (D in C minor gives 62 65 68). Outside it, the scale's intervals apply to the played
// pitch. With no key, Major is used on the played note.
TEST (ChordBuilder, BuildsChordsFromLowestHeldNote)
{
    // Worked voicings of 60 64 67 71: Wide adds 0, 12, 24 and 36 (60 76 91 107); Open lifts 64 to
    // 76; Drop 2 lowers 67 to 55 and Drop 3 lowers 64 to 52. Bass: Add is root - 12 (48), Two adds
    // 36 as well, and Fifth below on G is 74 - 12 = 62. Pedal takes C in the octave below: 64
    // gives 48, 38 gives 24. Clamping merges duplicates: 124 in 7th gives 124 127 131 134, and
    // everything above 127 collapses to one 127.
    const BuildCase cases[] {
        // Scale degrees and the chord frame.
        { "in-key note takes the key's thirds", { 62 }, chord (ChordType::triad), C, minor, { 62, 65, 68 } },
        { "no key forces Major on the played note", { 64 }, chord (ChordType::seventh), noKey, minor, { 64, 68, 71, 75 } },
        { "outside the key: scale intervals on the played pitch", { 61 }, chord (ChordType::triad), C, major, { 61, 65, 68 } },
        { "pentatonic filler octave merges third and fifth", { 67 }, chord (ChordType::triad), C, pentaMajor, { 67, 72 } },
        { "root follows the played octave", { 38 }, chord (ChordType::triad), C, major, { 38, 41, 45 } },
        { "tones wrap above the root", { 67 }, chord (ChordType::triad), C, major, { 67, 71, 74 } },
        { "lowest held note is the root", { 67, 60, 64 }, chord (ChordType::triad), C, major, { 60, 64, 67 } },

        // Every chord type on C in C major.
        { "Off", { 60 }, chord (ChordType::off), C, major, {} },
        { "Root", { 60 }, chord (ChordType::root), C, major, { 60 } },
        { "Octave", { 60 }, chord (ChordType::octave), C, major, { 60, 72 } },
        { "Power", { 60 }, chord (ChordType::power), C, major, { 60, 67 } },
        { "Triad", { 60 }, chord (ChordType::triad), C, major, { 60, 64, 67 } },
        { "7th", { 60 }, chord (ChordType::seventh), C, major, { 60, 64, 67, 71 } },
        { "9th", { 60 }, chord (ChordType::ninth), C, major, { 60, 64, 67, 71, 74 } },
        { "11th", { 60 }, chord (ChordType::eleventh), C, major, { 60, 64, 67, 71, 74, 77 } },
        { "Sus4 is a fixed fourth even in Locrian", { 60 }, chord (ChordType::sus4), C, locrian, { 60, 65, 66 } },
        { "Sus2 is a fixed second even in Whole Tone", { 60 }, chord (ChordType::sus2), C, wholeTone, { 60, 62, 68 } },
        { "9th on D minor", { 62 }, chord (ChordType::ninth), C, minor, { 62, 65, 68, 72, 75 } },

        // Voicings of C major 7th (and the top note rule of Open on an 11th).
        { "Open lifts every other inner note", { 60 }, chord (ChordType::seventh, Voicing::open), C, major, { 60, 67, 71, 76 } },
        { "Open never moves the top note", { 60 }, chord (ChordType::eleventh, Voicing::open), C, major, { 60, 67, 74, 76, 77, 83 } },
        { "Open triad", { 60 }, chord (ChordType::triad, Voicing::open), C, major, { 60, 67, 76 } },
        { "Drop 1", { 60 }, chord (ChordType::seventh, Voicing::drop1), C, major, { 59, 60, 64, 67 } },
        { "Drop 2", { 60 }, chord (ChordType::seventh, Voicing::drop2), C, major, { 55, 60, 64, 71 } },
        { "Drop 3", { 60 }, chord (ChordType::seventh, Voicing::drop3), C, major, { 52, 60, 67, 71 } },
        { "Wide", { 60 }, chord (ChordType::seventh, Voicing::wide), C, major, { 60, 76, 91, 107 } },
        { "Auto without history is Close", { 60 }, chord (ChordType::seventh, Voicing::autoVoice), C, major, { 60, 64, 67, 71 } },
        { "two notes are never voiced", { 60 }, chord (ChordType::power, Voicing::wide), C, major, { 60, 67 } },

        // Bass modes.
        { "Add bass", { 60 }, chord (ChordType::triad, Voicing::close, BassMode::addBass), C, major, { 48, 60, 64, 67 } },
        { "Two bass", { 60 }, chord (ChordType::triad, Voicing::close, BassMode::twoBass), C, major, { 36, 48, 60, 64, 67 } },
        { "Fifth below uses the chord's fifth", { 67 }, chord (ChordType::triad, Voicing::close, BassMode::fifthBelow), C, major, { 62, 67, 71, 74 } },
        { "Root+Fifth", { 60 }, chord (ChordType::triad, Voicing::close, BassMode::rootFifth), C, major, { 48, 55, 60, 64, 67 } },
        { "bass ignores the voicing", { 60 }, chord (ChordType::triad, Voicing::drop1, BassMode::rootFifth), C, major, { 48, 55, 60, 64 } },
        { "bass sounds with chord type Off", { 60 }, chord (ChordType::off, Voicing::close, BassMode::addBass), C, major, { 48 } },
        { "Pedal is the key's tonic, not the chord root", { 64 }, chord (ChordType::triad, Voicing::close, BassMode::pedal), C, major, { 48, 64, 67, 71 } },
        { "Pedal in the chord's octave", { 38 }, chord (ChordType::triad, Voicing::close, BassMode::pedal), C, major, { 24, 38, 41, 45 } },
        { "Pedal outside the key is root - 12", { 61 }, chord (ChordType::triad, Voicing::close, BassMode::pedal), C, major, { 49, 61, 65, 68 } },
        { "Pedal without a key adds nothing", { 64 }, chord (ChordType::triad, Voicing::close, BassMode::pedal), noKey, major, { 64, 68, 71 } },

        // Octave, clamping and duplicates.
        { "octave down", { 60 }, chord (ChordType::triad, Voicing::close, BassMode::none, -2), C, major, { 36, 40, 43 } },
        { "octave moves the bass too", { 60 }, chord (ChordType::triad, Voicing::close, BassMode::addBass, 1), C, major, { 60, 72, 76, 79 } },
        { "octave after voicing", { 60 }, chord (ChordType::seventh, Voicing::drop2, BassMode::none, -1), C, major, { 43, 48, 52, 59 } },
        { "octave clamps and merges at the top", { 120 }, chord (ChordType::triad, Voicing::close, BassMode::none, 2), C, major, { 127 } },
        { "bass clamps and merges at the bottom", { 5 }, chord (ChordType::triad, Voicing::close, BassMode::twoBass), noKey, major, { 0, 5, 9, 12 } },
        { "high chord tones clamp", { 124 }, chord (ChordType::seventh), C, major, { 124, 127 } },
        { "out-of-range settings are clamped", { 60 }, ChordSettings { 42, -1, 17, 9, true, 0 }, C, major, { 72, 84, 88, 91, 95, 98, 101 } },
        { "out-of-range key root and scale (B, Blues)", { 62 }, chord (ChordType::triad), 20, 50, { 62, 65, 69 } },
    };

    // The message names the failing case, since all cases share one loop.
    for (const auto& c : cases)
        EXPECT_EQ (build (c.held, c.settings, c.keyRoot, c.scale), c.expected) << c.what;
}

TEST (ChordBuilder, NothingHeldGivesNothing)
{
    // Every bass mode, with input on and off, must give nothing for no held notes, so no bass mode
    // adds a note of its own.
    for (int bass = 0; bass < numBassModes; ++bass)
        for (bool input : { true, false })
        {
            auto s = chord (ChordType::triad, Voicing::close, (BassMode) bass);
            s.inputEnabled = input;
            EXPECT_TRUE (build ({}, s, C, major).empty()) << "bass " << bass << " input " << input;
            EXPECT_TRUE (chordRowNotes (std::vector<int> {}, s, C, major).empty());
        }
}

TEST (ChordBuilder, AutoVoicingLeadsFromPreviousChord)
{
    // One history threads through all three calls, so each expectation depends on the chord before
    // it.
    ChordNotes previous;
    const auto autoTriad = chord (ChordType::triad, Voicing::autoVoice);

    // No history: Close, and it becomes the history.
    EXPECT_EQ (toVector (buildChord (std::vector<int> { 60 }, autoTriad, C, major, previous)), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (toVector (previous), (std::vector<int> { 60, 64, 67 }));

    // F major (65 69 72) becomes the inversion nearest C major: the C drops to 60.
    EXPECT_EQ (toVector (buildChord (std::vector<int> { 65 }, autoTriad, C, major, previous)), (std::vector<int> { 60, 65, 69 }));
    // F major 65 69 72 moves its 72 down an octave to 60, the inversion nearest 60 64 67, and that
    // becomes the new history.
    EXPECT_EQ (toVector (previous), (std::vector<int> { 60, 65, 69 }));

    // Played two octaves lower, the chord still lands next to the previous one.
    EXPECT_EQ (toVector (buildChord (std::vector<int> { 43 }, autoTriad, C, major, previous)), (std::vector<int> { 59, 62, 67 }));
}

TEST (ChordBuilder, AutoVoicingTieGoesToLowerOctave)
{
    // C is 6 semitones from F#66 both at 60 and at 72: the lower candidate wins, so the chord
    // played at 72 comes back in root position at 60 rather than as 64 67 72.
    ChordNotes previous { 66 };
    // A one-note history is enough for Auto to compare against.
    EXPECT_EQ (toVector (buildChord (std::vector<int> { 72 }, chord (ChordType::triad, Voicing::autoVoice), C, major, previous)),
               (std::vector<int> { 60, 64, 67 }));
}

TEST (ChordBuilder, AutoMemoryRules)
{
    // A two-note chord is not revoiced but still becomes the history.
    ChordNotes previous { 30, 31, 32 };
    EXPECT_EQ (toVector (buildChord (std::vector<int> { 60 }, chord (ChordType::power, Voicing::autoVoice), C, major, previous)),
               (std::vector<int> { 60, 67 }));
    EXPECT_EQ (toVector (previous), (std::vector<int> { 60, 67 }));

    // The history is the voiced chord without bass and octave.
    buildChord (std::vector<int> { 60 }, chord (ChordType::triad, Voicing::autoVoice, BassMode::twoBass, 1), C, major, previous);
    // The stored 60 64 67 lacks the two bass notes and the octave shift the returned chord
    // carries.
    EXPECT_EQ (toVector (previous), (std::vector<int> { 60, 64, 67 }));

    // An empty chord (type Off) leaves the history alone; other voicings never touch it.
    buildChord (std::vector<int> { 50 }, chord (ChordType::off, Voicing::autoVoice, BassMode::addBass), C, major, previous);
    buildChord (std::vector<int> { 50 }, chord (ChordType::triad, Voicing::wide), C, major, previous);
    // Neither the empty Off chord nor the Wide triad replaced the history.
    EXPECT_EQ (toVector (previous), (std::vector<int> { 60, 64, 67 }));
}

struct VoiceHeldCase
{
    const char* what;
    std::vector<int> held;
    Voicing voicing;
    BassMode bass;
    std::vector<int> expected;
};

// Held notes are clamped to 0..127, sorted and deduplicated, then voiced; chord type and key play
// no part. Fifth below is lowest - 5 (62 gives 57). Pedal is lowest - 12. With 2 and 5, both bass
// notes clamp to 0 and merge into one.
TEST (ChordBuilder, VoiceHeldNotesWhenInputDisabled)
{
    const VoiceHeldCase cases[] {
        { "sorted and deduplicated", { 67, 60, 64, 60 }, Voicing::close, BassMode::none, { 60, 64, 67 } },
        { "Open on the sorted notes", { 67, 64, 60 }, Voicing::open, BassMode::none, { 60, 67, 76 } },
        { "Wide", { 60, 64, 67 }, Voicing::wide, BassMode::none, { 60, 76, 91 } },
        { "Drop 2", { 60, 64, 67, 71 }, Voicing::drop2, BassMode::none, { 55, 60, 64, 71 } },
        { "two notes are not voiced", { 67, 60 }, Voicing::wide, BassMode::none, { 60, 67 } },
        { "Add bass from the lowest note", { 62, 65 }, Voicing::close, BassMode::addBass, { 50, 62, 65 } },
        { "Pedal is the lowest note - 12", { 62, 65 }, Voicing::close, BassMode::pedal, { 50, 62, 65 } },
        { "Two bass", { 62 }, Voicing::close, BassMode::twoBass, { 38, 50, 62 } },
        { "Fifth below is a fourth down", { 62 }, Voicing::close, BassMode::fifthBelow, { 57, 62 } },
        { "Root+Fifth", { 62 }, Voicing::close, BassMode::rootFifth, { 50, 57, 62 } },
        { "bass clamps and merges", { 2, 5 }, Voicing::close, BassMode::twoBass, { 0, 2, 5 } },
        { "held notes out of range are clamped", { -4, 130 }, Voicing::close, BassMode::none, { 0, 127 } },
        { "a key reported twice is one note, so two notes are not voiced", { 64, 60, 60 }, Voicing::wide, BassMode::none, { 60, 64 } },
    };

    for (const auto& c : cases)
    {
        ChordNotes previous;
        // A fresh history per case keeps Auto memory out of these voicings.
        EXPECT_EQ (toVector (voiceHeldNotes (c.held, (int) c.voicing, (int) c.bass, previous)), c.expected) << c.what;
    }
}

TEST (ChordBuilder, InputDisabledIgnoresChordTypeAndOctave)
{
    // Input off ignores chord type Eleventh and octave 2; only the voicing and Add bass apply: 60
    // 64 plus 60 - 12 = 48.
    auto s = chord (ChordType::eleventh, Voicing::close, BassMode::addBass, 2);
    s.inputEnabled = false;
    EXPECT_EQ (build ({ 64, 60 }, s, C, major), (std::vector<int> { 48, 60, 64 }));
}

TEST (ChordBuilder, VoiceHeldNotesKeepsAutoMemory)
{
    ChordNotes previous { 60, 64, 67 };
    // F A C at 41 45 48 is moved next to the history's 60 64 67, giving 60 65 69, which replaces
    // the history.
    EXPECT_EQ (toVector (voiceHeldNotes (std::vector<int> { 41, 45, 48 }, (int) Voicing::autoVoice, 0, previous)),
               (std::vector<int> { 60, 65, 69 }));
    EXPECT_EQ (toVector (previous), (std::vector<int> { 60, 65, 69 }));
}

TEST (ChordBuilder, ManyHeldNotesFitWithoutLoss)
{
    // More entries than a note list holds (the same keys reported again and again) still give
    // every distinct note.
    std::vector<int> held;
    // Three passes over every note make 384 entries but 128 distinct notes.
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int n = 0; n < 128; ++n)
            held.push_back (n);

    ChordNotes previous;
    const auto all = voiceHeldNotes (held, 0, (int) BassMode::addBass, previous);
    // Add bass of 0 is -12, which clamps to 0 and merges, so exactly 128 notes remain.
    ASSERT_EQ (all.size(), 128);
    EXPECT_EQ (all[0], 0);
    EXPECT_EQ (all[127], 127);

    // Repeats that fill the list to its capacity must not crowd out the bass note.
    std::vector<int> repeated (127, 60);
    repeated.push_back (64);
    EXPECT_EQ (toVector (voiceHeldNotes (repeated, 0, (int) BassMode::twoBass, previous)), (std::vector<int> { 36, 48, 60, 64 }));
}

struct RowCase
{
    const char* what;
    std::vector<int> held;
    ChordRowType type;
    int keyRoot, scale;
    std::vector<int> expected;
    // Defaults let most cases omit octave and input.
    int octave = 0;
    bool inputEnabled = true;
};

TEST (ChordBuilder, ChordRowShapes)
{
    // Row types set the shape and ignore chordType. Inversions raise the lower tones an octave
    // (1st Inv is 64 67 72; D major 62 66 69 in 2nd Inv is 69 74 78). In a key, the lowest note
    // picks the scale degree (D in C minor is 38 41 44); a note outside snaps down to the tonic
    // (61 to 60, 59 to 48). Octave shifts apply only with input on (Power 60 67 becomes 72 79).
    // Clamped tones merge: a triad on 125 gives 125 129 132, then 125 127.
    const RowCase cases[] {
        { "Match Chord Type is a triad", { 60 }, ChordRowType::matchChordType, C, major, { 60, 64, 67 } },
        { "Octave", { 60 }, ChordRowType::octave, C, major, { 60, 72 } },
        { "Power", { 60 }, ChordRowType::power, C, major, { 60, 67 } },
        { "Triad", { 60 }, ChordRowType::triad, C, major, { 60, 64, 67 } },
        { "Triad + Bass", { 60 }, ChordRowType::triadBass, C, major, { 48, 60, 64, 67 } },
        { "Open, in playing order", { 60 }, ChordRowType::open, C, major, { 60, 67, 76 } },
        { "Open + Bass", { 60 }, ChordRowType::openBass, C, major, { 48, 60, 67, 76 } },
        { "1st Inv", { 60 }, ChordRowType::firstInversion, C, major, { 64, 67, 72 } },
        { "2nd Inv", { 60 }, ChordRowType::secondInversion, C, major, { 67, 72, 76 } },

        { "scale thirds in the key", { 38, 50 }, ChordRowType::triad, C, minor, { 38, 41, 44 } },
        { "a note outside the key snaps to the tonic", { 61 }, ChordRowType::triad, C, major, { 60, 64, 67 } },
        { "the tonic is taken in the octave below", { 59 }, ChordRowType::triad, C, minor, { 48, 51, 55 } },
        { "no key: major triad on the note", { 62 }, ChordRowType::triad, noKey, minor, { 62, 66, 69 } },
        { "fifth is raised above the third", { 67 }, ChordRowType::triad, C, pentaMajor, { 67, 72, 84 } },
        { "D in D major", { 62 }, ChordRowType::secondInversion, D, major, { 69, 74, 78 } },
        { "octave applies with input enabled", { 60 }, ChordRowType::power, C, major, { 72, 79 }, 1, true },
        { "octave is ignored with input disabled", { 60 }, ChordRowType::power, C, major, { 60, 67 }, 1, false },
        { "bass clamped at the bottom", { 5 }, ChordRowType::triadBass, noKey, major, { 0, 5, 9, 12 } },

        // The row's notes start together, so a pitch sounds once; the playing order stays.
        { "clamped at the top, not sorted, played once", { 127 }, ChordRowType::octave, noKey, major, { 127 } },
        { "clamped together at the top", { 125 }, ChordRowType::triad, noKey, major, { 125, 127 } },
        { "bass clamped onto the root", { 0 }, ChordRowType::triadBass, noKey, major, { 0, 4, 7 } },
        { "pentatonic Open: fifth lifted onto the third's octave", { 67 }, ChordRowType::open, C, pentaMajor, { 67, 84 } },
        { "pentatonic 2nd Inv keeps its order", { 67 }, ChordRowType::secondInversion, C, pentaMajor, { 84, 79 } },
    };

    for (const auto& c : cases)
    {
        ChordSettings s;
        // Only the row type, octave and input flag change; every other setting stays at its
        // ChordSettings default.
        s.chordRowType = (int) c.type;
        s.octave = c.octave;
        s.inputEnabled = c.inputEnabled;
        EXPECT_EQ (toVector (chordRowNotes (c.held, s, c.keyRoot, c.scale)), c.expected) << c.what;
    }
}
