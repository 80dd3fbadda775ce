#include "export/ExportFileWriter.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace zintolo
{
    namespace
    {
        bool serialise (const juce::MidiFile& midi, juce::MemoryBlock& bytes)
        {
            juce::MemoryOutputStream out (bytes, false);
            return midi.writeTo (out, 1);
        }

       #if ! JUCE_WINDOWS
        // A file descriptor that closes itself.
        struct Descriptor
        {
            int fd = -1;
            explicit Descriptor (int d) : fd (d) {}
            ~Descriptor() { if (fd >= 0) ::close (fd); }
            Descriptor (const Descriptor&) = delete;
            Descriptor& operator= (const Descriptor&) = delete;
        };

        // Opens the per-user folder without following a link and checks that it is a folder of
        // ours; a loose mode left by an older run is tightened. On success the descriptor is
        // stored in fd and the status is `written`.
        ExportWriteStatus openPrivateFolder (const juce::File& folder, int& fd)
        {
            fd = -1;
            const auto path = folder.getFullPathName().toRawUTF8();
            if (::mkdir (path, 0700) != 0 && errno != EEXIST)
                return ExportWriteStatus::writeFailed;

            const auto opened = ::open (path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (opened < 0)
                return (errno == ELOOP || errno == ENOTDIR) ? ExportWriteStatus::folderNotPrivate
                                                            : ExportWriteStatus::writeFailed;

            struct stat info {};
            const auto ours = ::fstat (opened, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid();
            if (! ours || ((info.st_mode & 077) != 0 && ::fchmod (opened, 0700) != 0))
            {
                ::close (opened);
                return ExportWriteStatus::folderNotPrivate;
            }
            fd = opened;
            return ExportWriteStatus::written;
        }

        // Removes the previous export if it is our own plain file. A missing file is fine;
        // a link, a folder or a file of someone else's is left alone.
        bool clearPreviousExport (int folderFd)
        {
            struct stat info {};
            if (::fstatat (folderFd, exportFileName, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return errno == ENOENT;

            if (! S_ISREG (info.st_mode) || info.st_uid != ::geteuid())
                return false;

            return ::unlinkat (folderFd, exportFileName, 0) == 0;
        }

        bool writeAll (int fd, const juce::MemoryBlock& bytes)
        {
            auto* data = static_cast<const char*> (bytes.getData());
            auto left = bytes.getSize();
            while (left > 0)
            {
                const auto n = ::write (fd, data, left);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                data += n;
                left -= (size_t) n;
            }
            return true;
        }
       #endif
    }

    juce::File privateExportFolder (const juce::File& tempRoot)
    {
       #if JUCE_WINDOWS
        return tempRoot.getChildFile ("Zintolo");
       #else
        return tempRoot.getChildFile ("Zintolo-" + juce::String ((int) ::geteuid()));
       #endif
    }

    ExportWriteResult writeExportToTempFolder (const juce::MidiFile& midi, const juce::File& tempRoot)
    {
        const auto folder = privateExportFolder (tempRoot);
        const auto target = folder.getChildFile (exportFileName);

        juce::MemoryBlock bytes;
        if (! serialise (midi, bytes))
            return { ExportWriteStatus::writeFailed, target };

       #if JUCE_WINDOWS
        if (! folder.createDirectory() || (target.exists() && ! target.deleteFile()))
            return { ExportWriteStatus::writeFailed, target };

        juce::FileOutputStream out (target, 16384);
        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
            return { ExportWriteStatus::writeFailed, target };
        out.flush();
        return { out.getStatus().wasOk() ? ExportWriteStatus::written : ExportWriteStatus::writeFailed, target };
       #else
        // Everything below works relative to the opened folder, so nobody can swap the folder
        // for a link between the checks and the write.
        int opened = -1;
        const auto folderStatus = openPrivateFolder (folder, opened);
        const Descriptor folderFd { opened };
        if (folderStatus != ExportWriteStatus::written)
            return { folderStatus, target };

        if (! clearPreviousExport (folderFd.fd))
            return { ExportWriteStatus::fileNotOurs, target };

        // O_EXCL: if anything appeared at the name since it was cleared, fail rather than
        // write through it.
        const Descriptor fileFd { ::openat (folderFd.fd, exportFileName,
                                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) };
        if (fileFd.fd < 0)
            return { errno == EEXIST || errno == ELOOP ? ExportWriteStatus::fileNotOurs
                                                       : ExportWriteStatus::writeFailed, target };

        if (! writeAll (fileFd.fd, bytes))
        {
            ::unlinkat (folderFd.fd, exportFileName, 0);
            return { ExportWriteStatus::writeFailed, target };
        }
        return { ExportWriteStatus::written, target };
       #endif
    }

    ExportWriteResult writeExportToFile (const juce::MidiFile& midi, const juce::File& target)
    {
        juce::MemoryBlock bytes;
        if (! serialise (midi, bytes))
            return { ExportWriteStatus::writeFailed, target, "the MIDI data could not be built" };

        juce::TemporaryFile temp (target);
        {
            juce::FileOutputStream out (temp.getFile(), 16384);
            if (! out.openedOk())
                return { ExportWriteStatus::writeFailed, target, out.getStatus().getErrorMessage() };
            if (! out.write (bytes.getData(), bytes.getSize()))
                return { ExportWriteStatus::writeFailed, target, out.getStatus().getErrorMessage() };
            out.flush();
            if (! out.getStatus().wasOk())
                return { ExportWriteStatus::writeFailed, target, out.getStatus().getErrorMessage() };
        }
        if (! temp.overwriteTargetFileWithTemporary())
            return { ExportWriteStatus::writeFailed, target, "the existing file could not be replaced" };
        return { ExportWriteStatus::written, target, {} };
    }

    juce::File withMidiExtension (const juce::File& chosen)
    {
        if (chosen == juce::File() || chosen.hasFileExtension ("mid;midi"))
            return chosen;
        return chosen.getSiblingFile (chosen.getFileName() + ".mid");
    }

    juce::File chooseMidiSaveFolder (const juce::File& lastUsed, const juce::File& fallback)
    {
        for (const auto& candidate : { lastUsed, fallback })
            if (candidate != juce::File() && candidate.isDirectory())
                return candidate;
        return juce::File::getCurrentWorkingDirectory();
    }
}
