#include "Score.h"

#include <algorithm>
#include <cmath>

namespace zintolo::host
{
    namespace
    {
        constexpr double beatsPerBar = 4.0;

        bool isNumber (const juce::String& text)
        {
            return text.isNotEmpty() && text.containsOnly ("0123456789.-+")
                   && text.containsAnyOf ("0123456789");
        }

        bool isInteger (const juce::String& text)
        {
            auto digits = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;
            return digits.isNotEmpty() && digits.containsOnly ("0123456789");
        }

        juce::String parseIntInRange (const juce::String& text, int low, int high, const char* what, int& out)
        {
            if (! isInteger (text))
                return juce::String (what) + " must be a whole number, got '" + text + "'";

            const auto value = text.getLargeIntValue();

            if (value < low || value > high)
                return juce::String (what) + " must be " + juce::String (low) + " to " + juce::String (high)
                       + ", got " + text;

            out = (int) value;
            return {};
        }

        // Optional trailing integer: keeps `out` when the token is absent.
        juce::String parseOptionalInt (const juce::StringArray& tokens, int index, int low, int high,
                                       const char* what, int& out)
        {
            if (index >= tokens.size())
                return {};

            return parseIntInRange (tokens[index], low, high, what, out);
        }

        juce::String parseNoteList (const juce::String& text, std::vector<int>& notes)
        {
            for (auto& token : juce::StringArray::fromTokens (text, ",", {}))
            {
                const auto note = parseNoteName (token.trim());

                if (! note.has_value())
                    return "not a note: '" + token + "' (use 0-127 or a name like C4, F#3, Eb5)";

                notes.push_back (*note);
            }

            if (notes.empty())
                return "missing note";

            return {};
        }

        juce::String tooManyArguments (const juce::StringArray& tokens, int allowed)
        {
            if (tokens.size() > allowed)
                return "unexpected '" + tokens[allowed] + "'";

            return {};
        }

        // The event part of an "at" line: tokens[0] is the event word.
        juce::String parseEvent (const juce::StringArray& tokens, const juce::String& restAfterWord,
                                 ScoreEvent base, std::vector<ScoreEvent>& out)
        {
            const auto word = tokens[0].toLowerCase();
            const auto arg = [&tokens] (int i) { return tokens[i]; };
            juce::String error;

            if (word == "on" || word == "off" || word == "note")
            {
                if (tokens.size() < 2)
                    return word + " needs a note";

                std::vector<int> notes;
                if ((error = parseNoteList (arg (1), notes)).isNotEmpty())
                    return error;

                int next = 2;
                ScoreTime duration;

                if (word == "note")
                {
                    if (tokens.size() < 3)
                        return "note needs a duration, e.g. 'at 0 note C4 2'";

                    const auto parsed = parseTime (arg (2));
                    if (! parsed.has_value() || parsed->amount <= 0.0)
                        return "not a duration: '" + arg (2) + "'";

                    duration = *parsed;
                    next = 3;
                }

                int velocity = word == "off" ? 0 : 100;
                int channel = 1;

                if ((error = parseOptionalInt (tokens, next, 0, 127, "velocity", velocity)).isNotEmpty()
                    || (error = parseOptionalInt (tokens, next + 1, 1, 16, "channel", channel)).isNotEmpty()
                    || (error = tooManyArguments (tokens, next + 2)).isNotEmpty())
                    return error;

                for (auto note : notes)
                {
                    auto event = base;
                    event.kind = word == "off" ? ScoreEventKind::noteOff : ScoreEventKind::noteOn;
                    event.data1 = note;
                    event.data2 = velocity;
                    event.channel = channel;
                    out.push_back (event);

                    if (word == "note")
                    {
                        event.kind = ScoreEventKind::noteOff;
                        event.data2 = 0;
                        event.delay = duration;
                        out.push_back (event);
                    }
                }

                return {};
            }

            if (word == "cc" || word == "pb" || word == "pc" || word == "pressure")
            {
                auto event = base;
                int next = 2;

                if (word == "cc")
                {
                    event.kind = ScoreEventKind::controller;
                    if (tokens.size() < 3)
                        return "cc needs a controller number and a value";

                    if ((error = parseIntInRange (arg (1), 0, 127, "controller", event.data1)).isNotEmpty()
                        || (error = parseIntInRange (arg (2), 0, 127, "controller value", event.data2)).isNotEmpty())
                        return error;

                    next = 3;
                }
                else
                {
                    if (tokens.size() < 2)
                        return word + " needs a value";

                    event.kind = word == "pb" ? ScoreEventKind::pitchBend
                               : word == "pc" ? ScoreEventKind::programChange
                                              : ScoreEventKind::channelPressure;
                    const int high = word == "pb" ? 16383 : 127;

                    if ((error = parseIntInRange (arg (1), 0, high, "value", event.data1)).isNotEmpty())
                        return error;
                }

                if ((error = parseOptionalInt (tokens, next, 1, 16, "channel", event.channel)).isNotEmpty()
                    || (error = tooManyArguments (tokens, next + 1)).isNotEmpty())
                    return error;

                out.push_back (event);
                return {};
            }

            if (word == "set")
            {
                // "set ID VALUE": the value is the rest of the line, so texts like "+1 oct" work.
                const auto rest = restAfterWord.trim();
                const auto id = rest.upToFirstOccurrenceOf (" ", false, false).trim();
                const auto value = rest.fromFirstOccurrenceOf (" ", false, false).trim().unquoted();

                if (id.isEmpty() || value.isEmpty())
                    return "set needs a parameter ID and a value, e.g. 'at 4 set midichannel 2'";

                auto event = base;
                event.kind = ScoreEventKind::setParameter;
                event.parameterId = id;
                event.value = value;
                out.push_back (event);
                return {};
            }

            if (word == "transport")
            {
                const auto what = arg (1).toLowerCase();

                if (tokens.size() != 2 || (what != "start" && what != "stop"))
                    return "use 'transport start' or 'transport stop'";

                auto event = base;
                event.kind = what == "start" ? ScoreEventKind::transportStart : ScoreEventKind::transportStop;
                out.push_back (event);
                return {};
            }

            if (word == "locate")
            {
                const auto target = parseTime (arg (1));

                if (tokens.size() != 2 || ! target.has_value() || target->amount < 0.0)
                    return "locate needs a position, e.g. 'locate 0' or 'locate 2bars'";

                auto event = base;
                event.kind = ScoreEventKind::locate;
                event.target = *target;
                out.push_back (event);
                return {};
            }

            if (word == "settle")
            {
                auto event = base;
                event.kind = ScoreEventKind::settle;

                if (tokens.size() != 2)
                    return "settle needs milliseconds, e.g. 'settle 200'";

                if ((error = parseIntInRange (arg (1), 0, 60000, "settle time", event.settleMs)).isNotEmpty())
                    return error;

                out.push_back (event);
                return {};
            }

            return "unknown event '" + tokens[0] + "' (on, off, note, cc, pb, pc, pressure, set, transport, locate, settle)";
        }
    }

    std::optional<int> parseNoteName (const juce::String& textIn)
    {
        const auto text = textIn.trim();

        if (isInteger (text))
        {
            const auto value = text.getLargeIntValue();
            if (value >= 0 && value <= 127)
                return (int) value;
            return std::nullopt;
        }

        if (text.isEmpty())
            return std::nullopt;

        static constexpr int pitchClassOfLetter[] { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
        const auto letter = juce::CharacterFunctions::toUpperCase (text[0]);

        if (letter < 'A' || letter > 'G')
            return std::nullopt;

        int pitch = pitchClassOfLetter[letter - 'A'];
        int index = 1;

        for (; index < text.length(); ++index)
        {
            if (text[index] == '#')      ++pitch;
            else if (text[index] == 'b') --pitch;
            else break;
        }

        const auto octaveText = text.substring (index);

        if (! isInteger (octaveText))
            return std::nullopt;

        const auto note = (octaveText.getIntValue() + 1) * 12 + pitch;

        if (note < 0 || note > 127)
            return std::nullopt;

        return note;
    }

    std::optional<ScoreTime> parseTime (const juce::String& textIn)
    {
        const auto text = textIn.trim().toLowerCase();
        const auto numberEnd = text.indexOfAnyOf ("abcdefghijklmnopqrstuvwxyz");
        const auto number = numberEnd < 0 ? text : text.substring (0, numberEnd);
        const auto unit = numberEnd < 0 ? juce::String() : text.substring (numberEnd);

        if (! isNumber (number))
            return std::nullopt;

        ScoreTime time;
        time.amount = number.getDoubleValue();

        if (! std::isfinite (time.amount))
            return std::nullopt;

        if (unit.isEmpty() || unit == "b" || unit == "beat" || unit == "beats")  time.unit = ScoreTime::Unit::beats;
        else if (unit == "bar" || unit == "bars")                                 time.unit = ScoreTime::Unit::bars;
        else if (unit == "s" || unit == "sec")                                    time.unit = ScoreTime::Unit::seconds;
        else if (unit == "ms")                                                    time.unit = ScoreTime::Unit::milliseconds;
        else if (unit == "smp" || unit == "samples")                              time.unit = ScoreTime::Unit::samples;
        else return std::nullopt;

        return time;
    }

    std::int64_t toSamples (const ScoreTime& time, const TimingContext& timing)
    {
        const auto samplesPerBeat = timing.sampleRate * 60.0 / timing.bpm;

        double samples = 0.0;
        switch (time.unit)
        {
            case ScoreTime::Unit::beats:        samples = time.amount * samplesPerBeat; break;
            case ScoreTime::Unit::bars:         samples = time.amount * beatsPerBar * samplesPerBeat; break;
            case ScoreTime::Unit::seconds:      samples = time.amount * timing.sampleRate; break;
            case ScoreTime::Unit::milliseconds: samples = time.amount * timing.sampleRate / 1000.0; break;
            case ScoreTime::Unit::samples:      samples = time.amount; break;
        }

        return (std::int64_t) std::llround (samples);
    }

    juce::String parseScoreLine (const juce::String& lineIn, int lineNumber, Score& score)
    {
        const auto line = lineIn.upToFirstOccurrenceOf ("#", false, false).trim();

        if (line.isEmpty())
            return {};

        auto tokens = juce::StringArray::fromTokens (line, " \t", "\"");
        tokens.removeEmptyStrings();
        const auto keyword = tokens[0].toLowerCase();

        if (keyword == "bpm")
        {
            const auto bpm = tokens[1].getDoubleValue();
            if (tokens.size() != 2 || ! isNumber (tokens[1]) || bpm < 1.0 || bpm > 999.0)
                return "bpm needs a tempo from 1 to 999";

            score.bpm = bpm;
            return {};
        }

        if (keyword == "length")
        {
            const auto length = parseTime (tokens[1]);
            if (tokens.size() != 2 || ! length.has_value() || length->amount <= 0.0)
                return "length needs a time, e.g. 'length 4bars'";

            score.length = *length;
            return {};
        }

        if (keyword != "at")
            return "a line starts with 'at', 'bpm' or 'length', got '" + tokens[0] + "'";

        const auto time = parseTime (tokens[1]);
        if (! time.has_value() || time->amount < 0.0)
            return "not a time: '" + tokens[1] + "' (beats, or with bars/s/ms/smp)";

        if (tokens.size() < 3)
            return "missing event after the time";

        ScoreEvent base;
        base.time = *time;
        base.line = lineNumber;

        // Everything after the event word, with its spacing, for "set".
        const auto afterAt = line.fromFirstOccurrenceOf (tokens[1], false, false);
        const auto restAfterWord = afterAt.fromFirstOccurrenceOf (tokens[2], false, false);

        tokens.removeRange (0, 2);
        return parseEvent (tokens, restAfterWord, base, score.events);
    }

    juce::String parseScore (const juce::String& text, Score& score)
    {
        auto lines = juce::StringArray::fromLines (text);

        for (int i = 0; i < lines.size(); ++i)
        {
            const auto error = parseScoreLine (lines[i], i + 1, score);
            if (error.isNotEmpty())
                return "line " + juce::String (i + 1) + ": " + error;
        }

        return {};
    }

    std::vector<TimedEvent> resolveScore (const Score& score, const TimingContext& timing)
    {
        std::vector<TimedEvent> timed;
        timed.reserve (score.events.size());

        for (const auto& event : score.events)
        {
            TimedEvent t;
            t.sample = toSamples (event.time, timing) + toSamples (event.delay, timing);
            t.event = event;
            t.targetSample = toSamples (event.target, timing);
            timed.push_back (t);
        }

        std::stable_sort (timed.begin(), timed.end(),
                          [] (const TimedEvent& a, const TimedEvent& b) { return a.sample < b.sample; });
        return timed;
    }

    bool isMidiEvent (ScoreEventKind kind)
    {
        switch (kind)
        {
            case ScoreEventKind::noteOn:
            case ScoreEventKind::noteOff:
            case ScoreEventKind::controller:
            case ScoreEventKind::pitchBend:
            case ScoreEventKind::programChange:
            case ScoreEventKind::channelPressure:
                return true;

            case ScoreEventKind::setParameter:
            case ScoreEventKind::transportStart:
            case ScoreEventKind::transportStop:
            case ScoreEventKind::locate:
            case ScoreEventKind::settle:
                break;
        }

        return false;
    }

    juce::String scoreFormatHelp()
    {
        return R"(Score format (--score FILE, or single lines with --event 'LINE'); '#' starts a comment:
  bpm 120                        tempo of the play head (same as --bpm)
  length 4bars                   render length (same as --length)
  at TIME on NOTES [VEL] [CH]    note-on; NOTES is 60 or C4, or a list C4,Eb4,G4; VEL 100, CH 1
  at TIME off NOTES [VEL] [CH]   note-off
  at TIME note NOTES DUR [VEL] [CH]   note-on now and note-off DUR later
  at TIME cc NUM VALUE [CH]      controller
  at TIME pb VALUE [CH]          pitch bend, 0 to 16383 (8192 is centre)
  at TIME pc PROGRAM [CH]        program change
  at TIME pressure VALUE [CH]    channel pressure
  at TIME set ID VALUE           parameter change (value as for --set), e.g. 'at 4 set globaltranspose +1 oct'
  at TIME transport start|stop   play-head playing flag; the position holds while stopped
  at TIME locate POS             move the play-head position
  at TIME settle MS              extra wall-clock wait before the block at TIME
TIME/DUR/POS: beats (quarter notes, '2' or '2b'), '1bar'/'3bars', '1.5s', '250ms' or '48000smp'.
Times count on the render timeline from its first sample; middle C is C4 = 60.
set, transport, locate and settle start a new block exactly at their time.)";
    }
}
