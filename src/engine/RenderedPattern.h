#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zintolo
{
    // One note of a rendered loop. Times are in 16th steps from the loop start.
    struct PatternNote
    {
        double start = 0.0;
        double playLength = 0.0;      // what playback and MIDI export use
        double displayLength = 0.0;   // what the roll view draws
        int note = 60;
        std::uint8_t velocity = 100;
        int bassIndex = -1;           // position among the added bass notes, -1 for every other note
        int step = 0;                 // floor (start)
        int markerSlot = -1;          // marker whose segment produced the note, -1 before the first
        int stepIndex = 0;            // number of distinct earlier start times
    };

    // One modulation-lane controller event; its position is always a whole 16th.
    struct PatternCc
    {
        double position = 0.0;
        int controller = 0;
        std::uint8_t value = 0;
        int step = 0;
    };

    inline constexpr int maxSegmentNotes = 32;

    // A stretch of the loop between two markers, kept so that the audio thread can look up the
    // chord, key root and swing under the play position.
    struct PatternSegment
    {
        int start = 0;
        int end = 0;
        int noteCount = 0;
        std::array<int, maxSegmentNotes> notes {};   // ascending, distinct, 0..127
        int root = -1;                               // key root in force, -1 for no key
        float swing = -1.0f;                         // swing override, -1 when none
    };

    // One complete loop, as published to the audio thread, the roll view and the MIDI export.
    struct RenderedPattern
    {
        std::vector<PatternNote> notes;         // sorted by start
        std::vector<PatternCc> controllers;     // sorted by position
        std::vector<PatternSegment> segments;   // in render order
        int length = 16;                        // loop length in 16th steps
        int stepCount = 0;                      // distinct note start times
        int version = 0;                        // publication counter value of this render

        // A pattern rendered on the audio thread must never allocate: its vectors are reserved
        // once, up front, and while fixedCapacity is set a full vector drops what no longer fits
        // instead of growing. Only patterns far beyond anything playable reach the limits.
        bool fixedCapacity = false;

        static constexpr std::size_t maxFixedNotes = 32768;
        static constexpr std::size_t maxFixedControllers = 4096;
        static constexpr std::size_t maxFixedSegments = 64;

        void reserveFixedCapacity()
        {
            notes.reserve (maxFixedNotes);
            controllers.reserve (maxFixedControllers);
            segments.reserve (maxFixedSegments);
            fixedCapacity = true;
        }

        template <typename Item>
        bool hasRoom (const std::vector<Item>& items) const noexcept
        {
            return ! fixedCapacity || items.size() < items.capacity();
        }
    };

    // The segment whose range holds the given loop step, scanning in stored order; null if none.
    inline const PatternSegment* segmentAt (const RenderedPattern& pattern, int step) noexcept
    {
        for (const auto& s : pattern.segments)
            if (s.start <= step && step < s.end)
                return &s;
        return nullptr;
    }
}
