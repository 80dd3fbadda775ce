#include "editor/arranger/RollPalette.h"

#include "engine/Scales.h"

#include <array>

namespace zintolo
{
    namespace
    {
        struct Shade { juce::uint8 r, g, b; };

        constexpr std::array<Shade, 7> darkShades { {
            { 72, 110, 188 }, { 98, 134, 206 }, { 124, 158, 220 }, { 150, 184, 234 },
            { 176, 206, 244 }, { 204, 226, 250 }, { 230, 242, 255 } } };
        constexpr std::array<Shade, 7> lightShades { {
            { 50, 90, 162 }, { 78, 120, 188 }, { 106, 148, 210 }, { 134, 176, 228 },
            { 160, 200, 240 }, { 184, 218, 246 }, { 206, 232, 250 } } };
    }

    juce::Colour rollNoteColour (const PatternNote& note, bool darkTheme)
    {
        if (note.bassIndex == 0)
            return juce::Colour (0, 0, 0);
        if (note.bassIndex > 0)
            return juce::Colour (85, 85, 85);

        const auto index = (size_t) juce::jlimit (0, 6, note.note / 12 - 3);
        const auto& s = darkTheme ? darkShades[index] : lightShades[index];
        return juce::Colour (s.r, s.g, s.b);
    }

    juce::String rollRowLabel (int semitonesAboveRoot, int root, int scale)
    {
        const auto degree = degreeOf (root + semitonesAboveRoot, root, scale);
        return degree < 0 ? juce::String() : juce::String (degree + 1);
    }

    int rollRowOf (int note, int root) noexcept
    {
        return ((note - root) % 12 + 12) % 12;
    }
}
