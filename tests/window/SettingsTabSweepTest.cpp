#include "window/ControlSweep.h"

// The Settings tab worked through the window's peer, in the standalone app (tempo) and in a
// plug-in host (autoplay). The manual link is left alone: it starts a web browser.
namespace zintolo::testing
{
    namespace
    {
        class SettingsTabSweep : public ControlSweep
        {
        protected:
            void SetUp() override
            {
                ControlSweep::SetUp();
                if (IsSkipped() || HasFatalFailure())
                    return;
                showTab (2);
            }

            juce::Component* byId (const juce::String& id) { return settingsTab().findChildWithID (id); }

            juce::Button* stepperButton (bool increment)
            {
                auto* stepper = dynamic_cast<StepperControl*> (byId ("tempo"));
                if (stepper == nullptr)
                    return nullptr;
                return increment ? &stepper->getIncrementButton() : &stepper->getDecrementButton();
            }

            ControlCase control (const char* name, Gesture gesture, const char* id, juce::Point<float> dragBy = {})
            {
                return { name, gesture, [this, id] { return byId (id); }, [this, id] { return paramText (id); }, dragBy };
            }
        };

        TEST_F (SettingsTabSweep, EveryControlWorksEveryTime)
        {
            const juce::Point<float> knobTurn { 0.0f, -40.0f };
            sweep ({
                control ("Theme", Gesture::click, ids::theme),
                { "Tempo +", Gesture::click, [this] { return stepperButton (true); },
                  [this] { return juce::String (processor->getInternalBpm()); } },
                { "Tempo -", Gesture::click, [this] { return stepperButton (false); },
                  [this] { return juce::String (processor->getInternalBpm()); } },
                control ("MIDI Channel", Gesture::pick, ids::midiChannel),
                control ("Latch", Gesture::toggle, ids::latch),
                { "Panic", Gesture::click, [this] { return byId ("panic"); },
                  [this] { return juce::String ((int) processor->panicRequested.load()); }, {}, {},
                  [this] { processor->panicRequested.store (false); } },   // as the audio thread takes it
                control ("Velocity", Gesture::pick, ids::velocityMode),
                control ("Transpose", Gesture::pick, ids::globalTranspose),
                control ("Expanded", Gesture::toggle, ids::arpComplex),
                control ("Audition Synth", Gesture::toggle, ids::synthEnabled),
                control ("Character", Gesture::drag, ids::synthCharacter, knobTurn),
                control ("Cutoff", Gesture::drag, ids::synthCutoff, knobTurn),
                control ("Env Amt", Gesture::drag, ids::synthEnvAmt, knobTurn),
                control ("Decay", Gesture::drag, ids::synthAmpDecay, knobTurn),
                control ("Space", Gesture::drag, ids::synthSpace, knobTurn),
            });
        }

        TEST_F (SettingsTabSweep, AutoplayWorksEveryTimeInAPluginHost)
        {
            open (false);
            showTab (2);
            sweep ({ control ("Autoplay", Gesture::toggle, ids::autoplay) });
        }
    }
}
