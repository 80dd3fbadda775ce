#pragma once

#include "window/WindowHarness.h"

#include <functional>
#include <vector>

namespace zintolo::testing
{
    // How a sweep row works its control. Every control is worked twice: a control that answers
    // only the first time fails.
    enum class Gesture
    {
        click,        // each click must change the state
        toggle,       // the first click changes the state, the second puts it back
        drag,         // drag by dragBy, then back twice as far: each drag must change the state
        clickHighLow, // a click in the upper quarter, then one in the lower quarter
        pick          // open the drop-down and pick a row, twice
    };

    struct ControlCase
    {
        const char* name;
        Gesture gesture;
        std::function<juce::Component* ()> find;     // looked up afresh for every action
        std::function<juce::String()> state;         // what the control must change
        juce::Point<float> dragBy {};
        // Rows to pick, by round; empty picks a row the box offers that is not the current one.
        std::function<juce::String (int round)> pickText {};
        std::function<void()> prepare {};            // before each action
    };

    // A window test that works a table of controls through the peer and checks, after each
    // action, that the processor's state (or the view state the control owns) moved.
    class ControlSweep : public WindowHarness
    {
    protected:
        void sweep (const std::vector<ControlCase>& cases)
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                run (c);
                juce::PopupMenu::dismissAllActiveMenus();
                waitForNoMenu();
            }
        }

        // A row the box offers, not its current one; rows that open a dialog ("...", "Free" with
        // its rate) are left to the dialog tests.
        static juce::String otherItem (const juce::ComboBox& box, int round)
        {
            juce::StringArray candidates;
            for (int i = 0; i < box.getNumItems(); ++i)
            {
                const auto text = box.getItemText (i);
                if (box.isItemEnabled (box.getItemId (i)) && ! text.endsWith ("...") && ! text.startsWith ("Free")
                    && text != box.getText())
                    candidates.add (text);
            }
            if (candidates.isEmpty())
                return {};
            return round == 0 ? candidates[candidates.size() / 2] : candidates[0];
        }

    private:
        void run (const ControlCase& c)
        {
            juce::String original;
            for (int round = 0; round < 2; ++round)
            {
                const char* const time = round == 0 ? "first time" : "second time";
                auto* component = c.find();
                if (component == nullptr || ! component->isShowing())
                {
                    ADD_FAILURE() << c.name << " is not on screen (" << time << ")";
                    return;
                }
                if (c.prepare)
                    c.prepare();
                const auto before = c.state();
                if (round == 0)
                    original = before;

                juce::String picked;
                if (! act (c, *component, round, picked))
                    continue;

                const bool moved = pumpUntil ([&] { return c.state() != before; }, 3000);
                EXPECT_TRUE (moved) << c.name << ", " << time << ": nothing changed (still " << before << ")";

                if (c.gesture == Gesture::toggle && round == 1)
                {
                    EXPECT_EQ (c.state(), original) << c.name << ": the second click did not switch back";
                }

                if (c.gesture == Gesture::pick)
                {
                    if (auto* box = dynamic_cast<juce::ComboBox*> (c.find()))
                    {
                        EXPECT_EQ (box->getText(), picked) << c.name << ", " << time << ": the box shows another row";
                    }
                }
            }
        }

        bool act (const ControlCase& c, juce::Component& component, int round, juce::String& picked)
        {
            const auto bounds = component.getLocalBounds().toFloat();
            switch (c.gesture)
            {
                case Gesture::click:
                case Gesture::toggle:
                    click (component);
                    return true;

                case Gesture::drag:
                    drag (component, centreOf (component), round == 0 ? c.dragBy.x : -2.0f * c.dragBy.x,
                          round == 0 ? c.dragBy.y : -2.0f * c.dragBy.y);
                    return true;

                case Gesture::clickHighLow:
                    click (component, { bounds.getCentreX(), bounds.getY() + bounds.getHeight() * (round == 0 ? 0.2f : 0.8f) });
                    return true;

                case Gesture::pick:
                {
                    auto* box = dynamic_cast<juce::ComboBox*> (&component);
                    picked = c.pickText ? c.pickText (round) : (box != nullptr ? otherItem (*box, round) : juce::String());
                    if (picked.isEmpty())
                    {
                        ADD_FAILURE() << c.name << ": no row to pick";
                        return false;
                    }
                    const auto problem = pick (component, picked);
                    if (problem.isNotEmpty())
                    {
                        ADD_FAILURE() << c.name << ", " << (round == 0 ? "first" : "second") << " time: " << problem;
                        return false;
                    }
                    return true;
                }
            }
            return false;
        }
    };
}
