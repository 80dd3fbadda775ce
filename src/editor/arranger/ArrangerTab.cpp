#include "editor/arranger/ArrangerTab.h"

namespace zintolo
{
    ArrangerTab::ArrangerTab (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&)
    {
        setTitle ("Arranger");
    }

    void ArrangerTab::refreshTheme()
    {
        repaint();
    }
}
