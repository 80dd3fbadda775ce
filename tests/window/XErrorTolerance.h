#pragma once

namespace zintolo::testing
{
    // JUCE installs an X error handler only in an application of its own (the standalone app
    // has one); anywhere else Xlib's default handler ends the process on the first error. On a
    // bare X server without a window manager, JUCE's window set-up sets properties of atoms
    // no one has created yet, which is such an error. The window tests ignore X errors as the
    // standalone app does. Does nothing off Linux.
    void tolerateXErrorsLikeTheStandaloneApp();
}
