#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The one gate for text that comes from outside: a host's saved state, preset files and the
// settings file. JUCE's parsers can hang on a processing instruction, recurse once per
// nesting level, read past the end of invalid UTF-8 and overflow on long numbers, so nothing
// reaches them that our own writers would not have produced.
namespace zintolo
{
    enum class UntrustedFormat { xml, json };

    // Far above any file we write, low enough that parsing it stays quick.
    inline constexpr std::size_t maxUntrustedTextBytes = 16 * 1024 * 1024;

    // Deeper than any of our documents; JUCE's parsers recurse per level.
    inline constexpr int maxUntrustedNesting = 64;

    // Checks raw bytes: valid UTF-8 without NUL bytes, at most maxBytes long, and only the
    // constructs our writers produce.
    // XML: an optional declaration at the very start, one root element, elements with
    // double-quoted attributes, text and the standard and numeric character references; no
    // processing instructions, DOCTYPE, comments or CDATA.
    // JSON: double-quoted strings with the standard escapes, numbers, true, false and null.
    // Both: numbers no longer than a double's text needs, nesting at most maxUntrustedNesting.
    juce::Result checkUntrustedText (const void* data, std::size_t size, UntrustedFormat format,
                                     std::size_t maxBytes = maxUntrustedTextBytes);

    // The same check; on success the bytes become the text, otherwise text is left empty.
    juce::Result decodeUntrustedText (const void* data, std::size_t size, UntrustedFormat format,
                                      juce::String& text, std::size_t maxBytes = maxUntrustedTextBytes);

    // Reads a whole file as bytes and decodes it like decodeUntrustedText. A file larger than
    // maxBytes is refused without being read.
    juce::Result readUntrustedFile (const juce::File& file, UntrustedFormat format, juce::String& text,
                                    std::size_t maxBytes = maxUntrustedTextBytes);
}
