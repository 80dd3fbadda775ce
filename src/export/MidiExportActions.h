#pragma once

#include "engine/RenderedPattern.h"
#include "export/ExportFileWriter.h"
#include "generation/InfoMessage.h"

#include <functional>

// The two ways the shown pattern leaves the editor as a MIDI file: dragged out of the window
// through the operating system, or saved where the user chooses. Message thread only. Each
// returns the message the editor posts to its info bar.
namespace zintolo
{
    // Hands the finished file to the platform's drag and drop; returns when the drag is over.
    using ExternalFileDrag = std::function<void (const juce::File&)>;

    // How long the file is, as the message tells it: "4 bars", "1 bar", "24 steps".
    juce::String exportLengthText (const RenderedPattern* pattern);

    // The info-bar message for the outcome of writing an export. A file without notes says
    // how much silence it holds.
    InfoMessage exportOutcomeMessage (ExportWriteStatus status, const RenderedPattern* pattern);

    // Builds the file, writes "Zintolo.mid" into the private folder under tempRoot and, only
    // when that worked, starts the drag.
    InfoMessage exportAndDrag (const RenderedPattern* pattern, double bpm, const juce::File& tempRoot,
                               const ExternalFileDrag& drag);

    // The same file, written to a place the user picked (".mid" added to a bare name). A
    // failure names the file and the system's reason.
    InfoMessage saveExportAs (const RenderedPattern* pattern, double bpm, const juce::File& chosen);
}
