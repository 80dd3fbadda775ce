#include "generation/ArrangementGenerator.h"
#include "generation/GenerationMath.h"

#include <algorithm>
#include <cstdlib>

namespace zintolo
{
    using namespace arrangegen;

    namespace
    {
        juce::Random& rng() { return generationRandom(); }

        template <size_t N>
        std::string pickForm (const std::array<WeightedForm, N>& forms)
        {
            std::array<int, N> weights {};
            for (size_t i = 0; i < N; ++i)
                weights[i] = forms[i].weight;

            const auto picked = weightedPick (weights, (int) N - 1);
            return forms[(size_t) juce::jmax (0, picked)].letters;
        }

        template <size_t N>
        std::vector<int> pickProgression (const std::array<Progression, N>& table, int n)
        {
            const auto& row = table[(size_t) rng().nextInt ((int) N)];
            std::vector<int> degrees;
            for (int c = 0; c < n; ++c)
            {
                const auto previous = c > 0 ? row[(size_t) c - 1] : -1;
                const auto next = c + 1 < n ? row[(size_t) c + 1] : -1;
                degrees.push_back (substituteDegree (row[(size_t) c], previous, next));
            }
            return degrees;
        }

        std::vector<int> progressionDegrees (int n)
        {
            switch (n)
            {
                case 2: return pickProgression (progressionsOf2, n);
                case 3: return pickProgression (progressionsOf3, n);
                case 4: return pickProgression (progressionsOf4, n);
                case 5: return pickProgression (progressionsOf5, n);
                case 6: return pickProgression (progressionsOf6, n);
                case 7: return pickProgression (progressionsOf7, n);
                case 8: return pickProgression (progressionsOf8, n);
                default: return {};
            }
        }

        std::vector<int> bagDegrees (int n)
        {
            std::vector<int> degrees;
            for (int c = 0; c < n; ++c)
            {
                auto degree = fallbackDegreeBag[(size_t) rng().nextInt ((int) fallbackDegreeBag.size())];
                for (int redraw = 0; redraw < fallbackRedraws && c > 0 && degree == degrees.back(); ++redraw)
                    degree = fallbackDegreeBag[(size_t) rng().nextInt ((int) fallbackDegreeBag.size())];
                degrees.push_back (degree);
            }

            if (! degrees.empty())
            {
                if (rng().nextBool())
                    degrees.front() = 0;
                else
                    degrees.back() = 0;
            }
            return degrees;
        }

        bool markerNear (const MarkerTable& markers, int step)
        {
            for (const auto& m : markers)
                if (m.enabled && std::abs (m.stepPos - step) < minMarkerDistance)
                    return true;
            return false;
        }

        int sectionLengthBars (int bars)
        {
            if (bars < 5)
                return 1;
            if (bars < 12)
                return rng().nextBool() ? 1 : 2;
            return 2;
        }
    }

    std::string tableForm (int markerCount)
    {
        switch (markerCount)
        {
            case 2:  return pickForm (formsOf2);
            case 3:  return pickForm (formsOf3);
            case 4:  return pickForm (formsOf4);
            default: return "A";
        }
    }

    std::string doubleLetters (const std::string& form)
    {
        std::string doubled;
        for (auto letter : form)
            doubled.append (2, letter);
        return doubled;
    }

    std::string songForm (int markerCount)
    {
        const auto n = markerCount;
        if (n <= largestTableForm)
            return tableForm (n);

        if ((n % 2) == 1 || ! rng().nextBool())
        {
            const auto k = n >= 6 ? rng().nextInt (3) : rng().nextInt (2);
            const auto first = songForm (k + 2);
            return first + songForm (n - k - 2);
        }

        return doubleLetters (songForm (n / 2));
    }

    int sectionCount (const std::string& form)
    {
        char highest = 'A';
        for (auto letter : form)
            highest = std::max (highest, letter);
        return highest - 'A' + 1;
    }

    int placeMarkers (MarkerTable& markers, int bars)
    {
        for (int slot = 1; slot < numMarkerSlots; ++slot)
        {
            markers[(size_t) slot].enabled = false;
            markers[(size_t) slot].actions.assign (1, MarkerAction {});
        }

        const auto sectionBars = sectionLengthBars (bars);
        int nextSlot = 1;
        int placed = 0;

        for (int bar = 0; bar < bars && nextSlot < numMarkerSlots; ++bar)
        {
            const auto wanted = (bar % sectionBars) == 0 || rng().nextFloat() < extraMarkerChance;
            const auto step = bar * numGridColumns;
            if (! wanted || markerNear (markers, step))
                continue;

            auto& m = markers[(size_t) nextSlot++];
            m.enabled = true;
            m.stepPos = step;
            m.actions.assign (1, MarkerAction {});
            ++placed;
        }

        return placed;
    }

    int substituteDegree (int degree, int previous, int next)
    {
        for (const auto& rule : substitutions)
        {
            if (rule.from != degree)
                continue;

            const auto blocked = previous == rule.to || next == rule.to;
            return (rng().nextFloat() < substitutionChance && ! blocked) ? rule.to : degree;
        }
        return degree;
    }

    std::vector<int> pickMarkerDegrees (int markerCount)
    {
        // The chance is drawn before asking whether a progression fits, so every marker count
        // takes the same draw here.
        const auto n = juce::jmax (0, markerCount);
        const auto wantProgression = rng().nextFloat() < progressionChance;
        if (wantProgression && n >= fewestProgressionMarkers && n <= mostProgressionMarkers)
            return progressionDegrees (n);

        return bagDegrees (n);
    }

    int sceneParamValue (const SceneRecord& scene, ParamKind kind)
    {
        switch (kind)
        {
            case ParamKind::bass:       return scene.bass;
            case ParamKind::chordType:  return scene.chordType;
            case ParamKind::voicing:    return scene.voicing;
            case ParamKind::octave:     return scene.octave + 2;
            case ParamKind::mode:       return scene.mode;
            case ParamKind::octaves:    return scene.octaves - 1;
            case ParamKind::input:      return scene.inputEnabled ? 1 : 0;
            case ParamKind::arpOn:      return scene.arpEnabled ? 1 : 0;
            case ParamKind::rate:       return scene.rate;
            // Not held by a scene, or not on a whole-index scale.
            case ParamKind::gate:
            case ParamKind::swing:
            case ParamKind::root:
            case ParamKind::scale:      return -1;
        }
        return -1;
    }

    ParamChange pickParamChange (const SceneRecord& sectionA)
    {
        std::array<int, paramChangeTable.size()> kindWeights {};
        for (size_t i = 0; i < paramChangeTable.size(); ++i)
            kindWeights[i] = paramChangeTable[i].kindWeight;

        const auto& entry = paramChangeTable[(size_t) juce::jmax (0, weightedPick (kindWeights, (int) kindWeights.size() - 1))];
        const auto current = sceneParamValue (sectionA, entry.kind);

        ParamChange change;
        change.kind = entry.kind;
        for (int draw = 0; draw < paramChangeDraws; ++draw)
        {
            change.value = juce::jmax (0, weightedPick (entry.valueWeights.data(), entry.valueCount, entry.valueCount - 1));
            if (change.value != current)
                break;
        }
        return change;
    }

    void ensureAction (MarkerSlot& marker)
    {
        if (marker.actions.empty())
            marker.actions.push_back (MarkerAction {});
    }

    int markerScene (const MarkerSlot& marker)
    {
        return marker.actions.empty() ? 0 : marker.actions.front().sceneTarget;
    }

    int markerDegree (const MarkerSlot& marker)
    {
        return marker.actions.empty() ? 0 : juce::jlimit (0, highestDegree, marker.actions.front().sceneDegree());
    }
}
