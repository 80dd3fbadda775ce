#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    // Keeps a component's last drawing in an opaque image and redraws only the regions marked
    // dirty since, at whole-number window scales; at fractional ones the component draws
    // itself directly. For a component that paints every one of its pixels but does not declare
    // itself opaque (declared opaque, its parent would skip the pixels it only partly covers at
    // a fractional scale): the picture is then a plain copy, without alpha blending.
    // Message thread only.
    class KeptPicture : public juce::CachedComponentImage
    {
    public:
        explicit KeptPicture (juce::Component& component) noexcept : owner (component) {}

        void paint (juce::Graphics&) override;
        bool invalidateAll() override;
        bool invalidate (const juce::Rectangle<int>& area) override;
        void releaseResources() override;

    private:
        juce::Component& owner;
        juce::Image image;
        juce::RectangleList<int> validArea;
    };
}
