#pragma once

#include "state/ParameterAccess.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/MainView.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/Theme.h"
#include "model/ParameterIds.h"
#include "editor/widgets/InlineDialog.h"
#include "presets/PresetTestRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace zintolo::testing
{
    // A mouse event on a component, as the mouse input source would deliver it.
    inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                          juce::Point<float> downPosition, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, downPosition, now, 1, dragged);
    }

    inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position)
    {
        return mouseEventAt (component, position, position);
    }

    // Runs the message loop for a while, so posted messages, async callbacks and delayed
    // confirmations are delivered.
    inline void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Runs the message loop until the condition holds or a generous time is up, so a busy
    // machine does not make a delayed message look lost.
    template <typename Condition>
    bool pumpUntil (Condition condition, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            pumpMessages (10);
        return condition();
    }

    // A processor and its open editor, with user presets in a private folder and the quiet
    // window of the start-up preset load already over.
    class EditorTest : public ::testing::Test
    {
    protected:
        void SetUp() override { open (false); }
        // Tests that switch the theme leave the process-wide one as the others expect it.
        void TearDown() override
        {
            close();
            currentTheme = &darkTheme;
        }

        // The theme as the Settings tab switches it: parameter, process-wide theme, repaint.
        void showTheme (bool dark)
        {
            setParameter (processor->getValueTreeState(), ids::theme, dark ? 1.0f : 0.0f);
            currentTheme = dark ? &darkTheme : &lightTheme;
            editor->applyTheme();
        }

        void open (bool standalone)
        {
            close();
            folder = juce::File::createTempFile ("zintolo-editor-test");
            folder.createDirectory();
            scopedFolder = std::make_unique<ScopedUserDataFolder> (folder);

            if (standalone)
                juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
            processor = std::make_unique<ZintoloAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

            processor->getSceneStore().feedbackQuietUntil.store (0);
            editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor->createEditor()));
        }

        void close()
        {
            editor.reset();
            processor.reset();
            scopedFolder.reset();
            if (folder.isDirectory())
                folder.deleteRecursively();
        }

        MainView& view() { return editor->getMainView(); }
        void endQuietWindow() { processor->getSceneStore().feedbackQuietUntil.store (0); }

        // The dialogs open on the editor, oldest first.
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

        juce::File folder;
        std::unique_ptr<ScopedUserDataFolder> scopedFolder;
        std::unique_ptr<ZintoloAudioProcessor> processor;
        std::unique_ptr<ZintoloAudioProcessorEditor> editor;
    };
}
