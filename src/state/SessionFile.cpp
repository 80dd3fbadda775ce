#include "state/SessionFile.h"

#include "state/GlobalSettings.h"

#include <cstdlib>

namespace zintolo
{
    namespace
    {
        constexpr juce::int64 maxSessionBytes = 16 * 1024 * 1024;

        int writePauseMs()
        {
            const auto* text = std::getenv (SessionFile::writePauseVariable);
            return text == nullptr ? 0 : juce::jlimit (0, 60000, juce::String (text).getIntValue());
        }

        bool writeWhole (const juce::File& target, const juce::MemoryBlock& blob)
        {
            if (! target.deleteFile())
                return false;

            juce::FileOutputStream out (target);
            if (out.failedToOpen())
                return false;

            const auto half = blob.getSize() / 2;
            bool ok = out.write (blob.getData(), half);
            if (const auto pause = writePauseMs(); pause > 0)
            {
                out.flush();
                juce::Thread::sleep (pause);
            }
            ok = ok && out.write (static_cast<const char*> (blob.getData()) + half, blob.getSize() - half);
            out.flush();
            return ok && out.getStatus().wasOk();
        }

        bool readWhole (const juce::File& source, juce::MemoryBlock& blob)
        {
            return source.getSize() > 0 && source.getSize() <= maxSessionBytes && source.loadFileAsData (blob);
        }
    }

    SessionFile::SessionFile (const juce::File& folder) : file (folder.getChildFile ("Zintolo.session")) {}

    juce::File SessionFile::defaultFolder()
    {
        const auto redirected = GlobalSettings::redirectedUserDataFolder();
        return redirected != juce::File() ? redirected : GlobalSettings::options().getDefaultFile().getParentDirectory();
    }

    juce::Result SessionFile::write (const juce::MemoryBlock& blob) const
    {
        const auto folder = file.getParentDirectory();
        if (! folder.createDirectory())
            return juce::Result::fail ("Could not create " + folder.getFullPathName());

        const auto temporary = getTemporaryFile();
        if (! writeWhole (temporary, blob))
        {
            temporary.deleteFile();
            return juce::Result::fail ("Could not write " + temporary.getFullPathName());
        }

        // Renames only: each is atomic, and between them the previous copy is whole.
        if (file.existsAsFile() && ! file.replaceFileIn (getPreviousFile()))
            return juce::Result::fail ("Could not keep the previous session as " + getPreviousFile().getFullPathName());

        if (! temporary.replaceFileIn (file))
            return juce::Result::fail ("Could not replace " + file.getFullPathName());

        return juce::Result::ok();
    }

    juce::File SessionFile::setAside (const juce::File& refused) const
    {
        auto backup = refused.getSiblingFile (refused.getFileName() + ".bak");
        if (backup.exists())
            backup = backup.getNonexistentSibling (false);
        return refused.moveFileTo (backup) ? backup : juce::File();
    }

    void SessionFile::retire() const
    {
        if (file.existsAsFile())
            setAside (file);
        getPreviousFile().deleteFile();
    }

    SessionFile::Outcome SessionFile::restore (const std::function<bool (const juce::MemoryBlock&)>& tryRestore) const
    {
        // A temporary file is what a crash left half written.
        getTemporaryFile().deleteFile();

        Outcome outcome;
        juce::StringArray setAsideNames;
        for (const auto& candidate : { file, getPreviousFile() })
        {
            if (! candidate.existsAsFile())
                continue;

            juce::MemoryBlock blob;
            if (readWhole (candidate, blob) && tryRestore (blob))
            {
                outcome.restored = true;
                break;
            }

            const auto backup = setAside (candidate);
            setAsideNames.add (backup != juce::File() ? backup.getFileName() : candidate.getFileName());
        }

        if (setAsideNames.isEmpty())
            return outcome;

        const auto kept = "kept as " + setAsideNames.joinIntoString (" and ");
        outcome.message = outcome.restored ? "The last session could not be read (" + kept + "); the one before it was restored"
                                           : "The saved session could not be read (" + kept + "); the defaults apply";
        return outcome;
    }
}
