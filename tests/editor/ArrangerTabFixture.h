#pragma once

#include "state/ParameterAccess.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/arranger/ArrangerTab.h"
#include "editor/arranger/MarkerRow.h"

#include <gtest/gtest.h>

namespace zintolo::testing
{
    // The real processor and editor with the Arranger tab shown, a clean marker table, an
    // info bar that takes every message at once, and a clock the test moves by hand.
    class ArrangerTabFixture : public ::testing::Test
    {
    protected:
        ZintoloAudioProcessor processor;
        std::unique_ptr<ZintoloAudioProcessorEditor> editor;
        ArrangerTab* tab = nullptr;
        ArpRollView* roll = nullptr;
        MarkerEditor* markerEditor = nullptr;
        SceneStore& store = processor.getSceneStore();
        juce::uint32 now = 10000;

        void SetUp() override
        {
            editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor.createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->getMainView().getTabs().setCurrentTabIndex (1);
            tab = &editor->getMainView().getArrangerTab();
            roll = &tab->getRollView();
            markerEditor = &tab->getMarkerEditor();
            roll->clock = [this] { return now; };
            setParam (ids::arpArrangerEnabled, 1.0f);

            store.resetMarkers();
            store.markers[0].actions = { MarkerAction {} };
            setBars (4);
            roll->tick();   // the first tick rebuilds from the marker table
            store.feedbackQuietUntil = 0;
        }

        void TearDown() override { editor.reset(); }

        void setParam (const char* id, float value)
        {
            setParameter (processor.getValueTreeState(), id, value);
        }

        void setBars (int bars) { setParam (ids::arpLength, (float) (bars - 1)); }

        void placeMarker (int slot, int step)
        {
            auto& m = store.markers[(size_t) slot];
            m.enabled = true;
            m.stepPos = step;
            m.actions = { MarkerAction {} };
        }

        // Rebuild the views from the table, as an edit elsewhere would.
        void markersEdited() { if (markerEditor->onChanged) markerEditor->onChanged(); }

        juce::String info() const { return editor->getMainView().getInfoText(); }
        bool infoStartsWith (const juce::String& text) const { return info().startsWith (text); }

        static juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<int> pos, juce::Point<int> down,
                                            bool rightButton = false, bool dragged = false)
        {
            const auto time = juce::Time::getCurrentTime();
            const juce::ModifierKeys mods (rightButton ? juce::ModifierKeys::rightButtonModifier
                                                       : juce::ModifierKeys::leftButtonModifier);
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos.toFloat(), mods,
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &c, &c, time, down.toFloat(), time, 1, dragged);
        }

        // The same at fractional positions, as a window scaled to a size between the design
        // sizes delivers them.
        static juce::MouseEvent mouseEventAtF (juce::Component& c, juce::Point<float> pos, juce::Point<float> down,
                                               bool rightButton = false, bool dragged = false)
        {
            const auto time = juce::Time::getCurrentTime();
            const juce::ModifierKeys mods (rightButton ? juce::ModifierKeys::rightButtonModifier
                                                       : juce::ModifierKeys::leftButtonModifier);
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &c, &c, time, down, time, 1, dragged);
        }

        // Pixel positions on the roll view for a column of the shown page.
        juce::Point<int> gridPoint (int column) const
        {
            const auto& g = roll->getGeometry();
            return { g.grid.getX() + (int) ((column + 0.5) * g.stepWidth()), g.grid.getCentreY() };
        }

        juce::Point<int> flagPoint (int column) const
        {
            const auto& g = roll->getGeometry();
            return { (int) std::round (g.grid.getX() + column * g.stepWidth()) + 4, g.lane.getCentreY() };
        }

        void click (juce::Point<int> p, bool right = false)
        {
            roll->mouseDown (mouseEvent (*roll, p, p, right));
            roll->mouseUp (mouseEvent (*roll, p, p, right));
        }

        void runMessageLoop (int ms = 30)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
        }
    };
}
