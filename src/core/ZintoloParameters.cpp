#include "core/ZintoloParameters.h"
#include "model/ParameterIds.h"

namespace zintolo
{
    namespace
    {
        using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

        // Every parameter carries version hint 0: the set has been stable since the first
        // release, and hosts match automation by ID.
        juce::ParameterID pid (const char* id)
        {
            return juce::ParameterID { id, 0 };
        }

        template <size_t N>
        juce::StringArray choiceList (const std::array<const char*, N>& names)
        {
            juce::StringArray list;
            for (auto* name : names)
                list.add (name);
            return list;
        }

        // "1" to "16", optionally after a leading entry such as "Off".
        juce::StringArray numberedChoices (int count, const char* leading = nullptr)
        {
            juce::StringArray list;
            if (leading != nullptr)
                list.add (leading);
            for (int i = 1; i <= count; ++i)
                list.add (juce::String (i));
            return list;
        }

        juce::String limitLength (const juce::String& text, int maximumStringLength)
        {
            return maximumStringLength > 0 ? text.substring (0, maximumStringLength) : text;
        }

        void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
        {
            layout.add (std::make_unique<juce::AudioParameterChoice> (pid (id), name, choices, defaultIndex));
        }

        void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
        {
            layout.add (std::make_unique<juce::AudioParameterBool> (pid (id), name, defaultValue));
        }

        void addInt (Layout& layout, const char* id, const char* name, int minValue, int maxValue, int defaultValue,
                     juce::AudioParameterIntAttributes attributes = {})
        {
            layout.add (std::make_unique<juce::AudioParameterInt> (pid (id), name, minValue, maxValue, defaultValue, attributes));
        }

        void addFloat (Layout& layout, const char* id, const char* name, juce::NormalisableRange<float> range, float defaultValue,
                       juce::AudioParameterFloatAttributes attributes = {})
        {
            layout.add (std::make_unique<juce::AudioParameterFloat> (pid (id), name, range, defaultValue, attributes));
        }

        juce::AudioParameterFloatAttributes percentAttributes()
        {
            return juce::AudioParameterFloatAttributes()
                       .withStringFromValueFunction (percentToText)
                       .withValueFromStringFunction (percentFromText);
        }

        juce::AudioParameterIntAttributes signedAttributes()
        {
            return juce::AudioParameterIntAttributes()
                       .withStringFromValueFunction ([] (int value, int maximumStringLength) { return signedToText (value, maximumStringLength); })
                       .withValueFromStringFunction ([] (const juce::String& text)
                       {
                           const auto t = text.trim();
                           return (t.startsWithChar ('+') ? t.substring (1) : t).getIntValue();
                       });
        }

        // JUCE's own range, except that a conversion from 0..1 lands on the interval grid as
        // the parameter's value does. The tree's first raw value is converted straight from
        // the default's normalised form, and newer JUCE versions never replace a value that is
        // only approximately equal, so without the snap "arpfreehz" would start at 2.00000024.
        juce::NormalisableRange<float> range (float start, float end, float interval, float skew)
        {
            const juce::NormalisableRange<float> plain { start, end, interval, skew };
            juce::NormalisableRange<float> snapped {
                start, end,
                [plain] (float, float, float proportion) { return plain.snapToLegalValue (plain.convertFrom0to1 (proportion)); },
                [plain] (float, float, float value)      { return plain.convertTo0to1 (value); },
                [plain] (float, float, float value)      { return plain.snapToLegalValue (value); }
            };
            // Kept for everything that reads them: step counts, sliders.
            snapped.interval = interval;
            snapped.skew = skew;
            return snapped;
        }
    }

    juce::String freeRateToText (float value, int maximumStringLength)
    {
        return limitLength (juce::String (value, 1) + " Hz", maximumStringLength);
    }

    juce::String percentToText (float value, int maximumStringLength)
    {
        return limitLength (juce::String (juce::roundToInt (value * 100.0f)) + "%", maximumStringLength);
    }

    juce::String signedToText (int value, int maximumStringLength)
    {
        return limitLength (value > 0 ? "+" + juce::String (value) : juce::String (value), maximumStringLength);
    }

    float percentFromText (const juce::String& text)
    {
        return text.trim().getFloatValue() / 100.0f;
    }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
    {
        using namespace ids;
        namespace c = choices;

        Layout layout;

        addChoice (layout, arpMode,           "Mode",            choiceList (c::modes), 0);
        addChoice (layout, arpRate,           "Rate",            choiceList (c::rates), 3);
        addFloat  (layout, arpFreeHz,         "Free Rate",       range (0.1f, 50.0f, 0.01f, 0.3f), 2.0f,
                   juce::AudioParameterFloatAttributes().withStringFromValueFunction (freeRateToText));
        addInt    (layout, arpOctaves,        "Octaves",         1, 6, 1);
        addFloat  (layout, arpGate,           "Gate",            range (0.05f, 1.0f, 0.01f, 1.0f), 0.5f, percentAttributes());
        addChoice (layout, arpChordRowType,   "Chord Row",       choiceList (c::chordRowTypes), 0);
        addBool   (layout, arpEnabled,        "Arp On",          true);
        addChoice (layout, arpAddBass,        "Bass",            choiceList (c::bassModes), 0);
        addChoice (layout, arpChordType,      "Chord Type",      choiceList (c::chordTypes), 4);
        addChoice (layout, arpVoicing,        "Voicing",         choiceList (c::voicings), 0);
        addInt    (layout, arpOctave,         "Octave",          -2, 2, 0, signedAttributes());
        addBool   (layout, arpInputEnabled,   "Input",           true);
        addChoice (layout, root,              "Root",            choiceList (c::roots), 1);
        addChoice (layout, scale,             "Scale",           choiceList (c::scales), 1);
        addFloat  (layout, arpSwing,          "Swing",           range (0.0f, 1.0f, 0.01f, 1.0f), 0.0f, percentAttributes());
        addFloat  (layout, arpSpice,          "Spice",           range (0.0f, 1.0f, 0.01f, 1.0f), 0.5f, percentAttributes());
        addBool   (layout, arpRandomize,      "Randomize",       false);
        addBool   (layout, arpMutate,         "Mutate",          false);
        addChoice (layout, arpRandomizeScope, "Randomize Scope", choiceList (c::randomizeScopes), 0);
        addChoice (layout, arpGridLength,     "Step Length",     numberedChoices (16), 15);
        addBool   (layout, arpComplex,        "Complex",         false);
        addBool   (layout, arpArrangerEnabled,"Arranger",        true);
        addChoice (layout, arpLength,         "Length",          numberedChoices (16), 3);
        addBool   (layout, autoplay,          "Autoplay",        false);
        addBool   (layout, latch,             "Latch",           false);
        addChoice (layout, velocityMode,      "Velocity",        choiceList (c::velocityModes), 0);
        addChoice (layout, globalTranspose,   "Transpose",       choiceList (c::globalTransposes), 2);
        addInt    (layout, arpCcLaneNumber,   "CC Number",       -2, 127, -2);
        addChoice (layout, midiChannel,       "MIDI Channel",    numberedChoices (16, "Off"), 1);
        addFloat  (layout, synthCutoff,       "Synth Cutoff",    range (80.0f, 18000.0f, 1.0f, 0.3f), 920.0f);
        addFloat  (layout, synthCharacter,    "Synth Character", range (0.0f, 1.0f, 0.01f, 1.0f), 0.3f, percentAttributes());
        addFloat  (layout, synthEnvAmt,       "Synth Env Amt",   range (0.0f, 1.0f, 0.01f, 1.0f), 0.4f, percentAttributes());
        addFloat  (layout, synthAmpDecay,     "Synth Decay",     range (0.05f, 2.0f, 0.001f, 0.4f), 0.15f);
        addFloat  (layout, synthSpace,        "Synth Space",     range (0.0f, 1.0f, 0.01f, 1.0f), 0.3f, percentAttributes());
        addBool   (layout, synthEnabled,      "Audition Synth",  false);
        addChoice (layout, theme,             "Theme",           choiceList (c::themes), 1);
        addInt    (layout, arpSceneIndex,     "Scene",           1, 16, 1);

        return layout;
    }
}
