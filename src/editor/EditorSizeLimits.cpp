#include "editor/EditorSizeLimits.h"

#include <algorithm>

namespace zintolo
{
    EditorSizeLimits editorSizeLimits (int designWidth, int designHeight,
                                       juce::Rectangle<int> usableArea, juce::Point<int> frame) noexcept
    {
        EditorSizeLimits limits;
        limits.minWidth = (int) (designWidth * 0.75);
        limits.minHeight = (int) (designHeight * 0.75);
        limits.maxWidth = designWidth * 2;
        limits.maxHeight = designHeight * 2;

        if (usableArea.isEmpty() || designWidth <= 0 || designHeight <= 0)
            return limits;

        // Each side is held by the display directly or, through the aspect ratio, by the
        // other side; whole pixels, rounded down so the window never outgrows the display.
        const int roomWidth = usableArea.getWidth() - frame.x;
        const int roomHeight = usableArea.getHeight() - frame.y;
        const int maxWidth = std::min ({ limits.maxWidth, roomWidth, roomHeight * designWidth / designHeight });
        const int maxHeight = std::min ({ limits.maxHeight, roomHeight, roomWidth * designHeight / designWidth });

        limits.maxWidth = std::max (limits.minWidth, maxWidth);
        limits.maxHeight = std::max (limits.minHeight, maxHeight);
        return limits;
    }
}
