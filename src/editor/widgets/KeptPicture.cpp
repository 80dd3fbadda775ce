#include "editor/widgets/KeptPicture.h"

#include <cmath>

namespace zintolo
{
    void KeptPicture::paint (juce::Graphics& g)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto bounds = owner.getLocalBounds();
        if (bounds.isEmpty())
            return;

        // At a fractional scale the picture's pixels fall between the window's, and copying it
        // would resample (soften) every line of text; the owner then draws itself directly.
        if (std::abs (scale - std::round (scale)) > 1.0e-3f || scale < 0.5f)
        {
            releaseResources();
            owner.paintEntireComponent (g, true);
            return;
        }

        const auto width = juce::jmax (1, juce::roundToInt ((float) bounds.getWidth() * scale));
        const auto height = juce::jmax (1, juce::roundToInt ((float) bounds.getHeight() * scale));

        if (image.isNull() || image.getWidth() != width || image.getHeight() != height)
        {
            image = juce::Image (juce::Image::RGB, width, height, true);
            validArea.clear();
        }

        const auto toImage = juce::AffineTransform::scale ((float) width / (float) bounds.getWidth(),
                                                           (float) height / (float) bounds.getHeight());

        if (! validArea.containsRectangle (bounds))
        {
            juce::Graphics imageGraphics (image);
            auto& context = imageGraphics.getInternalContext();
            context.addTransform (toImage);
            for (const auto& r : validArea)
                context.excludeClipRectangle (r);

            if (! context.isClipEmpty())
                owner.paintEntireComponent (imageGraphics, true);
        }

        validArea = bounds;
        g.drawImageTransformed (image, toImage.inverted(), false);
    }

    bool KeptPicture::invalidateAll()
    {
        validArea.clear();
        return true;
    }

    bool KeptPicture::invalidate (const juce::Rectangle<int>& area)
    {
        validArea.subtract (area);
        return true;
    }

    void KeptPicture::releaseResources()
    {
        image = {};
        validArea.clear();
    }
}
