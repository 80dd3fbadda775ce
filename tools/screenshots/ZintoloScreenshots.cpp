// zintolo-screenshots OUTDIR
//     Writes <tab>-<theme>-<size>.png for every tab, both themes, the smallest and largest
//     window sizes, dialog-<theme>.png with the Save Preset dialog open, and
//     arranger-off-<theme>-<size>.png with the arranger switched off and a long info message.
// zintolo-screenshots --guide OUTDIR
//     Writes arranger-playing-<theme>.png: the first factory arrangement loaded and playing
//     over a held chord, on the Arranger tab at the largest window size.
// zintolo-screenshots --e2e-reference OUTDIR
//     Writes before.png (a fresh standalone window) and after.png (after Arranger, Settings,
//     ">" and Play), both at the standalone app's opening size, and regions.txt with the
//     bounds of the controls the end-to-end test clicks and compares, in window pixels.

#include "SnapshotPng.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "presets/PresetLibrary.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/widgets/InlineDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
    struct Session
    {
        explicit Session (bool dark)
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
            processor = std::make_unique<ZintoloAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            zintolo::setParameter (processor->getValueTreeState(), zintolo::ids::theme, dark ? 1.0f : 0.0f);
            editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor->createEditor()));
            processor->getSceneStore().feedbackQuietUntil.store (0);
        }

        ~Session()
        {
            editor.reset();
            processor.reset();
        }

        std::unique_ptr<ZintoloAudioProcessor> processor;
        std::unique_ptr<ZintoloAudioProcessorEditor> editor;
    };

    using zintolo::tools::writePng;

    void pump (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    int writeGallery (const juce::File& dir)
    {
        bool ok = true;
        const char* tabNames[] = { "arp", "arranger", "settings" };
        const std::pair<const char*, juce::Point<int>> sizes[] = { { "smallest", { 621, 562 } }, { "largest", { 1656, 1500 } } };

        for (bool dark : { false, true })
        {
            const juce::String theme = dark ? "dark" : "light";
            Session s (dark);
            auto& view = s.editor->getMainView();
            s.editor->showInfo ("Gate: 50%", "arpgate");

            // The dark pictures carry the longest scale name, to show how the header copes.
            if (dark)
                for (int i = 0; i < (int) zintolo::choices::scales.size(); ++i)
                    if (juce::String (zintolo::choices::scales[(size_t) i]) == "Phryg. Dom.")
                        zintolo::setParameter (s.processor->getValueTreeState(), zintolo::ids::scale, (float) i);

            for (const auto& [sizeName, size] : sizes)
            {
                s.editor->setSize (size.x, size.y);
                for (int tab = 0; tab < 3; ++tab)
                {
                    view.getTabs().setCurrentTabIndex (tab);
                    ok &= writePng (*s.editor, dir.getChildFile (juce::String (tabNames[tab]) + "-" + theme + "-" + sizeName + ".png"));
                }
            }

            s.editor->setSize (786, 712);
            view.getTabs().setCurrentTabIndex (0);
            view.openSaveDialog();
            pump (20);
            ok &= writePng (*s.editor, dir.getChildFile ("dialog-" + theme + ".png"));
            zintolo::InlineDialog* saveDialog = nullptr;
            for (auto* child : s.editor->getChildren())
                if (auto* dialog = dynamic_cast<zintolo::InlineDialog*> (child))
                    saveDialog = dialog;
            if (saveDialog != nullptr)
                saveDialog->sendResult (0);   // Cancel closes it

            // Disabled controls and a message too long for the info bar, at both sizes.
            zintolo::setParameter (s.processor->getValueTreeState(), zintolo::ids::arpArrangerEnabled, 0.0f);
            pump (60);
            view.getTabs().setCurrentTabIndex (1);
            s.editor->showInfo ("Arranger: Off - the Arranger tab shows the current scene's own pattern, dimmed; "
                                "its tools and the marker list wait until the arranger is switched on again");
            for (const auto& [sizeName, size] : sizes)
            {
                s.editor->setSize (size.x, size.y);
                ok &= writePng (*s.editor, dir.getChildFile ("arranger-off-" + theme + "-" + juce::String (sizeName) + ".png"));
            }
        }
        return ok ? 0 : 1;
    }

    // The first factory preset that uses the arranger (their names start with "ARR"), else the
    // first preset.
    int firstArrangementPreset (const zintolo::PresetLibrary& library)
    {
        const auto& presets = library.getPresets();
        for (int i = 0; i < library.getNumFactoryPresets(); ++i)
            if (presets[(size_t) i].name.startsWith ("ARR"))
                return i;
        return 0;
    }

    // The Arranger tab at work, as a producer's guide shows it: an arrangement of several scenes,
    // a chord held, and the playhead in the second bar.
    int writeGuide (const juce::File& dir)
    {
        bool ok = true;
        for (bool dark : { false, true })
        {
            Session s (dark);
            auto& processor = *s.processor;
            constexpr int blockSize = 64;
            processor.prepareToPlay (48000.0, blockSize);
            // Chosen in the preset bar, as a user would, so that the bar names it.
            s.editor->getMainView().getPresetCombo().setSelectedId (firstArrangementPreset (processor.getPresetLibrary()) + 1,
                                                                    juce::sendNotificationSync);
            pump (60);

            processor.setStandalonePlaying (true);
            juce::AudioBuffer<float> audio (2, blockSize);
            juce::MidiBuffer midi;
            for (int note : { 60, 63, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            processor.processBlock (audio, midi);
            pump (100);
            for (int guard = 0; guard < 100000 && processor.getCurrentStep() != 22; ++guard)
            {
                midi.clear();
                processor.processBlock (audio, midi);
            }

            s.editor->setSize (1656, 1500);
            s.editor->getMainView().getTabs().setCurrentTabIndex (1);
            pump (150);
            ok &= writePng (*s.editor, dir.getChildFile (juce::String ("arranger-playing-") + (dark ? "dark" : "light") + ".png"));
            processor.setStandalonePlaying (false);
        }
        return ok ? 0 : 1;
    }

    juce::String regionLine (const char* name, ZintoloAudioProcessorEditor& editor, juce::Component& c)
    {
        const auto r = editor.getLocalArea (&c, c.getLocalBounds()).getSmallestIntegerContainer();
        return juce::String (name) + " " + juce::String (r.getX()) + " " + juce::String (r.getY()) + " "
             + juce::String (r.getWidth()) + " " + juce::String (r.getHeight()) + "\n";
    }

    int writeEndToEndReference (const juce::File& dir)
    {
        Session s (true);
        auto& editor = *s.editor;
        auto& view = editor.getMainView();
        bool ok = writePng (editor, dir.getChildFile ("before.png"));

        auto& bar = view.getTabs().getTabbedButtonBar();
        juce::String regions;
        regions << "window " << editor.getWidth() << " " << editor.getHeight() << "\n";
        regions << regionLine ("arranger", editor, *bar.getTabButton (1));
        regions << regionLine ("settings", editor, *bar.getTabButton (2));
        regions << regionLine ("next", editor, view.getNextButton());
        regions << regionLine ("preset", editor, view.getPresetCombo());
        regions << regionLine ("play", editor, view.getPlayButton());
        regions << regionLine ("arp", editor, *bar.getTabButton (0));
        regions << regionLine ("gate", editor, view.getArpTab().getGateKnob());
        regions << regionLine ("clear", editor, view.getArpTab().getClearButton());
        // The Settings tab lays out its controls once it is shown.
        view.getTabs().setCurrentTabIndex (2);
        pump (20);
        if (auto* theme = view.getSettingsTab().findChildWithID ("theme"))
            regions << regionLine ("theme", editor, *theme);
        view.getTabs().setCurrentTabIndex (0);
        pump (20);
        ok &= dir.getChildFile ("regions.txt").replaceWithText (regions, false, false, "\n");

        view.getTabs().setCurrentTabIndex (2);
        view.selectNextPreset();
        view.getPlayButton().setToggleState (true, juce::sendNotificationSync);
        pump (20);
        ok &= writePng (editor, dir.getChildFile ("after.png"));
        return ok ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: zintolo-screenshots [--e2e-reference | --guide] OUTDIR\n";
        return 2;
    }

    const juce::String mode (argv[1]);
    const bool reference = mode == "--e2e-reference";
    const bool guide = mode == "--guide";
    if ((reference || guide) && argc < 3)
    {
        std::cerr << "usage: zintolo-screenshots [--e2e-reference | --guide] OUTDIR\n";
        return 2;
    }
    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[reference || guide ? 2 : 1]);
    dir.createDirectory();

    // Presets and settings of this run stay out of the user's folder.
    const auto userData = juce::File::createTempFile ("zintolo-screenshots");
    userData.createDirectory();
    setenv ("ZINTOLO_USER_DATA_DIR", userData.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = reference ? writeEndToEndReference (dir) : guide ? writeGuide (dir) : writeGallery (dir);
    }
    userData.deleteRecursively();
    return result;
}
