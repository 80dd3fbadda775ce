#include "editor/settings/SettingsTab.h"

namespace zintolo
{
    SettingsTab::SettingsTab (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&)
    {
        setTitle ("Settings");
    }

    void SettingsTab::refreshTheme()
    {
        repaint();
    }
}
