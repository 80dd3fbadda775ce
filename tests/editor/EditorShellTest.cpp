#include "editor/EditorFixture.h"

#include "model/ParameterIds.h"
#include "editor/EditorFont.h"
#include "editor/Theme.h"

using namespace zintolo;
using namespace zintolo::testing;

TEST_F (EditorTest, OpensAtTheDesignSizeWithLimits)
{
    EXPECT_EQ (editor->getWidth(), 786);
    EXPECT_EQ (editor->getHeight(), 712);
    EXPECT_EQ (editor->getBaseHeight(), 750);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 621);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1656);
    EXPECT_EQ (constrainer->getMinimumHeight(), 562);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1500);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 828.0 / 750.0);
}

TEST_F (EditorTest, ExpandedGridSwitchesTheHeightThroughAMessage)
{
    editor->setSize (828, 750);
    setParameter (processor->getValueTreeState(), ids::arpComplex, 1.0f);
    EXPECT_EQ (editor->getHeight(), 750);   // the change arrives as a message
    pumpMessages (50);

    EXPECT_EQ (editor->getBaseHeight(), 830);
    EXPECT_EQ (editor->getWidth(), 828);
    EXPECT_EQ (editor->getHeight(), 830);
    EXPECT_DOUBLE_EQ (editor->getConstrainer()->getFixedAspectRatio(), 828.0 / 830.0);
    EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), 1660);
    EXPECT_EQ (view().getHeight(), 830);

    // Turning it on again changes nothing, even after the user resized the window.
    editor->setSize (1000, 500);
    editor->setExpandedGrid (true);
    EXPECT_EQ (editor->getHeight(), 500);

    editor->setExpandedGrid (false);
    EXPECT_EQ (editor->getHeight(), 906);   // 1000 / 828 * 750, rounded
}

TEST_F (EditorTest, ASizeChangeMessageForAClosedEditorDoesNothing)
{
    // Complex rows on, with columns the compact rows could not show: an Arp tab handler that
    // still ran after the editor closed would compact them when the rows are switched off.
    auto& params = processor->getValueTreeState();
    auto& store = processor->getSceneStore();
    setParameter (params, ids::arpComplex, 1.0f);
    pumpMessages (50);
    store.live.cells[stepRow][3] = 1;
    store.live.cells[rootRow][3] = 1;
    store.live.cells[degreeRow0][5] = 2;
    store.patternChanged = false;
    const auto cells = store.live.cells;

    setParameter (params, ids::arpComplex, 0.0f);   // queued for the editor, which now closes
    editor.reset();
    pumpMessages (50);

    EXPECT_EQ (store.live.cells, cells);
    EXPECT_FALSE (store.patternChanged.load());
    EXPECT_FALSE (readBool (params, ids::arpComplex));
}

TEST_F (EditorTest, ScalesTheCanvasAndLetterboxesTheRest)
{
    struct Case { int w, h; float scale, left, top; };
    const Case cases[] = {
        { 828, 750, 1.0f, 12.0f, 0.0f },
        { 1656, 1500, 2.0f, 24.0f, 0.0f },
        { 1656, 900, 1.2f, (1656.0f - 828.0f * 1.2f) / 2.0f + 12.0f * 1.2f, 0.0f },   // wide: bars left and right
        { 621, 900, 0.75f, 9.0f, (900.0f - 750.0f * 0.75f) / 2.0f },                  // tall: bars above and below
    };

    for (const auto& c : cases)
    {
        editor->setSize (c.w, c.h);
        const auto area = editor->getLocalArea (&view(), view().getLocalBounds().toFloat());
        EXPECT_NEAR (area.getX(), c.left, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR (area.getY(), c.top, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR (area.getWidth(), 804.0f * c.scale, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR (area.getHeight(), 750.0f * c.scale, 0.01f) << c.w << "x" << c.h;
    }
}

TEST_F (EditorTest, DialogsCoverTheWholeWindowAndCloseWithTheEditor)
{
    editor->setSize (1656, 900);
    auto* dialog = editor->openDialog ("Title", "Message");
    EXPECT_EQ (dialog->getParentComponent(), editor.get());
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());

    editor->setSize (828, 750);
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    // Left open: the editor deletes it (the leak detector would complain otherwise).
}

TEST_F (EditorTest, ThemeParameterSelectsTheTheme)
{
    // Only index 1 is dark; anything else, out of range included, is light.
    EXPECT_TRUE (themeForIndex (1).isDark);
    for (int index : { 0, 2, -1 })
        EXPECT_FALSE (themeForIndex (index).isDark) << index;

    for (auto [value, dark] : { std::pair { 0.0f, false }, { 1.0f, true } })
    {
        setParameter (processor->getValueTreeState(), ids::theme, value);
        editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor->createEditor()));
        EXPECT_EQ (currentTheme->isDark, dark) << value;
        EXPECT_EQ (editor->getZintoloLookAndFeel().findColour (juce::Label::textColourId), currentTheme->text);
        EXPECT_EQ (view().getNowPlayingLabel().findColour (juce::Label::textColourId), currentTheme->accent);
    }
}

TEST_F (EditorTest, PluginHeaderHasNoPlayButton)
{
    EXPECT_FALSE (view().hasPlayButton());
    EXPECT_FALSE (view().getPlayButton().isVisible());
    EXPECT_EQ (view().getNowPlayingLabel().getX(), 22);
}

TEST_F (EditorTest, StandalonePlayButtonStartsAndStops)
{
    open (true);
    ASSERT_TRUE (view().hasPlayButton());
    EXPECT_EQ (view().getPlayButton().getBounds(), juce::Rectangle<int> (22, 15, 48, 26));
    EXPECT_EQ (view().getNowPlayingLabel().getX(), 22 + 60);

    view().getPlayButton().triggerClick();
    pumpMessages (20);
    EXPECT_TRUE (processor->isStandalonePlaying());
    EXPECT_EQ (view().getPlayButton().getButtonText(), "Stop");
    EXPECT_EQ (view().getInfoText(), "Play: On - Starts and stops the Standalone's internal playhead. No effect in plugin builds.");

    view().getPlayButton().triggerClick();
    pumpMessages (20);
    EXPECT_FALSE (processor->isStandalonePlaying());
    EXPECT_EQ (view().getPlayButton().getButtonText(), "Play");
}

// The standalone header is the tightest: a triad must read in full on one line beside Play
// (longer chords end in an ellipsis), and undo and redo, moved onto the tab bar's free end,
// must cover no tab and no page.
TEST_F (EditorTest, TheStandaloneHeaderShowsAFourNoteChordAndTheHistoryButtonsClearTheTabs)
{
    open (true);
    auto& label = view().getNowPlayingLabel();
    const auto chord = juce::String ("Playing: C#4 D#4 G#4");
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    EXPECT_GE ((float) textArea.getWidth(), zintolo::textWidth (label.getFont(), chord))
        << "the now-playing line has " << textArea.getWidth() << " px for its text";

    const auto undo = view().getUndoButton().getBounds();
    const auto redo = view().getRedoButton().getBounds();
    EXPECT_FALSE (undo.intersects (redo));
    auto* page = view().getTabs().getCurrentContentComponent();
    ASSERT_NE (page, nullptr);
    for (auto* button : std::initializer_list<juce::Button*> { &view().getUndoButton(), &view().getRedoButton() })
        EXPECT_FALSE (view().getLocalArea (page, page->getLocalBounds()).intersects (button->getBounds()))
            << button->getTitle() << " covers the tab's page";
    auto& bar = view().getTabs().getTabbedButtonBar();
    for (int i = 0; i < bar.getNumTabs(); ++i)
        for (auto* button : std::initializer_list<juce::Button*> { &view().getUndoButton(), &view().getRedoButton() })
            EXPECT_FALSE (view().getLocalArea (&bar, bar.getTabButton (i)->getBounds()).intersects (button->getBounds()))
                << button->getTitle() << " covers the tab " << bar.getTabButton (i)->getButtonText();
}

TEST_F (EditorTest, EveryControlHasAnAccessibleTitle)
{
    open (true);
    editor->openDialog ("Save Preset", "Name:")->addTextField ("name", "", "Preset name:");

    std::function<void (juce::Component&)> check = [&] (juce::Component& c)
    {
        const bool interactive = dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::ComboBox*> (&c) != nullptr
                              || dynamic_cast<juce::TextEditor*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr;
        // Screen readers announce the title (the accessibility handlers need a window, so
        // without a display the title itself is checked).
        if (interactive && c.isVisible())
        {
            EXPECT_TRUE (c.getTitle().isNotEmpty()) << typeid (c).name() << " " << c.getName();
        }
        for (auto* child : c.getChildren())
            check (*child);
    };
    check (*editor);
}

// The playing line spells the notes the plug-in plays in the key the header shows: flats in a
// flat key, sharps in a sharp one and with no key at all. E flat and B flat (D sharp and
// A sharp) belong to every key here, so the chord keeps its notes.
TEST_F (EditorTest, ThePlayingLineSpellsTheChordInTheKey)
{
    struct Case { float root; float scale; bool flats; };
    const Case cases[] {
        { 4.0f, 0.0f, true },     // Eb major
        { 8.0f, 1.0f, true },     // G minor, Bb major's notes
        { 12.0f, 0.0f, false },   // B major
        { 9.0f, 1.0f, false },    // G# minor, B major's notes
        { 0.0f, 1.0f, false },    // no key
        { 4.0f, 0.0f, true },     // and back again
    };

    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer held;
    held.addEvent (juce::MidiMessage::noteOn (1, 63, (juce::uint8) 100), 0);
    held.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100), 0);
    processor->processBlock (audio, held);

    auto& state = processor->getValueTreeState();
    for (const auto& c : cases)
    {
        setParameter (state, ids::root, c.root);
        setParameter (state, ids::scale, c.scale);
        juce::MidiBuffer none;
        processor->processBlock (audio, none);
        ASSERT_GT (processor->getDisplayChord().count, 0);

        const auto expected = c.flats ? juce::String ("Eb") : juce::String ("D#");
        const auto wrong = c.flats ? juce::String ("#") : juce::String ("b");
        const auto& label = view().getNowPlayingLabel();
        EXPECT_TRUE (pumpUntil ([&] { return label.getText().contains (expected) && ! label.getText().contains (wrong); }))
            << "root index " << c.root << ", scale " << c.scale << ": \"" << label.getText() << "\"";
    }
}
