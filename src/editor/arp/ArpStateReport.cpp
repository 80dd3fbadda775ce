#include "editor/arp/ArpStateReport.h"

#include "state/GlobalSettings.h"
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

        for (int row = 0; row < numGridRows; ++row)
        {
            juce::StringArray values;
            for (int v : store.live.cells[(size_t) row])
                values.add (juce::String (v));
            text << "row " << row << " " << values.joinIntoString (",") << "\n";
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
