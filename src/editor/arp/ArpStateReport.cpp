#include "editor/arp/ArpStateReport.h"

#include "state/GlobalSettings.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"

#include <cstdlib>

namespace zintolo
{
    juce::String describeArpState (const ZintoloAudioProcessor& processor)
    {
        const auto& store = processor.getSceneStore();
        juce::String text;
        text << "scene " << store.currentSceneIndex << "\n"
             << "playing " << (processor.isStandalonePlaying() ? 1 : 0) << "\n";

        const auto rowText = [] (const GridRowCells& cells)
        {
            juce::StringArray values;
            for (int v : cells)
                values.add (juce::String (v));
            return values.joinIntoString (",");
        };

        for (int row = 0; row < numGridRows; ++row)
            text << "row " << row << " " << rowText (store.live.cells[(size_t) row]) << "\n";

        const auto& parameters = store.parameters;
        const auto& history = processor.getEditHistory();
        text << "undos " << history.numUndoSteps() << "\n"
             << "redos " << history.numRedoSteps() << "\n"
             << "next-redo " << history.nextRedoName() << "\n";

        text << "rate " << readInt (parameters, ids::arpRate) << "\n"
             << "length " << readInt (parameters, ids::arpLength) << "\n";

        // The bank as a saved state holds it: the current slot is the live scene.
        for (int scene = 0; scene < numScenes; ++scene)
        {
            const auto record = scene == store.currentSceneIndex ? store.captureLiveScene() : store.scenes[(size_t) scene];
            for (int row = 0; row < numGridRows; ++row)
                text << "bank " << scene << " row " << row << " " << rowText (record.cells[(size_t) row]) << "\n";
        }
        return text;
    }

    void writeArpStateAtCloseIfAsked (const ZintoloAudioProcessor& processor)
    {
        if (std::getenv ("ZINTOLO_ARP_STATE_AT_CLOSE") == nullptr)
            return;

        const auto folder = GlobalSettings::redirectedUserDataFolder();
        if (folder == juce::File() || ! folder.isDirectory())
            return;

        folder.getChildFile ("ArpStateAtClose.txt").replaceWithText (describeArpState (processor), false, false, "\n");
    }
}
