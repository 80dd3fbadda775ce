#include "editor/widgets/HistoryArrowButton.h"

namespace zintolo
{
    HistoryArrowButton::HistoryArrowButton (const juce::String& title, Direction d) : juce::Button (title), direction (d)
    {
        setTitle (title);
    }

    juce::Path HistoryArrowButton::arrowPath (juce::Rectangle<float> bounds, Direction d)
    {
        // Drawn for "back": a hook that comes down on the left with its head there.
        const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
        const auto box = bounds.withSizeKeepingCentre (side, side);
        const auto x = [&box] (float f) { return box.getX() + f * box.getWidth(); };
        const auto y = [&box] (float f) { return box.getY() + f * box.getHeight(); };

        juce::Path stroke;
        stroke.startNewSubPath (x (0.3f), y (0.42f));
        stroke.lineTo (x (0.62f), y (0.42f));
        stroke.quadraticTo (x (0.85f), y (0.42f), x (0.85f), y (0.62f));
        stroke.quadraticTo (x (0.85f), y (0.82f), x (0.62f), y (0.82f));
        stroke.lineTo (x (0.45f), y (0.82f));

        juce::Path arrow;
        juce::PathStrokeType (side * 0.09f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (arrow, stroke);
        arrow.addTriangle (x (0.12f), y (0.42f), x (0.34f), y (0.24f), x (0.34f), y (0.6f));

        if (d == Direction::forward)
            arrow.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, box.getCentreX(), box.getCentreY()));
        return arrow;
    }

    void HistoryArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        auto& lf = getLookAndFeel();
        lf.drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted, down);

        auto colour = findColour (juce::TextButton::textColourOffId);
        if (! isEnabled())
            colour = colour.withMultipliedAlpha (0.4f);
        g.setColour (colour);
        g.fillPath (arrowPath (getLocalBounds().toFloat().reduced (4.0f, 3.0f), direction));
    }
}
