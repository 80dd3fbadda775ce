#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace zintolo
{
    // The standalone app's session: the same state blob a host keeps, in "Zintolo.session" in
    // the user data folder. A write goes to a temporary file first and is renamed over the
    // session, after the session before it was renamed to "Zintolo.session.previous"; a crash
    // at any moment leaves one of the two whole.
    class SessionFile
    {
    public:
        // Names an environment variable that makes every write pause this many milliseconds
        // half way through the temporary file, so a test can kill the app mid-write.
        static constexpr const char* writePauseVariable = "ZINTOLO_SESSION_WRITE_PAUSE_MS";

        explicit SessionFile (const juce::File& folder);

        // The user data folder: the one the settings file lives in, or the test folder the
        // environment names.
        static juce::File defaultFolder();

        juce::File getFile() const         { return file; }
        juce::File getPreviousFile() const { return file.getSiblingFile (file.getFileName() + ".previous"); }
        juce::File getTemporaryFile() const { return file.getSiblingFile (file.getFileName() + ".tmp"); }

        juce::Result write (const juce::MemoryBlock& blob) const;

        // Hands the session, or else the previous one, to tryRestore, which returns whether it
        // took the blob. A file it refuses (or that cannot be read) is set aside as a ".bak"
        // copy. The message says what happened when anything was set aside, else it is empty.
        struct Outcome
        {
            bool restored = false;
            juce::String message;
        };
        Outcome restore (const std::function<bool (const juce::MemoryBlock&)>& tryRestore) const;

        // Sets the session aside as a ".bak" copy and drops the previous one, so the next
        // start finds no session (the app's reset to its default state).
        void retire() const;

    private:
        juce::File setAside (const juce::File& refused) const;

        juce::File file;
    };
}
