#include "EditorFixture.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/HelpText.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/settings/SettingsTab.h"
#include "editor/widgets/StepperControl.h"
#include "model/FloatCompare.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace zintolo
{
    // The one way into the tab's ready flag: a click can only arrive before it is set in a test.
    struct SettingsTabProbe
    {
        static void setReady (SettingsTab& tab, bool ready) { tab.ready = ready; }
    };
}

using namespace zintolo;

namespace
{
    constexpr int settingsTabIndex = 2;

    void pumpMessages()
    {
        zintolo::testing::pumpMessages (30);
    }

    // The window with the Settings tab in front; a plug-in unless a test reopens it standalone.
    class SettingsTabTest : public zintolo::testing::EditorTest
    {
    protected:
        void open (bool standalone)
        {
            EditorTest::open (standalone);
            view().getTabs().setCurrentTabIndex (settingsTabIndex);
        }

        void SetUp() override { open (false); }

        SettingsTab& tab() { return view().getSettingsTab(); }
        juce::String info() { return view().getInfoText(); }
        juce::AudioProcessorValueTreeState& state() { return processor->getValueTreeState(); }

        template <typename ComponentType>
        ComponentType& control (const char* id)
        {
            auto* found = dynamic_cast<ComponentType*> (tab().findChildWithID (id));
            if (found == nullptr)
                throw std::runtime_error (std::string ("no control ") + id);
            return *found;
        }

        juce::Label* caption (const juce::String& text)
        {
            for (auto* child : tab().getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
                    return label;
            return nullptr;
        }

        void click (const char* id)
        {
            control<juce::Button> (id).triggerClick();
            pumpMessages();
        }

        void choose (const char* id, const juce::String& itemText)
        {
            auto& box = control<juce::ComboBox> (id);
            for (int i = 0; i < box.getNumItems(); ++i)
                if (box.getItemText (i) == itemText)
                    box.setSelectedItemIndex (i, juce::sendNotificationSync);
        }

        void turn (const char* id, double value)
        {
            control<juce::Slider> (id).setValue (value, juce::sendNotificationSync);
        }
    };
}

TEST_F (SettingsTabTest, EveryControlAnswersInTheInfoBarAndMovesItsParameter)
{

    struct Case
    {
        const char* what;
        std::function<void()> act;
        const char* message;
        const char* helpKey;
        std::function<bool()> done;
    };

    const auto raw = [this] (const char* id) { return rawParameter (state(), id); };

    const std::vector<Case> cases {
        { "theme",          [this] { click (ids::theme); },                  "Theme: Light",           "theme",
          [&] { return exactlyEqual (raw (ids::theme), 0.0f); } },
        { "midi channel",   [this] { choose (ids::midiChannel, "3"); },      "MIDI Channel: 3",        "midichannel",
          [&] { return exactlyEqual (raw (ids::midiChannel), 3.0f); } },
        { "midi off",       [this] { choose (ids::midiChannel, "Off"); },    "MIDI Channel: Off",      "midichannel",
          [&] { return exactlyEqual (raw (ids::midiChannel), 0.0f); } },
        { "autoplay",       [this] { click (ids::autoplay); },               "Autoplay: On",           "autoplay",
          [&] { return raw (ids::autoplay) > 0.5f; } },
        { "autoplay again", [this] { click (ids::autoplay); },               "Autoplay: Off",          "autoplay",
          [&] { return raw (ids::autoplay) < 0.5f; } },
        { "latch",          [this] { click (ids::latch); },                  "Latch: On",              "latch",
          [&] { return raw (ids::latch) > 0.5f; } },
        { "panic",          [this] { click ("panic"); },                     "Panic",                  "action.panic",
          [&] { return processor->panicRequested.load(); } },
        { "velocity",       [this] { choose (ids::velocityMode, "Fixed 100"); }, "Velocity: Fixed",        "velocitymode",
          [&] { return exactlyEqual (raw (ids::velocityMode), 1.0f); } },
        { "transpose",      [this] { choose (ids::globalTranspose, "-1 oct"); }, "Transpose: -1 oct",  "globaltranspose",
          [&] { return exactlyEqual (raw (ids::globalTranspose), 3.0f); } },
        { "expanded",       [this] { click (ids::arpComplex); },             "Expanded: On",           "arpcomplex",
          [&] { return raw (ids::arpComplex) > 0.5f; } },
        { "synth",          [this] { click (ids::synthEnabled); },           "Audition Synth: On",     "synthenabled",
          [&] { return raw (ids::synthEnabled) > 0.5f; } },
        { "character",      [this] { turn (ids::synthCharacter, 0.55); },    "Character: 55%",         "synthcharacter",
          [&] { return std::abs (raw (ids::synthCharacter) - 0.55f) < 1.0e-4f; } },
        { "cutoff",         [this] { turn (ids::synthCutoff, 2500.0); },     "Cutoff: 2500 Hz",        "synthcutoff",
          [&] { return exactlyEqual (raw (ids::synthCutoff), 2500.0f); } },
        { "env amt",        [this] { turn (ids::synthEnvAmt, 0.07); },       "Env Amt: 7%",            "synthenvamt",
          [&] { return std::abs (raw (ids::synthEnvAmt) - 0.07f) < 1.0e-4f; } },
        { "decay",          [this] { turn (ids::synthAmpDecay, 1.25); },     "Decay: 1.250 s",         "synthampdecay",
          [&] { return std::abs (raw (ids::synthAmpDecay) - 1.25f) < 1.0e-4f; } },
        { "space",          [this] { turn (ids::synthSpace, 1.0); },         "Space: 100%",            "synthspace",
          [&] { return exactlyEqual (raw (ids::synthSpace), 1.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.act();
        EXPECT_EQ (info(), infoWithHelp (c.message, c.helpKey));
        EXPECT_TRUE (helpText (c.helpKey).isNotEmpty());
        EXPECT_TRUE (c.done());
    }
}

TEST_F (SettingsTabTest, BuildingTheTabPostsNothingAndPanicWorksBeforeItIsReady)
{
    EXPECT_EQ (info(), MainView::welcomeMessage);   // every attachment's first update stayed quiet

    SettingsTabProbe::setReady (tab(), false);
    click ("panic");
    EXPECT_TRUE (processor->panicRequested.load());
    EXPECT_EQ (info(), MainView::welcomeMessage);

    click (ids::latch);
    EXPECT_TRUE (readBool (state(), ids::latch));   // the binding works regardless
    EXPECT_EQ (info(), MainView::welcomeMessage);

    SettingsTabProbe::setReady (tab(), true);
    processor->panicRequested.store (false);
    click ("panic");
    EXPECT_TRUE (processor->panicRequested.load());
    EXPECT_EQ (info(), infoWithHelp ("Panic", "action.panic"));
}

TEST_F (SettingsTabTest, TheThemeButtonCyclesThroughBothThemesAndRecoloursTheViews)
{
    ASSERT_EQ (currentTheme, &darkTheme);
    auto& button = control<juce::TextButton> (ids::theme);
    EXPECT_EQ (button.getButtonText(), "Dark");

    const auto expectTheme = [&] (const Theme& theme, const char* name, float index)
    {
        EXPECT_EQ (currentTheme, &theme);
        EXPECT_EQ (button.getButtonText(), name);
        EXPECT_EQ (rawParameter (state(), ids::theme), index);
        EXPECT_EQ (info(), infoWithHelp (juce::String ("Theme: ") + name, "theme"));
        EXPECT_EQ (editor->getLookAndFeel().findColour (juce::Label::textColourId), theme.text);
        EXPECT_EQ (caption ("Latch")->findColour (juce::Label::textColourId), theme.text.withMultipliedAlpha (0.8f));
        EXPECT_EQ (control<juce::HyperlinkButton> ("manual").findColour (juce::HyperlinkButton::textColourId), theme.accent);
    };

    click (ids::theme);
    expectTheme (lightTheme, "Light", 0.0f);
    click (ids::theme);
    expectTheme (darkTheme, "Dark", 1.0f);
}

TEST_F (SettingsTabTest, AThemeChangeFromTheHostRecoloursWithoutAMessage)
{
    auto* theme = state().getParameter (ids::theme);

    // Hosts automate from their own threads; the tab must only hand over to the message thread.
    std::thread host ([theme] { theme->setValueNotifyingHost (0.0f); });
    host.join();
    pumpMessages();

    EXPECT_EQ (currentTheme, &lightTheme);
    EXPECT_EQ (control<juce::TextButton> (ids::theme).getButtonText(), "Light");
    EXPECT_EQ (editor->getLookAndFeel().findColour (juce::Label::textColourId), lightTheme.text);
    EXPECT_EQ (caption ("Theme")->findColour (juce::Label::textColourId), lightTheme.text.withMultipliedAlpha (0.8f));
    EXPECT_EQ (info(), MainView::welcomeMessage);

    // A restored state on the message thread goes the same way.
    setParameter (state(), ids::theme, 1.0f);
    pumpMessages();
    EXPECT_EQ (currentTheme, &darkTheme);
    EXPECT_EQ (info(), MainView::welcomeMessage);
}

TEST_F (SettingsTabTest, TheStandaloneAppHasTempoWhereAPluginHasAutoplay)
{
    for (const auto standalone : { false, true })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        open (standalone);

        EXPECT_EQ (tab().findChildWithID ("tempo") != nullptr, standalone);
        EXPECT_EQ (caption ("Tempo") != nullptr, standalone);
        EXPECT_EQ (tab().findChildWithID (ids::autoplay) != nullptr, ! standalone);
        EXPECT_EQ (caption ("Autoplay") != nullptr, ! standalone);

        // The columns close up: MIDI Channel follows Theme in a plug-in and Tempo in the app.
        const auto themeX = control<juce::Component> (ids::theme).getX();
        const auto midiX = control<juce::Component> (ids::midiChannel).getX();
        EXPECT_EQ (midiX - themeX, standalone ? 220 : 110);
        EXPECT_EQ (caption ("Latch")->getX(), themeX + 330);
        EXPECT_TRUE (caption ("Audition Synth") != nullptr);
    }
}

TEST_F (SettingsTabTest, TheTempoStepperSetsTheStandaloneTempo)
{
    open (true);
    auto& tempo = control<StepperControl> ("tempo");
    EXPECT_EQ (tempo.getValue(), processor->getInternalBpm());
    EXPECT_EQ (tempo.getMinimum(), 20.0);
    EXPECT_EQ (tempo.getMaximum(), 300.0);

    tempo.setValue (97.0, true);
    EXPECT_EQ (processor->getInternalBpm(), 97.0);
    EXPECT_EQ (info(), infoWithHelp ("Tempo: 97 BPM", "tempo"));

    // A fractional value is passed on exactly; the message shows whole beats.
    tempo.setValue (121.75, true);
    EXPECT_EQ (processor->getInternalBpm(), 121.75);
    EXPECT_EQ (info(), infoWithHelp ("Tempo: 121 BPM", "tempo"));
}

TEST_F (SettingsTabTest, ControlsFollowTheHostAndInfoShowsTheVersion)
{
    setParameter (state(), ids::midiChannel, 16.0f);
    setParameter (state(), ids::synthEnabled, 1.0f);
    setParameter (state(), ids::synthCutoff, 4000.0f);
    pumpMessages();

    EXPECT_EQ (control<juce::ComboBox> (ids::midiChannel).getText(), "16");
    EXPECT_TRUE (control<juce::Button> (ids::synthEnabled).getToggleState());
    EXPECT_DOUBLE_EQ (control<juce::Slider> (ids::synthCutoff).getValue(), 4000.0);

    EXPECT_NE (caption ("1.0.7.204P"), nullptr);
    auto& link = control<juce::HyperlinkButton> ("manual");
    EXPECT_EQ (link.getButtonText(), link.getURL().toString (false));
}

// Paints the whole window with the Settings tab in front, in both themes and both wrappers, and
// checks the colours where a box and the gap between boxes lie. With ZINTOLO_SCREENSHOT_DIR set
// the pictures are also written there, to be looked at.
TEST_F (SettingsTabTest, PaintsInBothThemesAndBothWrappers)
{
    const auto shotFolder = juce::SystemStats::getEnvironmentVariable ("ZINTOLO_SCREENSHOT_DIR", {});

    for (const auto standalone : { false, true })
    {
        for (const auto themeIndex : { 0, 1 })
        {
            const auto& theme = themeForIndex (themeIndex);
            const auto name = juce::String ("settings-") + (standalone ? "standalone-" : "plugin-") + (theme.isDark ? "dark" : "light");
            SCOPED_TRACE (name);

            open (standalone);
            setParameter (state(), ids::theme, (float) themeIndex);
            pumpMessages();

            const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
            const auto scale = (float) editor->getWidth() / (float) ZintoloAudioProcessorEditor::designWidth;
            const auto at = [&] (int tabX, int tabY)
            {
                const auto x = (float) (ZintoloAudioProcessorEditor::viewX + tabX) * scale;
                const auto y = (float) (MainView::headerHeight + MainView::tabBarDepth + tabY) * scale;
                return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y));
            };

            EXPECT_EQ (at (400, 500), theme.panel);        // inside the Info box
            EXPECT_EQ (at (400, 129), theme.background);   // between Global and Preset

            if (shotFolder.isNotEmpty())
            {
                const auto file = juce::File (shotFolder).getChildFile (name + ".png");
                file.getParentDirectory().createDirectory();
                file.deleteFile();
                juce::FileOutputStream out (file);
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
        }
    }
}
