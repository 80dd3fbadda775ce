#include "FuzzSupport.h"

#include "core/HostState.h"
#include "engine/ArpSettings.h"

// The host state: the input is the XML text a host hands back inside JUCE's binary wrapper,
// restored the way setStateInformation restores it, then turned into step kinds the way the
// pattern render reads the restored grids.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& host = zintolo::fuzz::rig().host;

    juce::MemoryBlock blob;
    {
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) size);
        out.write (data, size);
        out.writeByte (0);
    }

    if (zintolo::restoreHostState (blob.getData(), (int) blob.getSize(), host.parameters, host.store))
    {
        zintolo::columnKinds (host.store.live.cells);
        for (const auto& scene : host.store.scenes)
            zintolo::columnKinds (scene.cells);
    }
    return 0;
}
