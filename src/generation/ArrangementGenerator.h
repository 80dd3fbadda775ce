#pragma once

#include "model/SceneTypes.h"
#include "generation/ArrangementTables.h"

#include <string>
#include <vector>

// Pure building blocks of arrangement randomize and mutate: song forms, marker placement,
// degree progressions and parameter-change sections. Every draw comes from JUCE's system
// random generator.
namespace zintolo
{
    // A song form of n section letters ("AABA"). Up to four markers the form comes from the
    // weighted table; longer forms either double every letter of a form half as long or join
    // two shorter forms, each starting again from "A".
    std::string songForm (int markerCount);

    // The weighted table form for 1 to 4 markers.
    std::string tableForm (int markerCount);

    // "AB" -> "AABB".
    std::string doubleLetters (const std::string& form);

    // Sections a form uses: highest letter - 'A' + 1.
    int sectionCount (const std::string& form);

    // Disables marker slots 1..10 (each left with one default action) and places markers on
    // bar starts: every section start, other bars with a 30 % chance, never within 8 steps of
    // an enabled marker. Slot 0 is left as it is. Returns how many markers were placed.
    int placeMarkers (MarkerTable& markers, int bars);

    // Degrees (0..6) for n markers in order: a common progression with an occasional chord
    // substitution, or else draws from a bag that avoids repeating the previous degree, with
    // the first or the last marker sent home.
    std::vector<int> pickMarkerDegrees (int markerCount);

    // A progression entry after the substitution rule, given its neighbours (-1 for none).
    int substituteDegree (int degree, int previous, int next);

    // A parameter-change section's Param action content, avoiding the value section A already
    // has (unless every draw hits it).
    struct ParamChange
    {
        ParamKind kind = ParamKind::chordType;
        int value = 0;
    };
    ParamChange pickParamChange (const SceneRecord& sectionA);

    // The value index a scene holds for a Param action kind, or -1 when it holds none.
    int sceneParamValue (const SceneRecord& scene, ParamKind kind);

    // A marker's scene and degree live in its first action (the degree clamped to 0..6).
    // ensureAction gives an empty marker the default action first.
    void ensureAction (MarkerSlot& marker);
    int markerScene (const MarkerSlot& marker);
    int markerDegree (const MarkerSlot& marker);
}
