#pragma once

#include <array>

// Parameter IDs and choice lists. The IDs double as preset and host-state keys, so their
// spelling is part of the file formats; never rename one.
namespace zintolo::ids
{
    inline constexpr const char* arpMode             = "arpmode";
    inline constexpr const char* arpRate             = "arprate";
    inline constexpr const char* arpFreeHz           = "arpfreehz";
    inline constexpr const char* arpOctaves          = "arpoctaves";
    inline constexpr const char* arpGate             = "arpgate";
    inline constexpr const char* arpChordRowType     = "arpchordrowtype";
    inline constexpr const char* arpEnabled          = "arpenabled";
    inline constexpr const char* arpAddBass          = "arpaddbass";
    inline constexpr const char* arpChordType        = "arpchordtype";
    inline constexpr const char* arpVoicing          = "arpvoicing";
    inline constexpr const char* arpOctave           = "arpoctave";
    inline constexpr const char* arpInputEnabled     = "arpinputenabled";
    inline constexpr const char* root                = "root";
    inline constexpr const char* scale               = "scale";
    inline constexpr const char* arpSwing            = "arpswing";
    inline constexpr const char* arpSpice            = "arpspice";
    inline constexpr const char* arpRandomize        = "arprandomize";
    inline constexpr const char* arpMutate           = "arpmutate";
    inline constexpr const char* arpRandomizeScope   = "arprandomizescope";
    inline constexpr const char* arpGridLength       = "arpgridlength";
    inline constexpr const char* arpComplex          = "arpcomplex";
    inline constexpr const char* arpArrangerEnabled  = "arparrangerenabled";
    inline constexpr const char* arpLength           = "arplength";
    inline constexpr const char* autoplay            = "autoplay";
    inline constexpr const char* latch               = "latch";
    inline constexpr const char* velocityMode        = "velocitymode";
    inline constexpr const char* globalTranspose     = "globaltranspose";
    inline constexpr const char* arpCcLaneNumber     = "arpcclanenumber";
    inline constexpr const char* midiChannel         = "midichannel";
    inline constexpr const char* synthCutoff         = "synthcutoff";
    inline constexpr const char* synthCharacter      = "synthcharacter";
    inline constexpr const char* synthEnvAmt         = "synthenvamt";
    inline constexpr const char* synthAmpDecay       = "synthampdecay";
    inline constexpr const char* synthSpace          = "synthspace";
    inline constexpr const char* synthEnabled        = "synthenabled";
    inline constexpr const char* theme               = "theme";
    inline constexpr const char* arpSceneIndex       = "arpsceneindex";

    // Host order of all 37 parameters.
    inline constexpr std::array<const char*, 37> allInHostOrder {
        arpMode, arpRate, arpFreeHz, arpOctaves, arpGate, arpChordRowType, arpEnabled, arpAddBass,
        arpChordType, arpVoicing, arpOctave, arpInputEnabled, root, scale, arpSwing, arpSpice,
        arpRandomize, arpMutate, arpRandomizeScope, arpGridLength, arpComplex, arpArrangerEnabled,
        arpLength, autoplay, latch, velocityMode, globalTranspose, arpCcLaneNumber, midiChannel,
        synthCutoff, synthCharacter, synthEnvAmt, synthAmpDecay, synthSpace, synthEnabled, theme,
        arpSceneIndex
    };

    // The twelve parameters every scene mirrors, in scene-record field order.
    inline constexpr std::array<const char*, 12> perScene {
        arpInputEnabled, arpAddBass, arpChordType, arpVoicing, arpOctave, arpEnabled,
        arpMode, arpChordRowType, arpRate, arpFreeHz, arpOctaves, arpGate
    };

    // Parameters a preset carries in its "params" object, in document order.
    inline constexpr std::array<const char*, 15> inPresets {
        root, scale, velocityMode, globalTranspose, synthCutoff, synthCharacter, synthEnvAmt,
        synthAmpDecay, synthSpace, arpLength, arpGridLength, arpComplex, arpSwing,
        arpCcLaneNumber, arpArrangerEnabled
    };

    // Never taken from a preset's "params", even when present.
    inline constexpr std::array<const char*, 5> neverFromPresets {
        theme, autoplay, latch, arpSpice, arpSceneIndex
    };

    // The processor listens to these, in this order (plus "theme" in the standalone app).
    inline constexpr std::array<const char*, 22> listened {
        root, scale, velocityMode, globalTranspose, arpInputEnabled, arpVoicing, arpAddBass,
        arpChordType, arpOctave, arpEnabled, arpMode, arpRate, arpFreeHz, arpOctaves, arpGate,
        arpLength, arpChordRowType, arpGridLength, arpCcLaneNumber, arpArrangerEnabled,
        arpSwing, arpSceneIndex
    };
}

namespace zintolo::choices
{
    // Note orders.
    inline constexpr std::array<const char*, 16> modes {
        "Up", "Down", "Up-Down", "Down-Up", "Converge", "Diverge", "Thirds", "Skip",
        "Pedal", "Thumb", "Spiral", "Add One", "Double", "Stutter", "Random", "As Played"
    };

    // Rates. Index 14 ("Free") runs at "arpfreehz" steps per second.
    inline constexpr std::array<const char*, 15> rates {
        "1/32", "1/16T", "1/32.", "1/16", "1/8T", "1/16.", "1/8", "1/4T", "1/8.", "1/4",
        "1/4.", "1/2", "1/2.", "1/1", "Free"
    };
    inline constexpr int freeRateIndex = 14;

    // Step length of rates 0..13 in quarter notes. Triplets are stored rounded to three
    // decimals on purpose: timing and loop lengths depend on these exact values.
    inline constexpr std::array<double, 14> rateQuarterNotes {
        0.125, 0.167, 0.1875, 0.25, 0.333, 0.375, 0.5, 0.667, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0
    };

    // Chord row shapes.
    inline constexpr std::array<const char*, 9> chordRowTypes {
        "Match Chord Type", "Octave", "Power", "Triad", "Triad + Bass", "Open", "Open + Bass",
        "1st Inv", "2nd Inv"
    };

    // Bass modes.
    inline constexpr std::array<const char*, 6> bassModes {
        "None", "Add bass", "Two bass", "Fifth below", "Root+Fifth", "Pedal"
    };

    // Chord types.
    inline constexpr std::array<const char*, 10> chordTypes {
        "Off", "Root", "Octave", "Power", "Triad", "7th", "Sus4", "Sus2", "9th", "11th"
    };

    // Voicings.
    inline constexpr std::array<const char*, 7> voicings {
        "Close", "Open", "Drop 1", "Drop 2", "Drop 3", "Wide", "Auto"
    };

    // Key roots. Index 0 is no key lock; index n is pitch class n - 1.
    inline constexpr std::array<const char*, 13> roots {
        "Off", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
    };

    // Scales.
    inline constexpr std::array<const char*, 14> scales {
        "Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian",
        "Harm. Minor", "Mel. Minor", "Phryg. Dom.", "Whole Tone", "Penta Major",
        "Penta Minor", "Blues"
    };

    // Randomize scopes.
    inline constexpr std::array<const char*, 12> randomizeScopes {
        "Everything", "Step Grid", "+ Input and Arp", "+ Modulation", "+ Swing",
        "+ Root and Scale", "Step Grid Only", "Input only", "Arp only", "Modulation only",
        "Swing only", "Root and Scale only"
    };

    inline constexpr std::array<const char*, 2> velocityModes { "Input", "Fixed" };
    inline constexpr std::array<const char*, 5> globalTransposes { "+2 oct", "+1 oct", "0", "-1 oct", "-2 oct" };
    inline constexpr std::array<const char*, 2> themes { "Light", "Dark" };
}
