#include "export/MidiExportActions.h"

#include "export/ExportMidiFile.h"

namespace zintolo
{
    juce::String exportLengthText (const RenderedPattern* pattern)
    {
        const auto steps = exportLengthInSteps (pattern);
        if (steps % exportStepsPerBar != 0)
            return juce::String (steps) + (steps == 1 ? " step" : " steps");
        const auto bars = steps / exportStepsPerBar;
        return juce::String (bars) + (bars == 1 ? " bar" : " bars");
    }

    InfoMessage exportOutcomeMessage (ExportWriteStatus status, const RenderedPattern* pattern)
    {
        switch (status)
        {
            case ExportWriteStatus::written:
                return exportHasNotes (pattern)
                           ? InfoMessage { "Exported MIDI", "action.midi_export_ok" }
                           : InfoMessage { "Exported MIDI (empty, " + exportLengthText (pattern) + ")", "action.midi_export_empty" };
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
        return exportOutcomeMessage (result.status, pattern);
    }

    InfoMessage saveExportAs (const RenderedPattern* pattern, double bpm, const juce::File& chosen)
    {
        const auto target = withMidiExtension (chosen);
        const auto result = writeExportToFile (buildExportMidiFile (pattern, bpm), target);
        if (result.status != ExportWriteStatus::written)
            return { "MIDI save failed: " + target.getFullPathName()
                         + (result.reason.isNotEmpty() ? ": " + result.reason : juce::String()),
                     "action.midi_save_failed" };

        // The drag's help speaks of dropping onto a track; a saved file has its own.
        if (! exportHasNotes (pattern))
            return { "Saved MIDI: " + target.getFileName() + " (empty, " + exportLengthText (pattern) + ")",
                     "action.midi_export_empty" };
        return { "Saved MIDI: " + target.getFileName(), "action.midi_save_ok" };
    }
}
