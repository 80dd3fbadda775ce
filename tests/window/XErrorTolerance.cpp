#include "window/XErrorTolerance.h"

#include <juce_core/juce_core.h>

// Xlib's macros (KeyPress, None, Bool) would clash with JUCE's names: it stays in this file.
#if JUCE_LINUX
 #include <X11/Xlib.h>
#endif

namespace zintolo::testing
{
    void tolerateXErrorsLikeTheStandaloneApp()
    {
       #if JUCE_LINUX
        static const bool installed = []
        {
            XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
            return true;
        }();
        juce::ignoreUnused (installed);
       #endif
    }
}
