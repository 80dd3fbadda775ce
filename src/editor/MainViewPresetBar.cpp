#include "editor/MainView.h"

#include "core/ZintoloAudioProcessor.h"
#include "editor/EditorFont.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/ZintoloLookAndFeel.h"
#include "editor/widgets/InlineDialog.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSections.h"

#include <algorithm>

// The preset bar's half of the main view: the preset list, stepping through it, and the
// save, overwrite and delete dialogs.
namespace zintolo
{
    namespace
    {
        enum SaveResult { cancelResult = 0, saveAsResult = 1, overwriteResult = 2, deleteResult = 3 };

        constexpr const char* emptyNameRefusal = "A preset needs a name. Spaces alone are not one.";

        juce::String quoted (const juce::String& name)
        {
            return "\"" + name + "\"";
        }
    }

    void MainView::setUpPresetBar()
    {
        presetsLabel.setText ("Presets", juce::dontSendNotification);
        presetsLabel.setJustificationType (juce::Justification::centredRight);
        addAndMakeVisible (presetsLabel);

        presetCombo.setTextWhenNothingSelected ("Preset");
        presetCombo.setTextWhenNoChoicesAvailable ("Preset");
        presetCombo.getProperties().set (ZintoloLookAndFeel::scrollToSelectedProperty, true);
        presetCombo.setTitle ("Preset");
        presetCombo.onChange = [this] { presetChosen(); };
        addAndMakeVisible (presetCombo);

        refreshPresetMenu();
        presetLibrary.addLoadListener (this);

        // A new window shows "Default" until the user picks something; nothing is loaded.
        if (presetCombo.getSelectedId() == 0)
        {
            const auto& presets = presetLibrary.getPresets();
            for (size_t i = 0; i < presets.size(); ++i)
                if (presets[i].factory && presets[i].name == "Default")
                {
                    presetCombo.setSelectedId ((int) i + 1, juce::dontSendNotification);
                    break;
                }
        }
        updateSaveButton();

        previousButton.setTitle ("Previous preset");
        nextButton.setTitle ("Next preset");
        saveButton.setTitle ("Save preset");
        previousButton.onClick = [this] { selectPreviousPreset(); };
        nextButton.onClick = [this] { selectNextPreset(); };
        saveButton.onClick = [this] { openSaveDialog(); };
        for (auto* button : { &previousButton, &nextButton, &saveButton })
            addAndMakeVisible (button);
    }

    void MainView::refreshPresetMenu()
    {
        const auto previousText = presetCombo.getText();
        presetCombo.clear (juce::dontSendNotification);

        const auto& presets = presetLibrary.getPresets();
        // The factory list is long: its arrangements and scenes each get a heading, so the
        // names' prefixes are not all there is to find one's way by. Item ids stay the list
        // index + 1 whatever section an entry sits in.
        bool first = true;
        for (const auto& section : presetSections (presets))
        {
            if (! first)
                presetCombo.addSeparator();
            first = false;
            presetCombo.addSectionHeading (section.heading);
            for (const auto index : section.indices)
                presetCombo.addItem (presets[(size_t) index].name, index + 1);
        }

        if (previousText.isNotEmpty() && previousText != "Preset")
            for (size_t i = 0; i < presets.size(); ++i)
                if (presets[i].name == previousText)
                {
                    presetCombo.setSelectedId ((int) i + 1, juce::dontSendNotification);
                    break;
                }

        updateSaveButton();
    }

    void MainView::updateSaveButton()
    {
        const int index = presetCombo.getSelectedId() - 1;
        const auto& presets = presetLibrary.getPresets();
        const bool valid = index >= 0 && index < (int) presets.size();
        const bool user = valid && ! presets[(size_t) index].factory;
        saveButton.setButtonText (user ? "Edit" : "Save");
        shownPresetId = valid ? presets[(size_t) index].id : juce::String();
    }

    void MainView::showPresetWithoutLoading (const juce::String& presetId)
    {
        presetCombo.setSelectedId (comboIdForPresetId (presetId), juce::dontSendNotification);
        updateSaveButton();
    }

    void MainView::presetStepApplied (const juce::String& stepName, bool undone)
    {
        if (! stepName.startsWith ("Preset \""))
            return;

        auto& from = undone ? presetsBeforeLoads : presetsOfUndoneLoads;
        auto& to = undone ? presetsOfUndoneLoads : presetsBeforeLoads;
        juce::String presetId;
        if (! from.empty())
        {
            presetId = from.back();
            from.pop_back();
        }
        else if (! undone)
        {
            // Loaded before this window opened: the step's name says which preset it was.
            const auto name = stepName.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);
            for (const auto& preset : presetLibrary.getPresets())
                if (preset.name == name)
                {
                    presetId = preset.id;
                    break;
                }
        }
        // Undoing a load from before this window opened: which preset was shown is not known,
        // so none is named rather than a wrong one that Edit would overwrite.
        to.push_back (shownPresetId);
        showPresetWithoutLoading (presetId);
    }

    void MainView::selectPreviousPreset()
    {
        stepPreset (-1);
    }

    void MainView::selectNextPreset()
    {
        stepPreset (1);
    }

    void MainView::stepPreset (int delta)
    {
        // Round the whole list in the order the menu shows it; from no selection, ">" starts
        // at the first entry and "<" at the last.
        const auto order = presetMenuOrder (presetSections (presetLibrary.getPresets()));
        const int n = (int) order.size();
        if (n == 0)
            return;
        const auto current = std::find (order.begin(), order.end(), presetCombo.getSelectedId() - 1);
        const int position = current == order.end() ? (delta > 0 ? -1 : 0) : (int) (current - order.begin());
        selectPresetId (order[(size_t) (((position + delta) % n + n) % n)] + 1, juce::sendNotificationSync);
    }

    void MainView::selectPresetId (int id, juce::NotificationType notification)
    {
        presetCombo.setSelectedId (id, notification);
    }

    int MainView::comboIdForPresetId (const juce::String& presetId) const
    {
        const auto& presets = presetLibrary.getPresets();
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i].id == presetId)
                return (int) i + 1;
        return 0;
    }

    void MainView::presetChosen()
    {
        const auto shownBefore = shownPresetId;
        updateSaveButton();
        if (! ready)
            return;

        const int id = presetCombo.getSelectedId();
        const juce::ScopedValueSetter<bool> ownLoad (barLoading, true);
        if (id > 0 && presetLibrary.loadPresetByIndex (id - 1))
        {
            presetsBeforeLoads.push_back (shownBefore);
            presetsOfUndoneLoads.clear();
            const auto name = quoted (presetLibrary.getPresets()[(size_t) id - 1].name);
            processor.getEditHistory().nameEdit ("Preset " + name);
            showInfoAfterQuietWindow ("Preset loaded: " + name, {});
        }
    }

    // A load the bar did not make (a host choosing a program) shows here as if the bar had
    // made it, so that undo names again the preset shown before it.
    void MainView::presetLoaded (int index)
    {
        if (barLoading || ! ready)
            return;

        const auto& preset = presetLibrary.getPresets()[(size_t) index];
        presetsBeforeLoads.push_back (shownPresetId);
        presetsOfUndoneLoads.clear();
        showPresetWithoutLoading (preset.id);
        showInfoAfterQuietWindow ("Preset loaded: " + quoted (preset.name), {});
    }

    //==============================================================================
    void MainView::openSaveDialog()
    {
        const int index = presetCombo.getSelectedId() - 1;
        const auto& presets = presetLibrary.getPresets();
        const bool userPreset = index >= 0 && index < (int) presets.size() && ! presets[(size_t) index].factory;
        const auto currentId = userPreset ? presets[(size_t) index].id : juce::String();
        const auto currentName = userPreset ? presets[(size_t) index].name : juce::String();

        auto* dialog = editor.openDialog ("Save Preset", "Name for the preset:");
        dialog->addTextField ("name", currentName, "Preset name:");
        dialog->addButton ("Save As", saveAsResult);
        if (userPreset)
        {
            dialog->addButton ("Overwrite", overwriteResult);
            dialog->addButton ("Delete", deleteResult);
        }
        dialog->addButton ("Cancel", cancelResult);

        dialog->onResult = [safeThis = juce::Component::SafePointer<MainView> (this), currentId, currentName, index] (int result, InlineDialog* d)
        {
            if (safeThis != nullptr)
                safeThis->handleSaveResult (result, d, currentId, currentName, index);
            else
                ZintoloAudioProcessorEditor::closeDialog (d);
        };
    }

    void MainView::handleSaveResult (int result, InlineDialog* dialog, const juce::String& currentId,
                                     const juce::String& currentName, int index)
    {
        if (result == cancelResult)
        {
            ZintoloAudioProcessorEditor::closeDialog (dialog);
            return;
        }

        if (result == deleteResult)
        {
            ZintoloAudioProcessorEditor::closeDialog (dialog);
            confirmDelete (currentId, currentName, index);
            return;
        }

        const auto name = dialog->getTextValue ("name").trim();
        if (name.isEmpty())
        {
            dialog->showError (emptyNameRefusal);
            return;
        }

        auto writeResult = juce::Result::ok();
        juce::String savedId;
        if (result == saveAsResult)
            savedId = presetLibrary.savePresetAs (name, &writeResult);
        else if (result == overwriteResult && presetLibrary.overwritePreset (currentId, name, &writeResult))
            savedId = currentId;

        if (savedId.isEmpty())
            return;

        refreshPresetMenu();
        selectPresetId (comboIdForPresetId (savedId), juce::dontSendNotification);
        updateSaveButton();
        showInfo ((result == saveAsResult ? "Preset saved: " : "Preset updated: ") + quoted (name), {});
        ZintoloAudioProcessorEditor::closeDialog (dialog);

        reportFailedWrite (writeResult, name);
    }

    void MainView::confirmDelete (const juce::String& currentId, const juce::String& currentName, int index)
    {
        // A name without spaces cannot wrap: it is shortened to one line of the panel.
        const auto font = InlineDialog::messageFont (true);
        const auto nameWidth = (float) InlineDialog::messageWidth - textWidth (font, quoted ({}));
        const auto shownName = quoted (shortenedToWidth (font, currentName, nameWidth));
        auto* confirmation = editor.openDialog ("Are you sure?", shownName + " will be permanently deleted.");
        confirmation->setMessageEmphasis (true);
        confirmation->addButton ("Delete", 1);
        confirmation->setButtonColour (1, currentTheme->dangerText);
        confirmation->addButton ("Cancel", 0);

        confirmation->onResult = [safeThis = juce::Component::SafePointer<MainView> (this), currentId, currentName, index] (int result, InlineDialog* d)
        {
            ZintoloAudioProcessorEditor::closeDialog (d);
            if (result != 1 || safeThis == nullptr)
                return;

            auto& view = *safeThis;
            auto writeResult = juce::Result::ok();
            view.presetLibrary.deletePreset (currentId, &writeResult);
            view.refreshPresetMenu();
            // The rebuilt list reselects by name, which may already have picked the entry
            // that is to load (a follower of the same name, or "Default"); selecting it again
            // would then tell nobody, and it would show without loading.
            view.presetCombo.setSelectedId (0, juce::dontSendNotification);

            // The entry that moved into the deleted one's place loads, or "Default" when the
            // list ended there. Loading opens the quiet window, so the deletion is confirmed
            // after it, like the load.
            if (index < view.presetLibrary.getNumPresets())
                view.selectPresetId (index + 1, juce::sendNotificationSync);
            else
                view.selectPresetId (view.comboIdForPresetId (PresetLibrary::defaultPresetId), juce::sendNotificationSync);

            view.showInfoAfterQuietWindow ("Preset deleted: " + quoted (currentName), {});
            view.reportFailedWrite (writeResult, currentName);
        };
    }

    void MainView::reportFailedWrite (const juce::Result& writeResult, const juce::String& presetName)
    {
        if (writeResult.wasOk())
            return;

        // The list already holds the change; only the file on disk is behind. Say so plainly,
        // in a dialog that stays until it is read.
        auto* dialog = editor.openDialog ("Preset file not saved",
                                          "The change to " + quoted (presetName) + " is kept only until Zintolo closes. "
                                          + writeResult.getErrorMessage() + ". Check that the folder is writable, then save again.");
        dialog->addButton ("OK", 1);
        dialog->onResult = [] (int, InlineDialog* d) { ZintoloAudioProcessorEditor::closeDialog (d); };
        showInfo ("Preset file not written: " + writeResult.getErrorMessage(), {});
    }
}
