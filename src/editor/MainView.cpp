#include "editor/MainView.h"

#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ControlHelpKeys.h"
#include "editor/EditorFont.h"
#include "editor/HelpText.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/ZintoloLookAndFeel.h"
#include "editor/widgets/InlineDialog.h"
#include "engine/NoteSpelling.h"

#include <algorithm>
#include <vector>

namespace zintolo
{
    namespace
    {
        constexpr int rowInset = 22;
        constexpr int rowTop = 12;
        constexpr int rowHeight = 32;
        constexpr int controlHeight = 26;
        constexpr int controlTop = 3;

        void fillPanelStrip (juce::Graphics& g, juce::Rectangle<int> strip, int bottomInset)
        {
            const auto& theme = *currentTheme;
            g.setColour (theme.background);
            g.fillRect (strip);

            const juce::Rectangle<float> panel ((float) strip.getX() + 8.0f, (float) strip.getY() + 8.0f,
                                                (float) juce::jmax (0, strip.getWidth() - 16),
                                                (float) juce::jmax (0, strip.getHeight() - bottomInset));
            g.setColour (theme.panel);
            g.fillRoundedRectangle (panel, 6.0f);
            g.setColour (theme.panelOutline);
            g.drawRoundedRectangle (panel, 6.0f, 1.0f);
        }

        void fillChoices (juce::ComboBox& combo, juce::RangedAudioParameter* parameter)
        {
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
                combo.addItemList (choice->choices, 1);
        }
    }

    MainView::MainView (ZintoloAudioProcessor& p, ZintoloAudioProcessorEditor& e)
        : processor (p),
          editor (e),
          presetLibrary (p.getPresetLibrary()),
          withPlayButton (p.isStandaloneInstance()),
          arpTab (p, e),
          arrangerTab (p, e),
          settingsTab (p, e)
    {
        setTitle ("Zintolo");
        getProperties().set (ZintoloLookAndFeel::menuHostProperty, true);

        nowPlayingLabel.setFont (boldEditorFont (15.0f));
        nowPlayingLabel.setJustificationType (juce::Justification::centredLeft);
        nowPlayingLabel.setTitle ("Now playing");
        // A big chord ends in an ellipsis rather than wrapping into two squeezed lines.
        nowPlayingLabel.getProperties().set (ZintoloLookAndFeel::singleLineProperty, true);
        addAndMakeVisible (nowPlayingLabel);

        setUpRootAndScale();
        updateScaleEnablement();
        setUpPresetBar();

        infoText = welcomeMessage;
        infoTime = juce::Time::currentTimeMillis();
        infoLabel.setText (infoText, juce::dontSendNotification);
        infoLabel.setJustificationType (juce::Justification::centredLeft);
        infoLabel.getProperties().set (ZintoloLookAndFeel::singleLineProperty, true);
        infoLabel.setTitle ("Info");
        addAndMakeVisible (infoLabel);

        setUpPlayButton();
        setUpTabs();
        setUpUndoButtons();   // after the tabs: the buttons sit on the tab bar's free right end
        setUpHelpKeys();
        // Last, so the value bubble and the tooltips lie above every other child.
        controlHelp = std::make_unique<ControlHelp> (*this, e);

        startTimer (20);
        ready = true;
    }

    MainView::~MainView()
    {
        presetLibrary.removeLoadListener (this);
        stopTimer();
    }

    //==============================================================================
    void MainView::setUpRootAndScale()
    {
        auto& state = processor.getValueTreeState();

        const std::pair<juce::Label*, juce::ComboBox*> rows[] = { { &rootLabel, &rootCombo }, { &scaleLabel, &scaleCombo } };
        const char* texts[] = { "Root", "Scale" };
        const char* idsInOrder[] = { ids::root, ids::scale };

        for (int i = 0; i < 2; ++i)
        {
            auto* label = rows[i].first;
            auto* combo = rows[i].second;
            label->setText (texts[i], juce::dontSendNotification);
            label->setJustificationType (juce::Justification::centredRight);
            addAndMakeVisible (label);

            fillChoices (*combo, state.getParameter (idsInOrder[i]));
            combo->setTitle (texts[i]);
            addAndMakeVisible (combo);
        }

        rootCombo.onChange = [this]
        {
            spellRootChoices();
            if (! ready)
                return;
            const auto text = rootCombo.getText();
            showInfo ("Root: " + text, text == "Off" ? "root." + helpKeySuffix (text) : juce::String (ids::root));
        };

        scaleCombo.onChange = [this]
        {
            spellRootChoices();
            if (! ready)
                return;
            showInfo ("Scale: " + scaleCombo.getText(), helpKeyFor (scaleCombo));
        };

        if (auto* root = state.getParameter (ids::root))
            rootAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*root, rootCombo);
        if (auto* scale = state.getParameter (ids::scale))
            scaleAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*scale, scaleCombo);
        spellRootChoices();
    }

    void MainView::setUpHelpKeys()
    {
        setHelpKey (rootCombo, ids::root);
        setChoiceHelpKey (scaleCombo, ids::scale);
        setHelpKey (playButton, "action.play");
        setHelpKey (presetCombo, "action.preset_menu");
        setHelpKey (previousButton, "action.preset_previous");
        setHelpKey (nextButton, "action.preset_next");
        setHelpKey (saveButton, "action.preset_save");
        setHelpKey (undoButton, "action.undo");
        setHelpKey (redoButton, "action.redo");
    }

    void MainView::setUpPlayButton()
    {
        if (! withPlayButton)
            return;

        playButton.setClickingTogglesState (true);
        playButton.setTitle ("Play");
        playButton.setToggleState (processor.isStandalonePlaying(), juce::dontSendNotification);
        playButton.setButtonText (processor.isStandalonePlaying() ? "Stop" : "Play");
        playButton.onClick = [this] { playSwitched(); };
        addAndMakeVisible (playButton);
    }

    void MainView::setUpUndoButtons()
    {
        // The tooltip is the help text of the button's help key, as for every other control.
        const std::pair<juce::Button*, const char*> buttons[] = { { &undoButton, "action.undo" }, { &redoButton, "action.redo" } };
        for (const auto& [button, key] : buttons)
        {
            button->setDescription (helpText (key));
            addAndMakeVisible (button);
        }
        undoButton.onClick = [this] { editor.undoLastEdit(); };
        redoButton.onClick = [this] { editor.redoLastEdit(); };
        updateUndoButtons();
    }

    void MainView::updateUndoButtons()
    {
        const auto& history = processor.getEditHistory();
        undoButton.setEnabled (history.canUndo() || history.hasSettlingEdit());
        redoButton.setEnabled (history.canRedo());
    }

    void MainView::setUpTabs()
    {
        const auto colour = currentTheme->background;
        tabs.addTab ("Arp", colour, &arpTab, false);
        tabs.addTab ("Arranger", colour, &arrangerTab, false);
        tabs.addTab ("Settings", colour, &settingsTab, false);
        tabs.setOutline (0);
        tabs.setTabBarDepth (tabBarDepth);
        tabs.setTitle ("Pages");

        const char* tabKeys[] = { "action.tab_arp", "action.tab_arranger", "action.tab_settings" };
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            if (auto* button = tabs.getTabbedButtonBar().getTabButton (i))
            {
                button->setTitle (button->getButtonText() + " tab");
                setHelpKey (*button, tabKeys[i]);
            }

        addAndMakeVisible (tabs);
    }

    void MainView::playSwitched()
    {
        const bool playing = playButton.getToggleState();
        processor.setStandalonePlaying (playing);
        playButton.setButtonText (playing ? "Stop" : "Play");
        showInfo (playing ? "Play: On" : "Play: Off", helpKeyFor (playButton));
    }

    //==============================================================================
    void MainView::paint (juce::Graphics& g)
    {
        auto r = getLocalBounds();
        const auto header = r.removeFromTop (juce::jmin (r.getHeight(), headerHeight));
        const auto footer = r.removeFromBottom (juce::jmin (r.getHeight(), footerHeight));
        fillPanelStrip (g, header, 8);
        fillPanelStrip (g, footer, 16);
    }

    void MainView::resized()
    {
        auto r = getLocalBounds();
        layOutHeader (r.removeFromTop (headerHeight));

        const auto footer = r.removeFromBottom (footerHeight);
        infoLabel.setBounds (footer.getX() + 16, footer.getY() + 8, juce::jmax (0, footer.getWidth() - 32), footerHeight - 16);

        tabs.setBounds (r);
        layOutUndoButtons (r.removeFromTop (tabBarDepth));
    }

    // The header is full (the now-playing line needs its width), and the tab bar holds only
    // three short tabs: undo and redo take its right end, lined up with the header's Save.
    void MainView::layOutUndoButtons (juce::Rectangle<int> tabBar)
    {
        constexpr int buttonWidth = 28, gap = 2;
        const auto y = tabBar.getCentreY() - controlHeight / 2;
        redoButton.setBounds (tabBar.getRight() - rowInset - buttonWidth, y, buttonWidth, controlHeight);
        undoButton.setBounds (redoButton.getX() - gap - buttonWidth, y, buttonWidth, controlHeight);
    }

    void MainView::layOutHeader (juce::Rectangle<int> header)
    {
        juce::Rectangle<int> row (header.getX() + rowInset, header.getY() + rowTop,
                                  juce::jmax (0, header.getWidth() - 2 * rowInset), rowHeight);

        const auto control = [] (juce::Rectangle<int> slot)
        {
            return slot.withTrimmedTop (controlTop).withHeight (controlHeight);
        };

        if (withPlayButton)
        {
            playButton.setBounds (control (row.removeFromLeft (48)));
            row.removeFromLeft (12);
        }


        struct Item { juce::Component* component; int width; int gap; bool isControl; };
        const Item fromRight[] = {
            { &saveButton, 48, 4, true }, { &nextButton, 22, 3, true }, { &presetCombo, 136, 3, true },
            { &previousButton, 22, 4, true }, { &presetsLabel, 52, 4, false }, { &scaleCombo, 90, 4, true },
            { &scaleLabel, 40, 4, false }, { &rootCombo, 48, 4, true }, { &rootLabel, 36, 0, false }
        };

        for (const auto& item : fromRight)
        {
            const auto slot = row.removeFromRight (juce::jmin (row.getWidth(), item.width));
            item.component->setBounds (item.isControl ? control (slot) : slot);
            row.removeFromRight (juce::jmin (row.getWidth(), item.gap));
        }

        nowPlayingLabel.setBounds (row);
    }

    //==============================================================================
    void MainView::showInfo (const juce::String& message, const juce::String& helpKey)
    {
        const auto quietUntil = processor.getSceneStore().feedbackQuietUntil.load();
        if (juce::Time::getMillisecondCounter() < quietUntil)
            return;

        infoText = infoWithHelp (message, helpKey);
        infoTime = juce::Time::currentTimeMillis();
        infoLabel.setText (infoText, juce::dontSendNotification);
    }

    void MainView::showInfoAfterQuietWindow (const juce::String& message, const juce::String& helpKey)
    {
        // Only the newest confirmation is shown: deleting a preset loads its neighbour, and
        // the deletion, confirmed last, is what the user should read.
        scheduleConfirmation (++confirmationSerial, message, helpKey, confirmationDelayMs);
    }

    void MainView::scheduleConfirmation (int serial, const juce::String& message, const juce::String& helpKey, int delayMs)
    {
        juce::Timer::callAfterDelay (delayMs, [safeThis = juce::Component::SafePointer<MainView> (this), serial, message, helpKey]
        {
            if (safeThis == nullptr || safeThis->confirmationSerial != serial)
                return;

            // JUCE timers may fire early by up to one timer-thread wait, which could land the
            // confirmation inside the very quiet window it is meant to outlast.
            const auto now = juce::Time::getMillisecondCounter();
            const auto quietUntil = safeThis->processor.getSceneStore().feedbackQuietUntil.load();
            if (now < quietUntil)
                safeThis->scheduleConfirmation (serial, message, helpKey, (int) (quietUntil - now) + 10);
            else
                safeThis->showInfo (message, helpKey);
        });
    }

    void MainView::expireInfo (juce::int64 nowMs)
    {
        if (infoText.isNotEmpty() && nowMs - infoTime >= infoDurationMs)
        {
            infoText.clear();
            infoLabel.setText ({}, juce::dontSendNotification);
        }
        else if (infoText.isEmpty() && infoLabel.getText().isNotEmpty())
        {
            infoLabel.setText ({}, juce::dontSendNotification);
        }
    }

    //==============================================================================
    void MainView::refreshTheme()
    {
        const auto& theme = *currentTheme;

        for (int i = 0; i < tabs.getNumTabs(); ++i)
            tabs.setTabBackgroundColour (i, theme.background);

        nowPlayingLabel.setColour (juce::Label::textColourId, theme.accent);
        for (auto* label : { &infoLabel, &rootLabel, &scaleLabel, &presetsLabel })
            label->setColour (juce::Label::textColourId, theme.text.withAlpha (0.85f));

        arpTab.refreshTheme();
        arrangerTab.refreshTheme();
        settingsTab.refreshTheme();
        repaint();
    }

    //==============================================================================
    void MainView::timerCallback()
    {
        expireInfo (juce::Time::currentTimeMillis());
        // The key first: the playing line spells its notes in the key the boxes show.
        syncRootScaleDisplay();
        spellRootChoices();
        updateNowPlaying();
        updateScaleEnablement();
        updateUndoButtons();
        if (withPlayButton && playButton.getToggleState() != processor.isStandalonePlaying())
        {
            const bool playing = processor.isStandalonePlaying();
            playButton.setToggleState (playing, juce::dontSendNotification);
            playButton.setButtonText (playing ? "Stop" : "Play");
        }
    }

    void MainView::focusOfChildComponentChanged (FocusChangeType)
    {
        // A control under an open dialog never keeps the keys, not even until the next
        // message: the window's late focus event can hand them to the button that had them
        // before, with a Return already queued behind it that would press it unseen.
        if (hasKeyboardFocus (true))
            if (auto* parent = getParentComponent())
                if (auto* dialog = InlineDialog::topDialogOf (*parent))
                    dialog->takeKeyboardFocus();
    }

    void MainView::spellRootChoices()
    {
        // The root's items are "Off", then the twelve pitch classes from C.
        const bool flats = keyUsesFlats (rootCombo.getSelectedItemIndex() - 1, scaleCombo.getSelectedItemIndex());
        // Read before renaming: the box counts an item as selected only while its own text
        // still matches the item's.
        const auto selected = rootCombo.getSelectedId();
        bool renamed = false;
        for (int pitchClass = 0; pitchClass < 12 && pitchClass + 1 < rootCombo.getNumItems(); ++pitchClass)
        {
            const auto id = rootCombo.getItemId (pitchClass + 1);
            const auto name = spelledPitchClass (pitchClass, flats);
            if (rootCombo.getItemText (pitchClass + 1) != name)
            {
                rootCombo.changeItemText (id, name);
                renamed = true;
            }
        }
        // The box's own text is a copy of the selected item's; a renamed item shows at once.
        if (renamed && selected != 0)
            rootCombo.setSelectedId (selected, juce::dontSendNotification);
    }

    void MainView::updateNowPlaying()
    {
        const auto chord = processor.getDisplayChord();

        juce::String text;
        if (chord.count > 0)
        {
            // Spelled in the key in force, markers' root and scale changes included.
            const bool flats = keyUsesFlats (rootCombo.getSelectedItemIndex() - 1, scaleCombo.getSelectedItemIndex());
            juce::StringArray names;
            for (int i = 0; i < chord.count; ++i)
                names.add (spelledNoteName (chord.notes[(size_t) i], flats));
            text = "Playing: " + names.joinIntoString (" ");
        }

        if (nowPlayingLabel.getText() != text)
            nowPlayingLabel.setText (text, juce::dontSendNotification);
    }

    void MainView::updateScaleEnablement()
    {
        const bool keyed = rootCombo.getSelectedItemIndex() != 0;
        scaleCombo.setEnabled (keyed);
        scaleLabel.setEnabled (keyed);
    }

    void MainView::syncRootScaleDisplay()
    {
        auto& state = processor.getValueTreeState();
        const auto& store = processor.getSceneStore();

        const auto* arranger = state.getRawParameterValue (ids::arpArrangerEnabled);
        const bool arrangerOn = arranger == nullptr || arranger->load() > 0.5f;
        const int step = processor.getCurrentStep();

        int rootOverride = -2;    // -2 none, -1 "Off", else pitch class
        int scaleOverride = -1;

        if (arrangerOn && step >= 0)
        {
            std::vector<const MarkerSlot*> passed;
            for (const auto& slot : store.markers)
                if (slot.enabled && slot.stepPos <= step)
                    passed.push_back (&slot);
            std::stable_sort (passed.begin(), passed.end(),
                              [] (const MarkerSlot* a, const MarkerSlot* b) { return a->stepPos < b->stepPos; });

            for (const auto* slot : passed)
                for (const auto& action : slot->actions)
                {
                    if (action.kind != ActionKind::param)
                        continue;
                    if (action.paramKind == ParamKind::root)
                        rootOverride = action.paramValue >= 1 ? juce::jlimit (0, 11, action.paramValue - 1) : -1;
                    else if (action.paramKind == ParamKind::scale)
                        scaleOverride = juce::jlimit (0, 13, action.paramValue);
                }
        }

        const bool overriding = rootOverride != -2 || scaleOverride != -1;
        if (! overriding && ! rootScaleOverridden)
            return;

        const auto* rootValue = state.getRawParameterValue (ids::root);
        const auto* scaleValue = state.getRawParameterValue (ids::scale);
        int rootIndex = rootValue != nullptr ? (int) rootValue->load() : rootCombo.getSelectedItemIndex();
        int scaleIndex = scaleValue != nullptr ? (int) scaleValue->load() : scaleCombo.getSelectedItemIndex();

        if (rootOverride != -2)
            rootIndex = rootOverride + 1;
        if (scaleOverride != -1)
            scaleIndex = scaleOverride;

        if (rootCombo.getSelectedItemIndex() != rootIndex)
            rootCombo.setSelectedItemIndex (rootIndex, juce::dontSendNotification);
        if (scaleCombo.getSelectedItemIndex() != scaleIndex)
            scaleCombo.setSelectedItemIndex (scaleIndex, juce::dontSendNotification);

        rootScaleOverridden = overriding;
    }
}
