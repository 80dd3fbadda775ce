#include "window/WindowHarness.h"

// The window's size as the resize corner sets it, pressed and dragged through the peer.
namespace zintolo::testing
{
    namespace
    {
        class WindowSizeTest : public WindowHarness
        {
        protected:
            juce::Component* resizeCorner()
            {
                for (auto* child : editor->getChildren())
                    if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr && child->isVisible())
                        return child;
                return nullptr;
            }

            // Presses the corner and moves the pointer to a point on the screen in steps; the
            // points are the peer's, which stays put while the window grows.
            void dragCornerTo (juce::Point<int> screenTarget)
            {
                auto* corner = resizeCorner();
                ASSERT_NE (corner, nullptr);
                const auto start = editor->getLocalPoint (corner, corner->getLocalBounds().getCentre()).toFloat();
                const auto target = editor->getLocalPoint (nullptr, screenTarget).toFloat();
                ASSERT_TRUE (reaches (*corner, centreOf (*corner)));
                clockMs += 1000;
                mouseAt (*editor, start, {});
                mouseAt (*editor, start, juce::ModifierKeys::leftButtonModifier);
                for (int i = 1; i <= 16; ++i)
                {
                    mouseAt (*editor, start + (target - start) * ((float) i / 16.0f), juce::ModifierKeys::leftButtonModifier);
                    pump (2);
                }
                mouseAt (*editor, target, {});
                pump (20);
            }
        };

        TEST_F (WindowSizeTest, TheResizeCornerStaysOnTheDisplayWhereverTheWindowStands)
        {
            const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
            ASSERT_NE (display, nullptr);
            const auto usable = display->userArea;
            const auto openingSize = editor->getLocalBounds();

            // Near the top left, and low and right with a little room to grow, on any screen.
            const juce::Point<int> lowRight (juce::jmax (usable.getX(), usable.getRight() - openingSize.getWidth() - 100),
                                             juce::jmax (usable.getY(), usable.getBottom() - openingSize.getHeight() - 100));
            for (const auto topLeft : { juce::Point<int> (40, 40), lowRight })
            {
                editor->setBounds (openingSize.withPosition (topLeft));
                ASSERT_TRUE (pumpUntil ([&] { return editor->getScreenPosition() == topLeft; }));
                const auto before = editor->getBounds();

                // Pulled far past the display's corner: the window grows, but its corner stays
                // where the pointer can take hold of it again.
                dragCornerTo (usable.getBottomRight() + juce::Point<int> (300, 300));
                const auto grown = editor->getScreenBounds();
                EXPECT_GT (grown.getWidth(), before.getWidth()) << topLeft.toString();
                EXPECT_LE (grown.getBottom(), usable.getBottom()) << topLeft.toString();
                EXPECT_LE (grown.getRight(), usable.getRight()) << topLeft.toString();

                // And it can: the corner shrinks the window again.
                dragCornerTo (grown.getBottomRight() - juce::Point<int> (200, 200));
                EXPECT_LT (editor->getWidth(), grown.getWidth()) << topLeft.toString();
            }
        }
    }
}
