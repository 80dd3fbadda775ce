#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

// The host's score: what to play into the plug-in and when. A score is read from a small text
// format (one event per line) and from command-line shorthands; times are resolved to samples
// on the render timeline once the tempo and sample rate are known.
namespace zintolo::host
{
    // A point or length on the render timeline, as written by the user. Beats are quarter notes
    // at the score tempo; a bar is four beats.
    struct ScoreTime
    {
        enum class Unit { beats, bars, seconds, milliseconds, samples };

        double amount = 0.0;
        Unit unit = Unit::beats;
    };

    struct TimingContext
    {
        double sampleRate = 48000.0;
        double bpm = 120.0;
    };

    enum class ScoreEventKind
    {
        noteOn, noteOff, controller, pitchBend, programChange, channelPressure, // MIDI into the plug-in
        setParameter, transportStart, transportStop, locate, settle              // host actions
    };

    struct ScoreEvent
    {
        ScoreTime time;
        ScoreTime delay;          // added to `time`: the note-off of a "note" line
        ScoreEventKind kind = ScoreEventKind::noteOn;
        int channel = 1;         // 1 to 16
        int data1 = 0;           // note, controller, program, bend (0 to 16383) or pressure
        int data2 = 0;           // velocity or controller value
        juce::String parameterId; // setParameter
        juce::String value;       // setParameter: the value as written
        ScoreTime target;          // locate: new play-head position
        int settleMs = 0;         // settle: wall-clock wait before the block at this time
        int line = 0;             // source line, for messages
    };

    struct Score
    {
        std::vector<ScoreEvent> events;
        std::optional<double> bpm;       // "bpm" line
        std::optional<ScoreTime> length;  // "length" line
    };

    // A score event resolved to the render timeline.
    struct TimedEvent
    {
        std::int64_t sample = 0;
        ScoreEvent event;
        std::int64_t targetSample = 0; // locate only
    };

    // "60", "C4", "C#4", "Eb3", "B-1": middle C is C4 = 60. Empty when the text is not a note.
    std::optional<int> parseNoteName (const juce::String& text);

    // "2" or "2b" (beats), "1bar"/"3bars", "1.5s", "250ms", "48000smp". Empty when malformed.
    std::optional<ScoreTime> parseTime (const juce::String& text);

    std::int64_t toSamples (const ScoreTime& time, const TimingContext& timing);

    // Parses one score line into `score`. Blank lines and "#" comments are accepted and add
    // nothing. Returns an error message, empty on success.
    juce::String parseScoreLine (const juce::String& line, int lineNumber, Score& score);

    // Parses a whole score text; stops at the first error and returns it (with its line).
    juce::String parseScore (const juce::String& text, Score& score);

    // Resolves every event to samples, sorted by time; events at the same time keep their
    // written order.
    std::vector<TimedEvent> resolveScore (const Score& score, const TimingContext& timing);

    bool isMidiEvent (ScoreEventKind kind);

    // The help text describing the score format, shown by --help.
    juce::String scoreFormatHelp();
}
