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
}
