// zintolo-arp-shots OUTDIR
//     Renders the Arp tab offscreen: both themes, complex rows off and on, stopped and
//     playing with the playhead over the grid, at the standalone window's opening size and at
//     the largest one. Writes arp-<theme>-<rows>-<state>-<size>.png.
// zintolo-arp-shots --regions FILE
//     Writes the centres of the Arp tab controls an end-to-end test clicks, in pixels of the
//     standalone window's opening size, one "name x y" line each.
// zintolo-arp-shots --fresh-state SCENE
//     Prints the Arp state (as the app's close-time report writes it) of a fresh processor
//     switched to a scene.
// zintolo-arp-shots --write-state FILE [ID=VALUE ...]
//     Writes the state blob of a fresh processor with the given parameters set (plain values:
//     a choice's index), as a host or the standalone app's session keeps it.

#include "SnapshotPng.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/arp/ArpStateReport.h"
#include "editor/arp/ArpTab.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

namespace
{
    void pump (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    // A standalone-style processor with its editor, and a way to let it play for a while.
    struct Session
    {
        explicit Session (bool dark)
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
            processor = std::make_unique<ZintoloAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            zintolo::setParameter (processor->getValueTreeState(), zintolo::ids::theme, dark ? 1.0f : 0.0f);
            processor->prepareToPlay (sampleRate, blockSize);
            editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor->createEditor()));
            pump (50);
        }

        ~Session()
        {
            editor.reset();
            processor.reset();
        }

        zintolo::ArpTab& tab() { return editor->getMainView().getArpTab(); }

        void setComplex (bool on)
        {
            zintolo::setParameter (processor->getValueTreeState(), zintolo::ids::arpComplex, on ? 1.0f : 0.0f);
            pump (50);
        }

        // Holds a chord and plays until the given 16th step.
        void playTo (int step)
        {
            processor->setStandalonePlaying (true);
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> audio (2, blockSize);
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            processor->processBlock (audio, midi);
            pump (60);
            for (int guard = 0; guard < 20000 && processor->getCurrentStep() != step; ++guard)
            {
                midi.clear();
                processor->processBlock (audio, midi);
            }
            tab().tick();
        }

        void stop()
        {
            processor->setStandalonePlaying (false);
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> audio (2, blockSize);
            processor->processBlock (audio, midi);
            tab().tick();
        }

        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 64;
        std::unique_ptr<ZintoloAudioProcessor> processor;
        std::unique_ptr<ZintoloAudioProcessorEditor> editor;
    };

    using zintolo::tools::writePng;

    // A few lit cells of every kind, so the picture shows them all.
    void decorate (ZintoloAudioProcessor& p)
    {
        auto& live = p.getSceneStore().live;
        live.cells[zintolo::degreeRow2][2] = 3;
        live.cells[zintolo::stepRow][2] = 0;
        live.cells[zintolo::chordRow][5] = 1;
        live.cells[zintolo::stepRow][5] = 0;
        live.cells[zintolo::rootRow][8] = 1;
        live.cells[zintolo::stepRow][8] = 0;
        live.cells[zintolo::degreeRow0][11] = 8;
        for (int c = 0; c < 16; ++c)
            live.lane[(size_t) c] = c % 4 == 3 ? -1 : 20 + c * 6;
        zintolo::setParameter (p.getValueTreeState(), zintolo::ids::arpCcLaneNumber, 74.0f);
        zintolo::setParameter (p.getValueTreeState(), zintolo::ids::arpGridLength, 11.0f);
        p.getSceneStore().patternChanged = true;
    }

    int writeGallery (const juce::File& dir)
    {
        bool ok = true;
        const std::pair<const char*, juce::Point<int>> sizes[] = { { "opening", { 786, 712 } }, { "largest", { 1656, 1500 } } };

        for (bool dark : { false, true })
        {
            for (bool complex : { false, true })
            {
                Session s (dark);
                s.setComplex (complex);
                decorate (*s.processor);
                s.tab().refreshCells();
                s.tab().refreshModulationLane();

                const auto name = juce::String ("arp-") + (dark ? "dark" : "light") + (complex ? "-complex" : "-simple");
                for (const auto& [sizeName, size] : sizes)
                {
                    s.editor->setSize (size.x, (int) std::lround (size.x / 828.0 * s.editor->getBaseHeight()));
                    s.stop();
                    ok &= writePng (*s.editor, dir.getChildFile (name + "-stopped-" + sizeName + ".png"));
                    s.playTo (6);
                    ok &= writePng (*s.editor, dir.getChildFile (name + "-playing-" + sizeName + ".png"));
                }
            }
        }
        return ok ? 0 : 1;
    }

    juce::Button* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;
            if (auto* found = findButton (*child, text))
                return found;
        }
        return nullptr;
    }

    int writeRegions (const juce::File& file)
    {
        Session s (true);
        s.editor->setSize (786, 712);
        auto& tab = s.tab();
        juce::String lines;
        const auto centre = [&] (const juce::String& name, juce::Component& c)
        {
            const auto r = s.editor->getLocalArea (&c, c.getLocalBounds());
            lines << name << " " << r.getCentreX() << " " << r.getCentreY() << "\n";
        };
        lines << "window " << s.editor->getWidth() << " " << s.editor->getHeight() << "\n";
        for (int row = 2; row < 6; ++row)
            for (int column = 0; column < 16; ++column)
                centre ("gate-" + juce::String (row) + "-" + juce::String (column), tab.gate (row, column));
        for (int i = 0; i < 16; ++i)
            centre ("scene-" + juce::String (i), tab.sceneButton (i));
        centre ("play", s.editor->getMainView().getPlayButton());
        centre ("undo", s.editor->getMainView().getUndoButton());
        if (auto* clear = findButton (tab, "Clear"))
            centre ("clear", *clear);
        return file.replaceWithText (lines, false, false, "\n") ? 0 : 1;
    }

    int writeState (const juce::File& file, const juce::StringArray& settings)
    {
        ZintoloAudioProcessor processor;
        for (const auto& setting : settings)
        {
            auto* parameter = processor.getValueTreeState().getParameter (setting.upToFirstOccurrenceOf ("=", false, false));
            if (parameter == nullptr)
            {
                std::cerr << "no parameter in " << setting << "\n";
                return 2;
            }
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue()));
        }
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return file.replaceWithData (blob.getData(), blob.getSize()) ? 0 : 1;
    }

    int printFreshState (int scene)
    {
        ZintoloAudioProcessor processor;
        processor.getSceneStore().selectScene (scene);
        std::cout << zintolo::describeArpState (processor);
        return 0;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    if (argc == 3 && juce::String (argv[1]) == "--fresh-state")
        return printFreshState (juce::String (argv[2]).getIntValue());
    if (argc >= 3 && juce::String (argv[1]) == "--write-state")
    {
        juce::StringArray settings;
        for (int i = 3; i < argc; ++i)
            settings.add (argv[i]);
        return writeState (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), settings);
    }
    if (argc == 3 && juce::String (argv[1]) == "--regions")
        return writeRegions (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (argc == 2)
    {
        const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
        dir.createDirectory();
        return writeGallery (dir);
    }
    std::cerr << "usage: zintolo-arp-shots OUTDIR | --regions FILE | --fresh-state SCENE | --write-state FILE [ID=VALUE ...]\n";
    return 2;
}
