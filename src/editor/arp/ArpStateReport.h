#pragma once

#include <juce_core/juce_core.h>

class ZintoloAudioProcessor;

namespace zintolo
{
    // What the Arp tab edits, as plain text: "scene N", "playing 0|1", one "row R v0,...,v15"
    // line per grid row of the live pattern the renderer reads, "rate N" and "length N" (choice
    // indices), "bank S row R v0,...,v15" for every scene of the bank, and the edit history's
    // "undos N", "redos N" and "next-redo NAME".
    juce::String describeArpState (const ZintoloAudioProcessor&);

    // Test hook for the end-to-end checks of the standalone app: when ZINTOLO_ARP_STATE_AT_CLOSE is set and the user-data folder is redirected to a test
    // folder (ZINTOLO_USER_DATA_DIR), the closing Arp tab leaves "ArpStateAtClose.txt" there.
    // It never writes anywhere else.
    void writeArpStateAtCloseIfAsked (const ZintoloAudioProcessor&);
}
