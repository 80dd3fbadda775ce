#include "FuzzSupport.h"

#include "presets/PresetLibrary.h"

// The user's preset file: the input becomes UserPresets.json in a scratch folder, a library is
// opened on it as every plug-in instance does at start-up, and each user preset is loaded.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& rig = zintolo::fuzz::rig();
    zintolo::fuzz::writeScratchFile (zintolo::PresetLibrary::userFileName, data, size);

    zintolo::PresetLibrary library (rig.host.parameters, rig.host.store, rig.scratch);
    for (int i = library.getNumFactoryPresets(); i < library.getNumPresets(); ++i)
        library.loadPresetByIndex (i);
    return 0;
}
