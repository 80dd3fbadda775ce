#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zintolo
{
    // Every font of the editor comes from here, so the code builds against JUCE 7 (Debian's
    // package) and JUCE 8, where fonts are described by FontOptions and the old constructors
    // are deprecated. Text falls back to the system's default sans-serif face.
    inline juce::Font editorFont (float height, int styleFlags = juce::Font::plain)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::Font (juce::FontOptions (height, styleFlags));
       #else
        return juce::Font (height, styleFlags);
       #endif
    }

    inline juce::Font boldEditorFont (float height)
    {
        return editorFont (height, juce::Font::bold);
    }

    // The width a line of text takes in a font, through the shaping API both versions share.
    inline float textWidth (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    // The text, or as much of its start as fits the width followed by an ellipsis.
    inline juce::String shortenedToWidth (const juce::Font& font, const juce::String& text, float width)
    {
        if (textWidth (font, text) <= width)
            return text;

        const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
        auto kept = text.length();
        while (kept > 0 && textWidth (font, text.substring (0, kept).trimEnd() + ellipsis) > width)
            --kept;
        return text.substring (0, kept).trimEnd() + ellipsis;
    }
}
