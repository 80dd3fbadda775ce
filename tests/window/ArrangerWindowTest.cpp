// The Arranger tab in a real window on the display, driven by mouse events handed to the
// window's peer, so JUCE's own event path (hit testing, disabled components, drag tracking,
// popup menus) runs as it does for a user's hand. Skipped without a display.
#include "state/ParameterAccess.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/arranger/ArrangerTab.h"

#include <gtest/gtest.h>

#include <memory>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

using namespace zintolo;

namespace
{
    bool haveDisplay()
    {
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    // A bare Xvfb has no window manager, so the window-manager atoms JUCE looks up (without
    // creating them) are missing, and the first window it opens fails with BadAtom; a real
    // desktop always has them. They are made here, on a connection kept open for the
    // program's life, so the server never resets them away. Runs before JUCE first talks to
    // the display.
    void provideWindowManagerAtoms()
    {
       #if JUCE_LINUX
        static const bool done = [] {
            auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY);
            if (x11 == nullptr)
                return false;
            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);
            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
            auto* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
            if (display == nullptr || internAtom == nullptr)
                return false;
            for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE" })
                internAtom (display, name, 0);
            using Sync = int (*) (void*, int);
            if (auto sync = reinterpret_cast<Sync> (dlsym (x11, "XSync")))
                sync (display, 0);
            return true;
        }();
        juce::ignoreUnused (done);
       #endif
    }

    class ArrangerWindowTest : public ::testing::Test
    {
    protected:
        std::unique_ptr<ZintoloAudioProcessor> processor;
        std::unique_ptr<ZintoloAudioProcessorEditor> editor;
        ArpRollView* roll = nullptr;
        juce::ComponentPeer* peer = nullptr;
        juce::TemporaryFile scratch;
        int drags = 0;
        juce::int64 time = juce::Time::currentTimeMillis();

        void SetUp() override
        {
            if (! haveDisplay())
                GTEST_SKIP() << "needs a display";
            provideWindowManagerAtoms();

            processor = std::make_unique<ZintoloAudioProcessor>();
            editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->setTopLeftPosition (0, 0);
            // With a title bar, as a host's window has; a bare window makes JUCE write a
            // decoration hint that Xvfb without a window manager refuses.
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            peer = editor->getPeer();
            ASSERT_NE (peer, nullptr);

            editor->getMainView().getTabs().setCurrentTabIndex (1);
            roll = &editor->getMainView().getArrangerTab().getRollView();
            ASSERT_TRUE (scratch.getFile().createDirectory());
            roll->exportTempRoot = scratch.getFile();
            roll->externalDrag = [this] (const juce::File&) { ++drags; };

            auto& store = processor->getSceneStore();
            store.resetMarkers();
            store.markers[0].actions = { MarkerAction {} };
            set (ids::arpArrangerEnabled, 1.0f);
            set (ids::arpLength, 3.0f);
            roll->tick();
            pump();
            store.feedbackQuietUntil = 0;
        }

        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            pump();
            editor.reset();
            processor.reset();
            scratch.getFile().deleteRecursively();
        }

        void set (const char* id, float value) { setParameter (processor->getValueTreeState(), id, value); }
        static void pump (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
        juce::String info() { return editor->getMainView().getInfoText(); }
        void quiet() { editor->getMainView().showInfo ("quiet", {}); }

        // A point of a component, in the peer's pixels (the editor opens scaled, so whole
        // pixels of the peer are fractional ones of the views).
        juce::Point<float> at (juce::Component& c, juce::Point<float> p) { return editor->getLocalPoint (&c, p); }

        void send (juce::Point<float> p, juce::ModifierKeys mods)
        {
            time += 20;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        }

        static juce::ModifierKeys button (bool right)
        {
            return right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        }

        void click (juce::Point<float> p, bool right = false)
        {
            send (p, {});
            send (p, button (right));
            send (p, {});
            pump();
        }

        void dragBy (juce::Point<float> from, juce::Point<float> by, bool right = false)
        {
            send (from, {});
            send (from, button (right));
            send (from + by * 0.5f, button (right));
            send (from + by, button (right));
            send (from + by, {});
            pump();
        }

        juce::Point<float> dragButtonCentre()
        {
            auto& b = roll->getDragButton();
            return at (b, b.getLocalBounds().getCentre().toFloat());
        }

        bool menuWasOpen()
        {
            const auto open = juce::PopupMenu::dismissAllActiveMenus();
            pump();
            return open;
        }
    };
}

TEST_F (ArrangerWindowTest, DragMidiIsDeadWhileTheArrangerIsOff)
{
    set (ids::arpArrangerEnabled, 0.0f);
    ASSERT_FALSE (roll->getDragButton().isEnabled());
    const auto centre = dragButtonCentre();

    quiet();
    click (centre);
    click (centre, true);
    EXPECT_FALSE (menuWasOpen());
    dragBy (centre, { 30.0f, 0.0f });
    dragBy (centre, { 30.0f, 0.0f }, true);
    EXPECT_EQ (drags, 0);
    EXPECT_EQ (info(), "quiet");

    // Switched back on, the same input works again, twice over.
    set (ids::arpArrangerEnabled, 1.0f);
    for (int round = 0; round < 2; ++round)
    {
        quiet();
        click (centre);
        EXPECT_TRUE (info().startsWith ("Drag MIDI to your DAW")) << info();
        click (centre, true);
        EXPECT_TRUE (menuWasOpen()) << "round " << round;
    }
}

TEST_F (ArrangerWindowTest, DragMidiExportsOnMovesPastFourPixelsWithEitherButton)
{
    const auto centre = dragButtonCentre();

    // The window opens at 95 %, so 4 pixels of the peer are 4.2 of the button: a drag,
    // though a distance rounded to whole pixels reads it as 4.
    const struct { juce::Point<float> by; bool right; int exports; } cases[] = {
        { { 4.0f, 0.0f }, false, 1 },
        { { -2.9f, 2.9f }, false, 1 },
        { { 0.0f, 3.6f }, false, 0 },
        { { 12.0f, 0.0f }, true, 1 },
        { { 12.0f, 6.0f }, true, 1 },
    };
    for (const auto& c : cases)
    {
        drags = 0;
        dragBy (centre, c.by, c.right);
        EXPECT_EQ (drags, c.exports) << c.by.toString() << (c.right ? " right" : " left");
        EXPECT_FALSE (menuWasOpen()) << "a drag opens no menu";
    }
}

TEST_F (ArrangerWindowTest, AFlagDraggedOntoTheStartMarkerLeavesBothClickable)
{
    auto& store = processor->getSceneStore();
    store.markers[1].enabled = true;
    store.markers[1].stepPos = 8;
    store.markers[1].actions = { MarkerAction {} };
    ++store.markerRevision;
    roll->tick();
    pump();

    const auto flagCentre = [this, &store] (int slot) {
        return at (*roll, roll->getGeometry().flagLayout (store.markers)[(size_t) slot].getCentre().toFloat());
    };
    const auto gridLeft = at (*roll, roll->getGeometry().grid.getTopLeft().toFloat());

    const auto from = flagCentre (1);
    dragBy (from, { gridLeft.x - 15.0f - from.x, 0.0f });
    ASSERT_EQ (store.markers[1].stepPos, 0);

    for (int round = 0; round < 2; ++round)
    {
        quiet();
        click (flagCentre (0));
        EXPECT_TRUE (info().startsWith ("Marker 1: locked at start")) << info();
        click (flagCentre (1));
        EXPECT_TRUE (info().startsWith ("Marker 2: Bar 1.1")) << info();
    }

    // Without the arranger the flags are gone, and clicks into the roll change nothing.
    set (ids::arpArrangerEnabled, 0.0f);
    quiet();
    click (flagCentre (1), true);
    click (at (*roll, roll->getGeometry().grid.getCentre().toFloat()));
    EXPECT_TRUE (store.markers[1].enabled);
    EXPECT_FALSE (store.markers[2].enabled);
    EXPECT_EQ (info(), "quiet");
}
