#include "editor/arranger/ArrangerTexts.h"

#include <array>

namespace zintolo
{
    namespace
    {
        constexpr std::array<const char*, 7> degreeNames { "I", "II", "III", "IV", "V", "VI", "VII" };
        constexpr int lastStep = 16 * 16 - 1;
    }

    juce::String formatBarStep (int step)
    {
        return "Bar " + formatBarDotStep (juce::jlimit (0, lastStep, step));
    }

    juce::String formatBarDotStep (int step)
    {
        const auto s = juce::jmax (0, step);
        return juce::String (s / 16 + 1) + "." + juce::String (s % 16 + 1);
    }

    juce::String formatSignedAmount (int amount)
    {
        if (amount > 0)
            return "+" + juce::String (amount);
        if (amount < 0)
            return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + juce::String (-(juce::int64) amount);
        return "0";
    }

    juce::String degreeName (int degree)
    {
        return degreeNames[(size_t) juce::jlimit (0, 6, degree)];
    }

    PlayedDegree playedDegree (int amount, int noteCount) noexcept
    {
        if (noteCount <= 0)
            return { 0, 0 };
        const auto octaves = amount >= 0 ? amount / noteCount : -((-amount + noteCount - 1) / noteCount);
        return { amount - octaves * noteCount, octaves };
    }

    juce::String playedDegreeText (PlayedDegree played)
    {
        const auto name = degreeName (played.degree);
        return played.octaves == 0 ? name : name + " " + formatSignedAmount (played.octaves) + " oct";
    }

    juce::String actionSummary (const MarkerAction& action)
    {
        switch (action.kind)
        {
            case ActionKind::scene:
                return (action.sceneTarget == sceneTargetSelected ? juce::String ("Selected")
                                                                  : "Scene " + juce::String (action.sceneTarget + 1))
                     + (action.sceneContinue ? " (continue)" : " (restart)");
            case ActionKind::param:
            {
                const auto count = paramKindValueCount (action.paramKind);
                return juce::String (paramKindName (action.paramKind)) + ": "
                     + paramValueName (action.paramKind, juce::jlimit (0, count - 1, action.paramValue));
            }
            case ActionKind::transpose:
                return "Shift " + formatSignedAmount (action.transposeAmount) + " "
                     + (action.transposeUnit == 0 ? "st" : action.transposeUnit == 1 ? "oct" : "");
            case ActionKind::degree:
                return "Degree " + degreeName (action.transposeAmount);
        }
        return {};
    }

    AmountRange amountRange (ActionKind kind, int unit, int noteCount)
    {
        if (kind == ActionKind::degree)
            return { 0, juce::jmax (0, noteCount - 1) };
        if (unit == 0)
            return { -24, 24 };
        if (unit == 1)
            return { -3, 3 };
        return { 0, 0 };
    }

    juce::String amountText (ActionKind kind, int amount)
    {
        return kind == ActionKind::degree ? degreeName (amount) : formatSignedAmount (amount);
    }
}
