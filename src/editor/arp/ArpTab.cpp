#include "editor/arp/ArpTab.h"

namespace zintolo
{
    ArpTab::ArpTab (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&)
    {
        setTitle ("Arp");
    }

    void ArpTab::refreshTheme()
    {
        repaint();
    }
}
