#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <iostream>

namespace zintolo::tools
{
    // Renders a component offscreen at its own size and writes it as a PNG; says which file it
    // wrote, or that it failed.
    inline bool writePng (juce::Component& c, const juce::File& file)
    {
        const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        const bool ok = out.openedOk() && png.writeImageToStream (image, out);
        std::cout << (ok ? "wrote " : "FAILED ") << file.getFullPathName() << "\n";
        return ok;
    }
}
