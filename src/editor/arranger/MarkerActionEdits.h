#pragma once

#include "state/SceneStore.h"
#include "generation/InfoMessage.h"

// The marker editor's edits of one action (index k of the marker in slot m), each writing the
// processor's marker table and returning the message to post. The rows call these and then
// tell the Arranger tab; keeping the edits here lets them be checked without a window.
// Every function ignores a slot or action index that does not exist.
namespace zintolo::markeredits
{
    struct Target
    {
        SceneStore& store;
        int bars;       // arrangement length, for the marker numbers
        int slot;
        int action;
        int noteCount;  // notes of the current scale, for degrees
    };

    // Combo-box ids follow the rows' boxes; 0 means nothing is selected.
    InfoMessage setSceneTarget (const Target& t, int sceneBoxId);
    InfoMessage setContinue (const Target& t, bool shouldContinue);
    InfoMessage setDegree (const Target& t, int degreeBoxId);
    InfoMessage setKind (const Target& t, int kindBoxId);
    InfoMessage setParamKind (const Target& t, int paramBoxId);
    InfoMessage setParamValue (const Target& t, int valueBoxId);
    InfoMessage setUnit (const Target& t, int unitBoxId, const juce::String& unitText);
    InfoMessage setAmount (const Target& t, double value);
    InfoMessage setPosition (const Target& t, double value);

    // "+", "-" and "×". hasChanged tells whether the table changed (the limit and the locked
    // start marker only explain themselves).
    InfoMessage addEntry (const Target& t, bool& hasChanged);
    InfoMessage removeEntry (const Target& t, bool& hasChanged);
    InfoMessage removeMarker (const Target& t, bool& hasChanged);

    // "+ Add marker": the new marker's slot, or -1 when the table is full.
    int addMarkerFromEditor (SceneStore& store, int bars, InfoMessage& message);
}
