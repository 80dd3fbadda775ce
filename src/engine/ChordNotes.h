#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

namespace zintolo
{
    // A short list of MIDI notes held by value, so chords can be built, copied and kept on the
    // audio thread without touching the heap. The capacity is the number of distinct MIDI
    // notes: every list the chord builder returns is a set of distinct notes 0..127, so it can
    // never overflow. A push beyond the capacity is dropped (and reported by the return value).
    struct ChordNotes
    {
        static constexpr int capacity = 128;

        std::array<int, capacity> notes {};
        int count = 0;

        ChordNotes() = default;
        ChordNotes (std::initializer_list<int> list)
        {
            for (int n : list)
                push (n);
        }

        int size() const noexcept                 { return count; }
        bool empty() const noexcept               { return count == 0; }
        bool full() const noexcept                { return count >= capacity; }
        void clear() noexcept                     { count = 0; }

        const int* data() const noexcept          { return notes.data(); }
        int* data() noexcept                      { return notes.data(); }
        const int* begin() const noexcept         { return notes.data(); }
        const int* end() const noexcept           { return notes.data() + count; }
        int* begin() noexcept                     { return notes.data(); }
        int* end() noexcept                       { return notes.data() + count; }

        int operator[] (int i) const noexcept     { return notes[(std::size_t) i]; }
        int& operator[] (int i) noexcept          { return notes[(std::size_t) i]; }

        bool push (int note) noexcept
        {
            if (full())
                return false;

            notes[(std::size_t) count++] = note;
            return true;
        }

        bool contains (int note) const noexcept
        {
            for (int n : *this)
                if (n == note)
                    return true;
            return false;
        }

        // Equal when both hold the same notes in the same order; unused slots do not count.
        bool operator== (const ChordNotes& other) const noexcept
        {
            if (count != other.count)
                return false;
            for (int i = 0; i < count; ++i)
                if (notes[(std::size_t) i] != other.notes[(std::size_t) i])
                    return false;
            return true;
        }

        bool operator!= (const ChordNotes& other) const noexcept { return ! (*this == other); }
    };
}
