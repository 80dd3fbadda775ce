#include "core/ZintoloParameters.h"
#include "core/ZintoloAudioProcessor.h"
#include "model/SceneFields.h"
#include "support/ParameterTreeFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
    enum class Kind { choice, boolean, integer, floating };

    struct Expected
    {
        const char* id;
        const char* name;
        Kind kind;
        float start, end, interval, skew;   // floats; ints use start/end
        float defaultValue;                 // plain value (choice index, 0/1, int, float)
        std::vector<const char*> choices;   // choice texts, first and last are enough for long lists
    };

    const std::vector<const char*> oneToSixteen { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16" };

    // The whole parameter set in host order, written out independently of the code.
    const std::vector<Expected> table {
        { "arpmode", "Mode", Kind::choice, 0, 15, 1, 1, 0, { "Up", "Down", "Up-Down", "Down-Up", "Converge", "Diverge", "Thirds", "Skip", "Pedal", "Thumb", "Spiral", "Add One", "Double", "Stutter", "Random", "As Played" } },
        { "arprate", "Rate", Kind::choice, 0, 14, 1, 1, 3, { "1/32", "1/16T", "1/32.", "1/16", "1/8T", "1/16.", "1/8", "1/4T", "1/8.", "1/4", "1/4.", "1/2", "1/2.", "1/1", "Free" } },
        { "arpfreehz", "Free Rate", Kind::floating, 0.1f, 50.0f, 0.01f, 0.3f, 2.0f, {} },
        { "arpoctaves", "Octaves", Kind::integer, 1, 6, 1, 1, 1, {} },
        { "arpgate", "Gate", Kind::floating, 0.05f, 1.0f, 0.01f, 1.0f, 0.5f, {} },
        { "arpchordrowtype", "Chord Row", Kind::choice, 0, 8, 1, 1, 0, { "Match Chord Type", "Octave", "Power", "Triad", "Triad + Bass", "Open", "Open + Bass", "1st Inv", "2nd Inv" } },
        { "arpenabled", "Arp On", Kind::boolean, 0, 1, 1, 1, 1, {} },
        { "arpaddbass", "Bass", Kind::choice, 0, 5, 1, 1, 0, { "None", "Add bass", "Two bass", "Fifth below", "Root+Fifth", "Pedal" } },
        { "arpchordtype", "Chord Type", Kind::choice, 0, 9, 1, 1, 4, { "Off", "Root", "Octave", "Power", "Triad", "7th", "Sus4", "Sus2", "9th", "11th" } },
        { "arpvoicing", "Voicing", Kind::choice, 0, 6, 1, 1, 0, { "Close", "Open", "Drop 1", "Drop 2", "Drop 3", "Wide", "Auto" } },
        { "arpoctave", "Octave", Kind::integer, -2, 2, 1, 1, 0, {} },
        { "arpinputenabled", "Input", Kind::boolean, 0, 1, 1, 1, 1, {} },
        { "root", "Root", Kind::choice, 0, 12, 1, 1, 1, { "Off", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" } },
        { "scale", "Scale", Kind::choice, 0, 13, 1, 1, 1, { "Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian", "Harm. Minor", "Mel. Minor", "Phryg. Dom.", "Whole Tone", "Penta Major", "Penta Minor", "Blues" } },
        { "arpswing", "Swing", Kind::floating, 0, 1, 0.01f, 1, 0, {} },
        { "arpspice", "Spice", Kind::floating, 0, 1, 0.01f, 1, 0.5f, {} },
        { "arprandomize", "Randomize", Kind::boolean, 0, 1, 1, 1, 0, {} },
        { "arpmutate", "Mutate", Kind::boolean, 0, 1, 1, 1, 0, {} },
        { "arprandomizescope", "Randomize Scope", Kind::choice, 0, 11, 1, 1, 0, { "Everything", "Step Grid", "+ Input and Arp", "+ Modulation", "+ Swing", "+ Root and Scale", "Step Grid Only", "Input only", "Arp only", "Modulation only", "Swing only", "Root and Scale only" } },
        { "arpgridlength", "Step Length", Kind::choice, 0, 15, 1, 1, 15, oneToSixteen },
        { "arpcomplex", "Complex", Kind::boolean, 0, 1, 1, 1, 0, {} },
        { "arparrangerenabled", "Arranger", Kind::boolean, 0, 1, 1, 1, 1, {} },
        { "arplength", "Length", Kind::choice, 0, 15, 1, 1, 3, oneToSixteen },
        { "autoplay", "Autoplay", Kind::boolean, 0, 1, 1, 1, 0, {} },
        { "latch", "Latch", Kind::boolean, 0, 1, 1, 1, 0, {} },
        { "velocitymode", "Velocity", Kind::choice, 0, 1, 1, 1, 0, { "Input", "Fixed" } },
        { "globaltranspose", "Transpose", Kind::choice, 0, 4, 1, 1, 2, { "+2 oct", "+1 oct", "0", "-1 oct", "-2 oct" } },
        { "arpcclanenumber", "CC Number", Kind::integer, -2, 127, 1, 1, -2, {} },
        { "midichannel", "MIDI Channel", Kind::choice, 0, 16, 1, 1, 1, { "Off", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16" } },
        { "synthcutoff", "Synth Cutoff", Kind::floating, 80, 18000, 1, 0.3f, 920, {} },
        { "synthcharacter", "Synth Character", Kind::floating, 0, 1, 0.01f, 1, 0.3f, {} },
        { "synthenvamt", "Synth Env Amt", Kind::floating, 0, 1, 0.01f, 1, 0.4f, {} },
        { "synthampdecay", "Synth Decay", Kind::floating, 0.05f, 2.0f, 0.001f, 0.4f, 0.15f, {} },
        { "synthspace", "Synth Space", Kind::floating, 0, 1, 0.01f, 1, 0.3f, {} },
        { "synthenabled", "Audition Synth", Kind::boolean, 0, 1, 1, 1, 0, {} },
        { "theme", "Theme", Kind::choice, 0, 1, 1, 1, 1, { "Light", "Dark" } },
        { "arpsceneindex", "Scene", Kind::integer, 1, 16, 1, 1, 1, {} },
    };

    juce::String text (juce::AudioProcessorParameter& p, float plainValue)
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (p);
        return p.getText (ranged.convertTo0to1 (plainValue), 0);
    }
}

TEST (Parameters, HostSeesAll37InOrderWithExactIdsNamesKindsRangesAndDefaults)
{
    ZintoloAudioProcessor processor;
    auto& params = processor.getValueTreeState();
    const auto& hostList = processor.getParameters();

    ASSERT_EQ (table.size(), 37u);
    ASSERT_EQ (hostList.size(), 37);
    EXPECT_EQ (params.state.getType().toString(), "PARAMS");
    EXPECT_EQ (params.undoManager, nullptr);

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& e = table[i];
        SCOPED_TRACE (e.id);

        auto* p = dynamic_cast<juce::RangedAudioParameter*> (hostList[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());

        const auto& r = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (r.start, e.start);
        EXPECT_FLOAT_EQ (r.end, e.end);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);

        switch (e.kind)
        {
            case Kind::choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (c, nullptr);
                ASSERT_EQ (c->choices.size(), (int) e.choices.size());
                for (size_t k = 0; k < e.choices.size(); ++k)
                    EXPECT_EQ (c->choices[(int) k], e.choices[k]);
                break;
            }
            case Kind::boolean:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                break;
            case Kind::integer:
                EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr);
                break;
            case Kind::floating:
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                EXPECT_FLOAT_EQ (r.interval, e.interval);
                EXPECT_FLOAT_EQ (r.skew, e.skew);
                break;
        }
    }
}

TEST (Parameters, ValueToTextShowsHertzAndPercentagesAndDefaultsElsewhere)
{
    ZintoloAudioProcessor processor;
    auto& params = processor.getValueTreeState();

    struct Case { const char* id; float value; const char* expected; };
    const Case cases[] {
        { "arpfreehz", 2.0f, "2.0 Hz" },
        { "arpfreehz", 0.1f, "0.1 Hz" },
        { "arpfreehz", 12.34f, "12.3 Hz" },
        { "arpfreehz", 50.0f, "50.0 Hz" },
        { "synthcharacter", 0.3f, "30%" },
        { "synthenvamt", 0.4f, "40%" },
        { "synthspace", 1.0f, "100%" },
        { "synthspace", 0.0f, "0%" },
        { "synthspace", 0.07f, "7%" },
        { "arprate", 3.0f, "1/16" },
        { "midichannel", 0.0f, "Off" },
        { "globaltranspose", 2.0f, "0" },
        { "arpcclanenumber", -2.0f, "-2" },
        { "arpenabled", 1.0f, "On" },
        { "latch", 0.0f, "Off" },
        // The knobs of the Arp tab read as the window shows them.
        { "arpgate", 0.05f, "5%" },
        { "arpgate", 0.5f, "50%" },
        { "arpswing", 0.33f, "33%" },
        { "arpspice", 1.0f, "100%" },
        { "arpoctave", 1.0f, "+1" },
        { "arpoctave", 0.0f, "0" },
        { "arpoctave", -2.0f, "-2" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (text (*params.getParameter (c.id), c.value), c.expected) << c.id << " " << c.value;
}

TEST (Parameters, TypedPercentagesReadBackAsFractions)
{
    ZintoloAudioProcessor processor;
    auto* p = processor.getValueTreeState().getParameter ("synthspace");

    EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText ("30%")), 0.3f, 1.0e-6f);
    EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText ("75")), 0.75f, 1.0e-6f);
    EXPECT_NEAR (zintolo::percentFromText ("12 %"), 0.12f, 1.0e-6f);

    // A typed gate or octave reads as its text shows it.
    auto* gate = processor.getValueTreeState().getParameter ("arpgate");
    EXPECT_NEAR (gate->convertFrom0to1 (gate->getValueForText ("75%")), 0.75f, 1.0e-6f);
    auto* octave = processor.getValueTreeState().getParameter ("arpoctave");
    EXPECT_FLOAT_EQ (octave->convertFrom0to1 (octave->getValueForText ("+1")), 1.0f);
    EXPECT_FLOAT_EQ (octave->convertFrom0to1 (octave->getValueForText ("-2")), -2.0f);
}

TEST (Parameters, AreReadThroughRawValuesAfterAHostChange)
{
    ZintoloAudioProcessor processor;
    auto& params = processor.getValueTreeState();
    auto* scene = params.getParameter ("arpsceneindex");

    scene->setValueNotifyingHost (scene->convertTo0to1 (5.0f));
    EXPECT_FLOAT_EQ (params.getRawParameterValue ("arpsceneindex")->load(), 5.0f);
}

// A fresh instance holds every parameter at exactly its default, whatever JUCE version builds
// it: a captured scene then equals a default scene, and a saved state shows "2" and not
// "2.000000238418579" for the free rate. Float ranges still map a host's normalised values the
// way JUCE's plain skewed ranges do.
TEST (Parameters, StartAtExactlyTheirDefaultsAndMapLikePlainRanges)
{
    // A bare tree: the processor itself moves a few parameters once it is built.
    zintolo::testing::ParameterTreeHost host;
    auto& params = host.parameters;

    for (auto* p : host.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        SCOPED_TRACE (ranged->getParameterID());
        const auto exactDefault = ranged->convertFrom0to1 (ranged->getDefaultValue());
        EXPECT_EQ (params.getRawParameterValue (ranged->getParameterID())->load(), exactDefault);

        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p))
        {
            const juce::NormalisableRange<float> plain { f->range.start, f->range.end, f->range.interval, f->range.skew };
            for (int i = 0; i <= 1000; ++i)
            {
                const auto x = (float) i / 1000.0f;
                EXPECT_EQ (f->convertFrom0to1 (x), plain.snapToLegalValue (plain.convertFrom0to1 (x))) << x;
                EXPECT_EQ (f->convertTo0to1 (f->convertFrom0to1 (x)), plain.convertTo0to1 (plain.snapToLegalValue (plain.convertFrom0to1 (x)))) << x;
            }
        }
    }

    const auto xml = params.copyState().createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->toString().contains ("id=\"arpfreehz\" value=\"2.0\"")) << xml->toString();
}

// The scene fields clamp to exactly the ranges of the parameters they mirror; only the chord
// row type also allows -1, "still to be resolved".
TEST (Parameters, SceneFieldRangesAreTheRangesOfTheirParameters)
{
    ZintoloAudioProcessor processor;
    auto& params = processor.getValueTreeState();
    const zintolo::SceneRecord defaults;
    zintolo::forEachSceneField (defaults, [&params] (const zintolo::SceneField& field, const auto&)
    {
        SCOPED_TRACE (field.key);
        auto* p = params.getParameter (field.parameterId);
        ASSERT_NE (p, nullptr);
        const auto& r = p->getNormalisableRange();
        const auto minimum = juce::String (field.key) == "chordRowType" ? -1.0 : (double) r.start;
        EXPECT_EQ ((float) field.minimum, (float) minimum);
        EXPECT_EQ ((float) field.maximum, r.end);
    });
}
