#include "FuzzSupport.h"

#include "engine/ArpSettings.h"
#include "presets/PresetDocument.h"
#include "presets/PresetJson.h"
#include "state/UntrustedText.h"

// A preset document: JSON text read the way the library reads its files, then loaded into
// the parameters and scene bank, then turned into step kinds the way the render reads them.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& host = zintolo::fuzz::rig().host;

    juce::String text;
    if (zintolo::decodeUntrustedText (data, size, zintolo::UntrustedFormat::json, text).failed())
        return 0;

    juce::var document;
    if (! zintolo::parsePresetJson (text, document))
        return 0;

    zintolo::applyPresetDocument (document, host.parameters, host.store);
    zintolo::columnKinds (host.store.live.cells);
    for (const auto& scene : host.store.scenes)
        zintolo::columnKinds (scene.cells);
    return 0;
}
