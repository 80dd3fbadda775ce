#pragma once

#include "state/SceneStore.h"
#include "generation/InfoMessage.h"

// Edits of the arranger's marker table that both the roll view and the marker editor make,
// with the messages they post. Message thread only; the caller sets the pattern-changed flag
// and refreshes its views.
namespace zintolo
{
    // "arplength" + 1, kept to 1..16 bars (16 when the parameter is missing).
    int arrangementBars (const juce::AudioProcessorValueTreeState& parameters);

    // Back to a free slot: disabled, at step 0, with one default action.
    void clearMarkerSlot (MarkerSlot& slot);

    // Takes the lowest free slot for a new marker at step (kept inside the arrangement).
    // Returns the slot, or -1 when all ten user slots are taken.
    int addMarkerAtStep (SceneStore& store, int step, int bars);

    // Where "+ Add marker" puts a new marker: the first step of the bar after the last marker,
    // at most the first step of the last bar, moved on past markers already there.
    int addMarkerCandidateStep (const MarkerTable& markers, int bars);

    // The index a new Param action of the given kind starts from: the value that kind has in
    // the scene the marker plays (the live parameters when that is the current scene).
    int markerCurrentParamValue (const SceneStore& store, const MarkerSlot& marker, ParamKind kind);

    // "Marker 3: " for the marker in slot, numbered as the user sees it.
    juce::String markerPrefix (const MarkerTable& markers, int slot, int bars);

    InfoMessage markersFullMessage();
    // The same, saying how many of the taken slots hold markers past the arrangement's end
    // and where the list shows them.
    InfoMessage markersFullMessage (const MarkerTable& markers, int bars);
    InfoMessage markerAddedMessage (const MarkerTable& markers, int slot, int bars);
}
