#include "engine/Scales.h"

namespace zintolo
{
    int clampScaleIndex (int scale) noexcept
    {
        return scale < 0 ? 0 : (scale >= numScales ? numScales - 1 : scale);
    }

    const ScaleOffsets& scaleOffsets (int scale) noexcept
    {
        return scaleTable[(std::size_t) clampScaleIndex (scale)];
    }

    int toneCount (int scale) noexcept
    {
        const auto& offsets = scaleOffsets (scale);
        for (int i = 0; i < (int) offsets.size(); ++i)
            if (offsets[(std::size_t) i] > 11)
                return i;
        return (int) offsets.size();
    }

    int degreeNote (int degree, int base, int scale) noexcept
    {
        const auto& offsets = scaleOffsets (scale);
        return clampNote (base + 60 + 12 * floorDiv (degree, 7) + offsets[(std::size_t) floorMod (degree, 7)]);
    }

    int degreeOf (int note, int root, int scale) noexcept
    {
        const auto& offsets = scaleOffsets (scale);
        const int pitchClass = floorMod (note - root, 12);

        // Only the first seven entries are degrees; the filler 12s can never equal a pitch class.
        for (int i = 0; i < 7; ++i)
            if (offsets[(std::size_t) i] == pitchClass)
                return i;
        return -1;
    }

    int shiftByDegrees (int note, int root, int scale, int n) noexcept
    {
        const int tones = toneCount (scale);
        if (n == 0 || tones <= 0)
            return note;

        const auto& offsets = scaleOffsets (scale);
        const int fromRoot = note - root;
        const int r = floorMod (fromRoot, 12);

        // The scale tone at or below the note; what is left over is its chromatic inflection.
        int i = 0;
        for (int j = 0; j < tones; ++j)
            if (offsets[(std::size_t) j] <= r)
                i = j;
        const int remainder = r - offsets[(std::size_t) i];

        const int k = floorMod (i + n, tones);
        const int octaves = floorDiv (i + n, tones);

        return clampNote (root + 12 * floorDiv (fromRoot, 12) + offsets[(std::size_t) k] + 12 * octaves + remainder);
    }
}
