#include "editor/arranger/RollPalette.h"

#include "engine/Scales.h"

#include <array>

namespace zintolo
{
    namespace
    {
        struct Palette
        {
            std::array<juce::uint32, 7> octaveShades;
            juce::uint32 bass;
            juce::uint32 upperBass;
        };

        // Dark theme: light blues rising to white over the dark panel, warm bass colours.
        constexpr Palette darkPalette { { 0xff5a82d0, 0xff7496da, 0xff8eace4, 0xffa8c2ee, 0xffc0d6f6, 0xffd6e6fa, 0xffeaf4ff },
                                        0xffff9e5e, 0xffe0b890 };
        // Light theme: deep blues lightening upwards, still dark enough for the white panel.
        constexpr Palette lightPalette { { 0xff1a3068, 0xff22408a, 0xff2a4ea0, 0xff325cb2, 0xff3a68c0, 0xff4474c8, 0xff4e7ece },
                                         0xff000000, 0xff555555 };
    }

    juce::Colour rollNoteColour (const PatternNote& note, bool darkTheme)
    {
        const auto& palette = darkTheme ? darkPalette : lightPalette;
        if (note.bassIndex == 0)
            return juce::Colour (palette.bass);
        if (note.bassIndex > 0)
            return juce::Colour (palette.upperBass);

        return juce::Colour (palette.octaveShades[(size_t) juce::jlimit (0, 6, note.note / 12 - 3)]);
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
