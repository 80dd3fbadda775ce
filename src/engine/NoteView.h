#pragma once

#include <iterator>
#include <type_traits>

namespace zintolo
{
    // A read-only window onto a contiguous list of notes owned by someone else: a ChordNotes, a
    // std::vector<int>, a std::array or a juce::Array<int>. It
    // lets the engine functions accept whatever the caller keeps its held notes in without
    // copying or allocating. A view never outlives the call it is passed to.
    struct NoteView
    {
        const int* notes = nullptr;
        int count = 0;

        NoteView() = default;
        NoteView (const int* first, int numNotes) noexcept : notes (first), count (numNotes > 0 ? numNotes : 0) {}

        template <typename Container,
                  typename = std::enable_if_t<std::is_convertible_v<decltype (std::data (std::declval<const Container&>())), const int*>>>
        NoteView (const Container& c) noexcept : notes (std::data (c)), count ((int) std::size (c)) {}

        int size() const noexcept               { return count; }
        bool empty() const noexcept             { return count <= 0; }
        const int* begin() const noexcept       { return notes; }
        const int* end() const noexcept         { return notes + count; }
        int operator[] (int i) const noexcept   { return notes[i]; }
    };
}
