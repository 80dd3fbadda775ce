#pragma once

#include "state/ParameterAccess.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/MainView.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/widgets/InlineDialog.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetTestRig.h"
#include "window/PeerInput.h"
#include "window/XErrorTolerance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace zintolo::testing
{
    // The processor and its editor opened as a real desktop window, driven only through the
    // window's peer: every click, drag and key press takes the path a user's input takes.
    // Waits pump the message loop until what they wait for is there, with a generous cap, so a
    // busy machine only makes the tests slower.
    class WindowHarness : public ::testing::Test
    {
    protected:
        static constexpr int waitCapMs = 8000;

        void SetUp() override
        {
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "needs a display (run under xvfb-run)";
            tolerateXErrorsLikeTheStandaloneApp();
            open (true);
        }

        void TearDown() override
        {
            close();
            currentTheme = &darkTheme;
        }

        //==============================================================================
        void open (bool standalone)
        {
            close();
            folder = juce::File::createTempFile ("zintolo-window-test");
            folder.createDirectory();
            scopedFolder = std::make_unique<ScopedUserDataFolder> (folder);

            if (standalone)
                juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
            processor = std::make_unique<ZintoloAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            processor->getSceneStore().feedbackQuietUntil.store (0);

            editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->setTopLeftPosition (40, 40);
            // The flags the standalone app's window has.
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
            editor->setVisible (true);
            editor->toFront (true);
            ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing() && editor->getPeer() != nullptr; }))
                << "the window never showed";
            // Keys only reach a window that has the keyboard focus, as on a desktop. The focus is
            // asked for once and then awaited: every request brings the window a focus event of
            // its own, and one arriving late would hand the keys back to the window itself, away
            // from a dialog's field the test has just opened.
            const auto focused = [this] { return editor->getPeer()->isFocused(); };
            if (! pumpUntil (focused, 1500))
            {
                editor->toFront (true);
                ASSERT_TRUE (pumpUntil (focused, 1500)) << "the window never got the keyboard focus";
            }
            pump (100);
        }

        void close()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
            if (editor != nullptr)
                pump (20);
            editor.reset();
            processor.reset();
            scopedFolder.reset();
            if (folder.isDirectory())
                folder.deleteRecursively();
        }

        // Runs the message loop for at least this long.
        static void pump (int milliseconds)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        }

        template <typename Condition>
        static bool pumpUntil (Condition condition, int capMs = waitCapMs)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) capMs;
            while (! condition() && juce::Time::getMillisecondCounter() < end)
                pump (5);
            return condition();
        }

        //==============================================================================
        MainView& view() { return editor->getMainView(); }
        ArpTab& arpTab() { return view().getArpTab(); }
        ArrangerTab& arrangerTab() { return view().getArrangerTab(); }
        SettingsTab& settingsTab() { return view().getSettingsTab(); }
        SceneStore& store() { return processor->getSceneStore(); }
        juce::AudioProcessorValueTreeState& parameters() { return processor->getValueTreeState(); }

        float param (const char* id) { return rawParameter (parameters(), id); }
        juce::String paramText (const char* id) { return juce::String (param (id), 4); }
        juce::String info() { return view().getInfoText(); }

        // Wipes the info bar, as its 3 s expiry would, so the next message can be told apart.
        void clearInfo() { view().expireInfo (std::numeric_limits<juce::int64>::max() / 2); }

        // Brings a tab to the front with a click on its tab button.
        void showTab (int index)
        {
            auto& bar = view().getTabs().getTabbedButtonBar();
            if (auto* button = bar.getTabButton (index))
                click (*button);
            pumpUntil ([&] { return view().getTabs().getCurrentTabIndex() == index; });
        }

        // The theme as the Settings tab switches it. TearDown goes back to the dark one the
        // other tests expect.
        void showTheme (bool dark)
        {
            setParameter (parameters(), ids::theme, dark ? 1.0f : 0.0f);
            currentTheme = dark ? &darkTheme : &lightTheme;
            editor->applyTheme();
            pump (30);
        }

        // The window as it looks now, open menus and dialogs inside it included, written as
        // NAME.png into the folder ZINTOLO_SCREENSHOT_DIR names (nothing without it).
        void saveScreenshot (const juce::String& name)
        {
            const auto dir = juce::SystemStats::getEnvironmentVariable ("ZINTOLO_SCREENSHOT_DIR", {});
            if (dir.isEmpty() || editor == nullptr)
                return;
            const juce::File folder (dir);
            folder.createDirectory();
            const auto file = folder.getChildFile (name + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;
            EXPECT_TRUE (out.openedOk() && png.writeImageToStream (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), out))
                << "could not write " << file.getFullPathName();
        }

        //==============================================================================
        // Mouse input at a point of a component (its centre by default).
        juce::Point<float> inPeer (juce::Component& c, juce::Point<float> local)
        {
            auto* peer = c.getPeer();
            return peer != nullptr ? peer->getComponent().getLocalPoint (&c, local) : local;
        }

        static juce::Point<float> centreOf (juce::Component& c) { return c.getLocalBounds().toFloat().getCentre(); }

        void mouseAt (juce::Component& c, juce::Point<float> local, juce::ModifierKeys buttons)
        {
            if (auto* peer = c.getPeer())
            {
                clockMs = juce::jmax (clockMs + 1, juce::Time::currentTimeMillis());
                peerinput::mouse (*peer, inPeer (c, local), buttons, clockMs);
            }
            else
            {
                ADD_FAILURE() << "\"" << c.getTitle() << c.getName() << "\" is not on screen";
            }
        }

        // Whether a press at this point reaches the component, or something on top of it (a
        // dialog, a menu, a scrolled-away viewport's edge) takes it.
        bool reaches (juce::Component& c, juce::Point<float> local)
        {
            auto* peer = c.getPeer();
            if (peer == nullptr)
                return false;
            auto* hit = peer->getComponent().getComponentAt (inPeer (c, local).roundToInt());
            return hit == &c || c.isParentOf (hit);
        }

        // A press and release, far enough in time from the last one not to count as a double click.
        void click (juce::Component& c, juce::Point<float> local, bool rightButton = false)
        {
            EXPECT_TRUE (reaches (c, local)) << "\"" << c.getTitle() << "\" is covered where it is clicked";
            const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
            clockMs += 1000;
            mouseAt (c, local, {});
            mouseAt (c, local, button);
            pump (5);
            mouseAt (c, local, {});
            pump (10);
        }

        void click (juce::Component& c) { click (c, centreOf (c)); }
        void rightClick (juce::Component& c) { click (c, centreOf (c), true); }

        // Press at a point, move in small steps by (dx, dy), release.
        void drag (juce::Component& c, juce::Point<float> from, float dx, float dy, int steps = 12)
        {
            EXPECT_TRUE (reaches (c, from)) << "\"" << c.getTitle() << "\" is covered where the drag starts";
            clockMs += 1000;
            mouseAt (c, from, {});
            mouseAt (c, from, juce::ModifierKeys::leftButtonModifier);
            for (int i = 1; i <= steps; ++i)
            {
                const auto f = (float) i / (float) steps;
                mouseAt (c, from + juce::Point<float> (dx * f, dy * f), juce::ModifierKeys::leftButtonModifier);
                pump (2);
            }
            mouseAt (c, from + juce::Point<float> (dx, dy), {});
            pump (10);
        }

        //==============================================================================
        // Keys go to whatever has the keyboard focus, as they do from the platform.
        void press (const juce::KeyPress& key)
        {
            if (auto* peer = editor->getPeer())
                peerinput::key (*peer, key);
            pump (5);
        }

        void type (const juce::String& text)
        {
            for (auto c : text)
                press (juce::KeyPress ((int) c, {}, c));
        }

        void pressReturn() { press (juce::KeyPress (juce::KeyPress::returnKey)); }
        void pressEscape() { press (juce::KeyPress (juce::KeyPress::escapeKey)); }

        //==============================================================================
        // Dialogs open on the editor, oldest first.
        std::vector<InlineDialog*> openDialogs() const
        {
            std::vector<InlineDialog*> dialogs;
            for (auto* child : editor->getChildren())
                if (auto* d = dynamic_cast<InlineDialog*> (child))
                    dialogs.push_back (d);
            return dialogs;
        }

        InlineDialog* topDialog() const
        {
            const auto dialogs = openDialogs();
            return dialogs.empty() ? nullptr : dialogs.back();
        }

        InlineDialog* waitForDialog (const juce::String& title)
        {
            pumpUntil ([&] { return topDialog() != nullptr && topDialog()->getTitle() == title; }, 3000);
            auto* d = topDialog();
            return d != nullptr && d->getTitle() == title ? d : nullptr;
        }

        bool waitForNoDialog() { return pumpUntil ([&] { return openDialogs().empty(); }, 3000); }

        //==============================================================================
        // Popup menus: the windows JUCE names "menu", whether they sit somewhere inside the
        // editor (the scaled view hosts them) or on the desktop as windows of their own.
        static void collectMenus (juce::Component& parent, std::vector<juce::Component*>& menus)
        {
            for (auto* child : parent.getChildren())
            {
                if (child->getName() == "menu")
                {
                    if (child->isVisible())
                        menus.push_back (child);
                }
                else
                {
                    collectMenus (*child, menus);
                }
            }
        }

        std::vector<juce::Component*> openMenus() const
        {
            std::vector<juce::Component*> menus;
            if (editor != nullptr)
                collectMenus (*editor, menus);

            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
                    menus.push_back (c);
            return menus;
        }

        juce::Component* waitForMenu (int capMs = 3000)
        {
            pumpUntil ([&] { return ! openMenus().empty(); }, capMs);
            const auto menus = openMenus();
            if (! menus.empty())
                menuOpenedAt = juce::Time::getMillisecondCounter();
            return menus.empty() ? nullptr : menus.back();
        }

        bool waitForNoMenu() { return pumpUntil ([&] { return openMenus().empty(); }, 3000); }

        static juce::String itemText (juce::Component& item)
        {
            if (auto* handler = item.getAccessibilityHandler())
                return handler->getTitle();
            return {};
        }

        // The menu's rows, top to bottom, as the user reads them.
        static std::vector<juce::Component*> menuItems (juce::Component& menu)
        {
            std::vector<juce::Component*> items;
            for (auto* child : menu.getChildren())
                if (itemText (*child).isNotEmpty())
                    items.push_back (child);
            return items;
        }

        static juce::Component* findItem (juce::Component& menu, const juce::String& text)
        {
            for (auto* item : menuItems (menu))
                if (itemText (*item) == text)
                    return item;
            return nullptr;
        }

        // A row is visible when the menu and its window show all of it, clear of the strips at
        // the top and bottom that scroll a long menu while the pointer rests on them. A strip is
        // there only while rows lie beyond it: scrolled to its end, a menu shows its last row in
        // full.
        static bool itemVisible (juce::Component& menu, juce::Component& item)
        {
            constexpr int scrollStrip = 26;
            bool rowsAbove = false, rowsBelow = false;
            for (auto* other : menuItems (menu))
            {
                rowsAbove = rowsAbove || other->getY() < 0;
                rowsBelow = rowsBelow || other->getBottom() > menu.getHeight();
            }
            auto shown = menu.getLocalBounds();
            if (rowsAbove)
                shown.removeFromTop (scrollStrip);
            if (rowsBelow)
                shown.removeFromBottom (scrollStrip);
            const auto* window = menu.getTopLevelComponent();   // a menu inside the editor is clipped by it
            return item.isVisible() && shown.contains (item.getBounds())
                && window->getScreenBounds().contains (item.getScreenBounds());
        }

        static int visibleItemCount (juce::Component& menu)
        {
            int n = 0;
            for (auto* item : menuItems (menu))
                n += itemVisible (menu, *item) ? 1 : 0;
            return n;
        }

        // Clicks a row of an open menu as a user would: the pointer moves onto it, presses and
        // lets go.
        bool clickMenuItem (juce::Component& menu, const juce::String& text)
        {
            auto* item = findItem (menu, text);
            if (item == nullptr || ! scrollMenuTo (menu, *item))
            {
                menuProblem = "it could not be scrolled into view";
                return false;
            }

            juce::Component::SafePointer<juce::Component> safeItem (item);
            auto* peer = item->getPeer();
            const auto at = inPeer (*item, centreOf (*item));
            const auto send = [&] (juce::ModifierKeys buttons)
            {
                if (juce::ComponentPeer::isValidPeer (peer))
                {
                    clockMs = juce::jmax (clockMs + 1, juce::Time::currentTimeMillis());
                    peerinput::mouse (*peer, at, buttons, clockMs);
                }
            };

            // The pointer travels onto the row: a menu opened with a row already selected takes
            // no notice of a pointer that appears without moving.
            clockMs += 1000;
            for (const float dx : { -12.0f, -6.0f, 0.0f })
            {
                if (! juce::ComponentPeer::isValidPeer (peer))
                    break;
                clockMs = juce::jmax (clockMs + 1, juce::Time::currentTimeMillis());
                peerinput::mouse (*peer, at.translated (dx, 0.0f), {}, clockMs);
                pump (20);
            }
            if (safeItem == nullptr)
            {
                menuProblem = "the menu closed when the pointer moved onto it";
                return false;
            }
            // JUCE takes a release only 250 ms after the menu opened, and on Linux its timer reads
            // the real buttons, which an injected press does not hold down: a press any earlier
            // is forgotten before its release counts. Wait, then press and let go.
            pumpUntil ([&] { return safeItem == nullptr || juce::Time::getMillisecondCounter() > menuOpenedAt + 320; }, 2000);
            send (juce::ModifierKeys::leftButtonModifier);
            send ({});
            if (! waitForNoMenu())
            {
                menuProblem = "the menu stayed open after the click";
                return false;
            }
            return true;
        }

        // Turns the mouse wheel over a long menu until the row shows.
        bool scrollMenuTo (juce::Component& menu, juce::Component& item)
        {
            for (int turn = 0; turn < 200 && ! itemVisible (menu, item); ++turn)
            {
                auto* peer = menu.getPeer();
                if (peer == nullptr)
                    return false;
                const auto down = item.getY() > menu.getHeight() / 2;
                clockMs = juce::jmax (clockMs + 1, juce::Time::currentTimeMillis());
                const auto at = inPeer (menu, centreOf (menu));
                juce::Desktop::setMousePosition (peer->localToGlobal (at).roundToInt());
                peerinput::wheel (*peer, at, down ? -0.1f : 0.1f, clockMs);
                pump (5);
            }
            return itemVisible (menu, item);
        }

        // Opens a drop-down with a click and picks a row. Returns what went wrong, or an empty
        // string.
        juce::String pick (juce::Component& box, const juce::String& text)
        {
            click (box);
            auto* menu = waitForMenu();
            if (menu == nullptr)
                return "its menu did not open";
            if (findItem (*menu, text) == nullptr)
            {
                juce::PopupMenu::dismissAllActiveMenus();
                waitForNoMenu();
                return "its menu has no \"" + text + "\"";
            }
            if (! clickMenuItem (*menu, text))
            {
                juce::PopupMenu::dismissAllActiveMenus();
                waitForNoMenu();
                return "\"" + text + "\" could not be clicked: " + menuProblem;
            }
            return {};
        }

        //==============================================================================
        juce::File folder;
        std::unique_ptr<ScopedUserDataFolder> scopedFolder;
        std::unique_ptr<ZintoloAudioProcessor> processor;
        std::unique_ptr<ZintoloAudioProcessorEditor> editor;
        juce::int64 clockMs = 0;
        juce::uint32 menuOpenedAt = 0;
        juce::String menuProblem;
    };
}
