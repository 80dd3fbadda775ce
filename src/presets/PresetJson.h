#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// JSON text of preset documents and library files: a parser that refuses input it cannot
// parse safely, and a writer with the number form the files use.
namespace zintolo
{
    // A library file holds about 13 KB per preset; this leaves room for thousands.
    inline constexpr std::size_t maxPresetLibraryBytes = 64 * 1024 * 1024;

    // Parses JSON text. Returns false (and leaves result void) for text that does not parse
    // or that the untrusted-text guard refuses (see UntrustedText.h).
    bool parsePresetJson (const juce::String& text, juce::var& result);

    // Multi-line JSON. Doubles are written with at most 15 decimal places and integral
    // doubles keep a ".0", so a stored 32-bit 0.4 reads "0.400000005960464" and 2 reads "2.0".
    // Object members keep their order.
    juce::String formatPresetJson (const juce::var& value);

    // The number form alone.
    juce::String formatJsonNumber (double value);
}
