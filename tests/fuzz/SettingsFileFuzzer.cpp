#include "FuzzSupport.h"

#include "state/GlobalSettings.h"

// The standalone application's settings file: the input becomes Zintolo.settings in a scratch
// folder and is opened and read as the application does at start-up.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& rig = zintolo::fuzz::rig();
    zintolo::fuzz::writeScratchFile ("Zintolo.settings", data, size);

    zintolo::GlobalSettings settings (rig.scratch);
    settings.readThemeIndex();
    settings.readInternalBpm();
    return 0;
}
