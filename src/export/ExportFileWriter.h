#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zintolo
{
    inline constexpr const char* exportFileName = "Zintolo.mid";

    enum class ExportWriteStatus
    {
        written,
        folderNotPrivate,   // the per-user folder is a link, not a folder, or someone else's
        fileNotOurs,        // something other than our own plain file sits at the target name
        writeFailed
    };

    struct ExportWriteResult
    {
        ExportWriteStatus status = ExportWriteStatus::writeFailed;
        juce::File file;
        juce::String reason;   // the system's words for a failed write, when it gave any
    };

    // The temporary folder is shared by every user of the machine, so the drag file lives in a
    // per-user subfolder of it that only its owner may enter. On Windows the temporary folder
    // already belongs to the user and the subfolder is just tidiness.
    juce::File privateExportFolder (const juce::File& tempRoot);

    // Writes the file as "Zintolo.mid" in the private subfolder of tempRoot, replacing the
    // previous export. Creates the subfolder owner-only, refuses one that is a link or belongs
    // to someone else, never follows a link at the file name and never replaces a file that is
    // not ours. The file is complete and closed when this returns.
    ExportWriteResult writeExportToTempFolder (const juce::MidiFile& midi, const juce::File& tempRoot);

    // Writes the file where the user chose to save it. The old file, if any, is replaced only
    // once the new one has been written completely.
    ExportWriteResult writeExportToFile (const juce::MidiFile& midi, const juce::File& target);

    // The file a chosen save name stands for: a name without ".mid" or ".midi" gets ".mid"
    // added, since hosts and file browsers go by the extension.
    juce::File withMidiExtension (const juce::File& chosen);

    // The folder a save chooser opens in: the last one saved into while it still exists,
    // else the fallback (the home folder), else the current working folder.
    juce::File chooseMidiSaveFolder (const juce::File& lastUsed, const juce::File& fallback);
}
