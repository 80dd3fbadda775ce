#include "export/MidiExportActions.h"

#include "export/ExportMidiFile.h"

namespace zintolo
{
    InfoMessage exportOutcomeMessage (ExportWriteStatus status, bool hasNotes)
    {
        switch (status)
        {
            case ExportWriteStatus::written:
                return hasNotes ? InfoMessage { "Exported MIDI", "action.midi_export_ok" }
                                : InfoMessage { "Exported MIDI (empty)", "action.midi_export_empty" };
            case ExportWriteStatus::folderNotPrivate:
                return { "MIDI export: temp folder not private, nothing written", "action.midi_export_failed" };
            case ExportWriteStatus::fileNotOurs:
                return { "MIDI export: Zintolo.mid there is not ours, left alone", "action.midi_export_failed" };
            case ExportWriteStatus::writeFailed:
                break;
        }
        return { "MIDI export: write failed", "action.midi_export_failed" };
    }

    InfoMessage exportAndDrag (const RenderedPattern* pattern, double bpm, const juce::File& tempRoot,
                               const ExternalFileDrag& drag)
    {
        const auto result = writeExportToTempFolder (buildExportMidiFile (pattern, bpm), tempRoot);
        if (result.status == ExportWriteStatus::written && drag)
            drag (result.file);
        return exportOutcomeMessage (result.status, exportHasNotes (pattern));
    }

    InfoMessage saveExportAs (const RenderedPattern* pattern, double bpm, const juce::File& target)
    {
        const auto result = writeExportToFile (buildExportMidiFile (pattern, bpm), target);
        if (result.status != ExportWriteStatus::written)
            return exportOutcomeMessage (result.status, false);
        return { "Saved MIDI: " + target.getFileName() + (exportHasNotes (pattern) ? "" : " (empty)"),
                 exportHasNotes (pattern) ? "action.midi_export_ok" : "action.midi_export_empty" };
    }
}
