#include "window/ControlSweep.h"

#include "editor/ControlHelp.h"
#include "editor/HelpText.h"
#include "editor/arranger/ActionEntryRow.h"
#include "editor/arranger/MarkerRow.h"
#include "editor/widgets/StepperControl.h"

// What every control tells before and while it is used: its value beside a knob or slider,
// a double-click back to the default, a typed value through the right-click menu, and its help
// text as a tooltip. All of it through the window's peer, as a user's mouse and keys arrive.
namespace zintolo::testing
{
    namespace
    {
        struct KnobCase
        {
            const char* name;
            const char* parameterID;
            int tab;
            std::function<juce::Slider*()> find;
        };

        // Equal as far as a parameter's interval can tell.
        bool near (float a, float b) { return std::abs (a - b) <= 1.0e-4f * juce::jmax (1.0f, std::abs (b)); }

        class ValueAndHelp : public ControlSweep
        {
        protected:
            juce::Slider* settingsKnob (const char* id)
            {
                return dynamic_cast<juce::Slider*> (settingsTab().findChildWithID (id));
            }

            std::vector<KnobCase> knobs()
            {
                return {
                    { "Arp spice", ids::arpSpice, 0, [this] { return &arpTab().getSpiceKnob(); } },
                    { "Swing", ids::arpSwing, 0, [this] { return &arpTab().getSwingSlider(); } },
                    { "Octave", ids::arpOctave, 0, [this] { return &arpTab().getOctaveKnob(); } },
                    { "Octaves", ids::arpOctaves, 0, [this] { return &arpTab().getOctavesKnob(); } },
                    { "Gate", ids::arpGate, 0, [this] { return &arpTab().getGateKnob(); } },
                    { "Arranger spice", ids::arpSpice, 1, [this] { return &arrangerTab().getRollView().getSpiceKnob(); } },
                    { "Character", ids::synthCharacter, 2, [this] { return settingsKnob (ids::synthCharacter); } },
                    { "Cutoff", ids::synthCutoff, 2, [this] { return settingsKnob (ids::synthCutoff); } },
                    { "Env Amt", ids::synthEnvAmt, 2, [this] { return settingsKnob (ids::synthEnvAmt); } },
                    { "Decay", ids::synthAmpDecay, 2, [this] { return settingsKnob (ids::synthAmpDecay); } },
                    { "Space", ids::synthSpace, 2, [this] { return settingsKnob (ids::synthSpace); } },
                };
            }

            void setParameter (const char* id, float plainValue)
            {
                auto* p = parameters().getParameter (id);
                ASSERT_NE (p, nullptr) << id;
                p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
                pump (10);
            }

            float defaultOf (const char* id)
            {
                auto* p = parameters().getParameter (id);
                return p->convertFrom0to1 (p->getDefaultValue());
            }

            const ValueBubble& bubble() { return view().getControlHelp().getValueBubble(); }

            // The pointer comes to rest over the control, no button held.
            void hover (juce::Component& c)
            {
                mouseAt (c, centreOf (c) + juce::Point<float> (0.0f, 1.0f), {});
                mouseAt (c, centreOf (c), {});
                pump (10);
            }

            void moveAway()
            {
                mouseAt (view().getInfoLabel(), centreOf (view().getInfoLabel()), {});
                pump (10);
            }

            void doubleClick (juce::Component& c)
            {
                const auto at = centreOf (c);
                clockMs += 1000;
                mouseAt (c, at, {});
                for (int i = 0; i < 2; ++i)
                {
                    mouseAt (c, at, juce::ModifierKeys::leftButtonModifier);
                    mouseAt (c, at, {});
                }
                pump (10);
            }

            void undo() { press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 'z')); }

            bool settled()
            {
                return pumpUntil ([&] { return ! processor->getEditHistory().hasSettlingEdit(); }, 3000);
            }

            // Right-click, "Type a value...", and the dialog it opens.
            InlineDialog* openTyping (juce::Component& control)
            {
                rightClick (control);
                auto* menu = waitForMenu();
                if (menu == nullptr || ! clickMenuItem (*menu, ControlHelp::typeValueItem))
                    return nullptr;
                return waitForDialog (control.getTitle());
            }
        };

        //==============================================================================
        TEST_F (ValueAndHelp, EveryKnobAndSliderShowsItsValueBesideItWhileHoveredAndDragged)
        {
            setParameter (ids::arpArrangerEnabled, 1.0f);   // the Arranger tab's knob works only then
            struct Shown { const char* name; float value; const char* text; };
            const Shown table[] {
                { "Arp spice", 0.0f, "Spice 0%" },        { "Arp spice", 0.81f, "Spice 81%" },    { "Arp spice", 1.0f, "Spice 100%" },
                { "Swing", 0.0f, "Swing 0%" },            { "Swing", 0.33f, "Swing 33%" },        { "Swing", 1.0f, "Swing 100%" },
                { "Octave", -2.0f, "Octave -2" },         { "Octave", 0.0f, "Octave 0" },         { "Octave", 1.0f, "Octave +1" },
                { "Octaves", 1.0f, "Octaves 1" },         { "Octaves", 3.0f, "Octaves 3" },       { "Octaves", 6.0f, "Octaves 6" },
                { "Gate", 0.05f, "Gate 5%" },             { "Gate", 0.5f, "Gate 50%" },           { "Gate", 1.0f, "Gate 100%" },
                { "Arranger spice", 0.0f, "Spice 0%" },   { "Arranger spice", 0.5f, "Spice 50%" }, { "Arranger spice", 1.0f, "Spice 100%" },
                { "Character", 0.0f, "Character 0%" },    { "Character", 0.3f, "Character 30%" }, { "Character", 1.0f, "Character 100%" },
                { "Cutoff", 80.0f, "Cutoff 80 Hz" },      { "Cutoff", 920.0f, "Cutoff 920 Hz" },  { "Cutoff", 18000.0f, "Cutoff 18000 Hz" },
                { "Env Amt", 0.0f, "Env Amt 0%" },        { "Env Amt", 0.4f, "Env Amt 40%" },     { "Env Amt", 1.0f, "Env Amt 100%" },
                { "Decay", 0.05f, "Decay 0.050 s" },      { "Decay", 0.15f, "Decay 0.150 s" },    { "Decay", 2.0f, "Decay 2.000 s" },
                { "Space", 0.0f, "Space 0%" },            { "Space", 0.07f, "Space 7%" },         { "Space", 1.0f, "Space 100%" },
            };

            const auto all = knobs();
            for (const auto& row : table)
            {
                SCOPED_TRACE (juce::String (row.name) + " at " + juce::String (row.value));
                const auto knob = std::find_if (all.begin(), all.end(), [&] (const KnobCase& k) { return juce::String (k.name) == row.name; });
                ASSERT_NE (knob, all.end());
                showTab (knob->tab);
                auto* slider = knob->find();
                ASSERT_NE (slider, nullptr);

                moveAway();
                EXPECT_FALSE (bubble().isVisible()) << "the value stays after the pointer left";
                setParameter (knob->parameterID, row.value);
                hover (*slider);
                ASSERT_TRUE (bubble().isVisible()) << "no value while hovered";
                EXPECT_EQ (bubble().getText(), row.text);

                // Above the control (or below it at the top), inside the view, not covering it.
                const auto knobArea = view().getLocalArea (slider, slider->getLocalBounds());
                EXPECT_TRUE (view().getLocalBounds().contains (bubble().getBounds()));
                EXPECT_FALSE (knobArea.intersects (bubble().getBounds()));
                EXPECT_LE (std::abs (bubble().getBounds().getCentreX() - knobArea.getCentreX()), 1);
            }

            // While dragging, the bubble follows the value the drag sets.
            showTab (0);
            auto& gate = arpTab().getGateKnob();
            setParameter (ids::arpGate, 0.5f);
            for (int round = 0; round < 2; ++round)
            {
                drag (gate, centreOf (gate), 0.0f, -20.0f);
                EXPECT_EQ (bubble().getText(), "Gate " + parameters().getParameter (ids::arpGate)->getCurrentValueAsText());
                EXPECT_GT (param (ids::arpGate), 0.5f);
            }

            // A value set while the knob stays hovered, by Ctrl+Z here, is the one the bubble reads.
            hover (gate);
            ASSERT_TRUE (settled());
            const auto dragged = bubble().getText();
            for (int round = 0; round < 2; ++round)
            {
                undo();
                ASSERT_TRUE (pumpUntil ([&] { return "Gate " + parameters().getParameter (ids::arpGate)->getCurrentValueAsText() != dragged; }, 3000));
                ASSERT_TRUE (settled());
                EXPECT_TRUE (bubble().isVisible());
                EXPECT_EQ (bubble().getText(), "Gate " + parameters().getParameter (ids::arpGate)->getCurrentValueAsText()) << "round " << round;
                press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 'Z'));
                ASSERT_TRUE (pumpUntil ([&] { return bubble().getText() == dragged; }, 3000)) << "after redo: " << bubble().getText();
                ASSERT_TRUE (settled());
            }
        }

        TEST_F (ValueAndHelp, DoubleClickPutsEveryKnobBackToItsDefaultAsOneUndoStep)
        {
            setParameter (ids::arpArrangerEnabled, 1.0f);
            for (const auto& knob : knobs())
            {
                SCOPED_TRACE (knob.name);
                showTab (knob.tab);
                auto* slider = knob.find();
                ASSERT_NE (slider, nullptr);
                auto* p = parameters().getParameter (knob.parameterID);
                const auto moved = p->convertFrom0to1 (p->getDefaultValue() > 0.5f ? 0.0f : 1.0f);

                for (int round = 0; round < 2; ++round)
                {
                    setParameter (knob.parameterID, moved);
                    ASSERT_TRUE (settled());
                    doubleClick (*slider);
                    EXPECT_TRUE (near (param (knob.parameterID), defaultOf (knob.parameterID)))
                        << "round " << round << ": " << param (knob.parameterID) << " after a double-click";
                    ASSERT_TRUE (settled());
                    undo();
                    EXPECT_TRUE (pumpUntil ([&] { return near (param (knob.parameterID), moved); }, 3000))
                        << "round " << round << ": Ctrl+Z left " << param (knob.parameterID);
                }
            }
        }

        TEST_F (ValueAndHelp, TypedValuesGoThroughTheParametersOwnTextAndUnusableOnesAreRefused)
        {
            setParameter (ids::arpArrangerEnabled, 1.0f);
            struct Typed
            {
                const char* name;
                int tab;
                std::function<juce::Component*()> find;
                std::function<float()> read;
                const char* entry;
                float expected;              // after an accepted entry
                const char* refusal = "";    // the start of the dialog's answer to an unusable one
                bool undoable = true;        // the tempo belongs to the app, not to the edit history
            };

            const auto gate = [this] { return (juce::Component*) &arpTab().getGateKnob(); };
            const auto gateValue = [this] { return param (ids::arpGate); };
            const auto octave = [this] { return (juce::Component*) &arpTab().getOctaveKnob(); };
            const auto octaveValue = [this] { return param (ids::arpOctave); };
            const auto tempo = [this] { return settingsTab().findChildWithID ("tempo"); };
            const auto tempoValue = [this] { return (float) processor->getInternalBpm(); };

            const Typed table[] {
                { "Gate", 0, gate, gateValue, "75", 0.75f },
                { "Gate", 0, gate, gateValue, "30 %", 0.3f },
                { "Gate", 0, gate, gateValue, "abc", 0.3f, "\"abc\" is not a number." },
                { "Gate", 0, gate, gateValue, "150", 0.3f, "150 is out of range." },
                { "Octave", 0, octave, octaveValue, "+2", 2.0f },
                { "Octave", 0, octave, octaveValue, "-1", -1.0f },
                { "Octave", 0, octave, octaveValue, "3", -1.0f, "3 is out of range." },
                { "Cutoff", 2, [this] { return (juce::Component*) settingsKnob (ids::synthCutoff); },
                  [this] { return param (ids::synthCutoff); }, "1200", 1200.0f },
                { "Grid length", 0, [this] { return (juce::Component*) &arpTab().getLengthStepper(); },
                  [this] { return param (ids::arpGridLength) + 1.0f; }, "8", 8.0f },
                { "Arrangement length", 1, [this] { return (juce::Component*) &arrangerTab().getRollView().getLengthStepper(); },
                  [this] { return param (ids::arpLength) + 1.0f; }, "6", 6.0f },
                { "Arrangement length", 1, [this] { return (juce::Component*) &arrangerTab().getRollView().getLengthStepper(); },
                  [this] { return param (ids::arpLength) + 1.0f; }, "17", 6.0f, "17 is out of range." },
                { "Tempo", 2, tempo, tempoValue, "140", 140.0f, "", false },
                { "Tempo", 2, tempo, tempoValue, "fast", 140.0f, "\"fast\" is not a number." },
            };

            for (const auto& row : table)
            {
                SCOPED_TRACE (juce::String (row.name) + " \"" + row.entry + "\"");
                showTab (row.tab);
                auto* control = row.find();
                ASSERT_NE (control, nullptr);
                const auto before = row.read();

                auto* dialog = openTyping (*control);
                ASSERT_NE (dialog, nullptr) << "the dialog did not open";
                auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
                ASSERT_TRUE (field != nullptr && dialog->isParentOf (field)) << "the field has no keyboard focus";
                EXPECT_EQ (field->getHighlightedRegion().getLength(), field->getTotalNumChars()) << "its text is not selected";
                ASSERT_TRUE (settled());
                // The menu that opened the dialog may hand the keys back late; type once the
                // field holds them. Xvfb without a window manager now and then also hands the
                // window a late focus event, which gives the keys to the window itself; a user
                // would click back into the field, and so does the test.
                const auto fieldHasKeys = [&] { return juce::Component::getCurrentlyFocusedComponent() == field; };
                if (! pumpUntil (fieldHasKeys, 1000))
                    click (*field);
                ASSERT_TRUE (pumpUntil (fieldHasKeys, 3000)) << "the field lost the keyboard focus";

                type (row.entry);
                EXPECT_EQ (field->getText(), row.entry);
                pressReturn();
                pump (20);

                if (juce::String (row.refusal).isNotEmpty())
                {
                    ASSERT_EQ (topDialog(), dialog) << "an unusable entry closed the dialog";
                    EXPECT_TRUE (dialog->getErrorText().startsWith (row.refusal)) << dialog->getErrorText();
                    EXPECT_TRUE (dialog->getErrorText().contains ("Type a value from")) << dialog->getErrorText();
                    EXPECT_TRUE (near (row.read(), before)) << row.read();
                    pressEscape();
                    ASSERT_TRUE (waitForNoDialog());
                    continue;
                }

                ASSERT_TRUE (waitForNoDialog()) << "Return left the dialog open: " << (topDialog() != nullptr ? topDialog()->getErrorText() : juce::String());
                EXPECT_TRUE (pumpUntil ([&] { return near (row.read(), row.expected); }, 3000))
                    << "the value is " << row.read();

                if (! row.undoable)
                    continue;

                // One step back puts the value before the dialog back.
                ASSERT_TRUE (settled());
                undo();
                EXPECT_TRUE (pumpUntil ([&] { return near (row.read(), before); }, 3000))
                    << "Ctrl+Z left " << row.read() << ", not " << before;
                press (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 'y'));
                pumpUntil ([&] { return near (row.read(), row.expected); }, 3000);
            }
        }

        TEST_F (ValueAndHelp, TheTypingDialogKeepsTheKeysWhenTheWindowsFocusEventArrivesLate)
        {
            // The menu that opens the dialog gives the window back its focus; on a desktop that
            // event may come after the dialog has opened. It must not leave the keys with the
            // window, where Return would reach the controls under the dialog.
            auto& gate = arpTab().getGateKnob();
            setParameter (ids::arpGate, 0.5f);
            for (int round = 0; round < 2; ++round)
            {
                SCOPED_TRACE ("round " + juce::String (round));
                auto* dialog = openTyping (gate);
                ASSERT_NE (dialog, nullptr) << "the dialog did not open";
                auto* field = dialog->findTextEditor ("value");
                ASSERT_NE (field, nullptr);
                const auto fieldHasKeys = [&] { return juce::Component::getCurrentlyFocusedComponent() == field; };
                ASSERT_TRUE (pumpUntil (fieldHasKeys, 3000));

                editor->getPeer()->handleFocusGain();
                EXPECT_TRUE (pumpUntil (fieldHasKeys, 3000)) << "the late focus event took the keys from the field";

                const auto entry = juce::String (round == 0 ? 75 : 30);
                type (entry);
                EXPECT_EQ (field->getText(), entry);
                pressReturn();
                ASSERT_TRUE (waitForNoDialog());
                EXPECT_TRUE (near (param (ids::arpGate), entry.getFloatValue() / 100.0f)) << param (ids::arpGate);
                ASSERT_TRUE (settled());
            }

            // The late event may hand the keys back to the button that had them before the menu,
            // under the dialog, with the user's Return queued right behind it.
            juce::Button* randomize = nullptr;
            for (auto* c : arpTab().getChildren())
                if (auto* b = dynamic_cast<juce::Button*> (c); b != nullptr && b->getButtonText() == "Randomize")
                    randomize = b;
            ASSERT_NE (randomize, nullptr);
            for (int round = 0; round < 2; ++round)
            {
                SCOPED_TRACE ("button round " + juce::String (round));
                click (*randomize);
                ASSERT_TRUE (pumpUntil ([&] { return randomize->hasKeyboardFocus (false); }, 3000));
                ASSERT_TRUE (settled());
                editor->getPeer()->handleFocusLoss();

                auto* dialog = openTyping (gate);
                ASSERT_NE (dialog, nullptr);
                auto* field = dialog->findTextEditor ("value");
                ASSERT_TRUE (pumpUntil ([&] { return juce::Component::getCurrentlyFocusedComponent() == field; }, 3000));
                type ("40");

                editor->getPeer()->handleFocusGain();
                EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), field) << "a button under the dialog holds the keys";
                pressReturn();
                ASSERT_TRUE (waitForNoDialog()) << "Return did not reach the dialog";
                EXPECT_TRUE (near (param (ids::arpGate), 0.4f)) << param (ids::arpGate);
                ASSERT_TRUE (settled());
            }
        }

        TEST_F (ValueAndHelp, EveryControlsTooltipIsItsHelpText)
        {
            setParameter (ids::arpArrangerEnabled, 1.0f);
            using Find = std::function<juce::Component*()>;
            struct Tip { const char* name; int tab; Find find; const char* key; };
            const auto arp = [this] (juce::Component& c) { return Find ([&c] { return &c; }); };
            auto& a = arpTab();
            auto& roll = arrangerTab().getRollView();
            const auto settings = [this] (const char* id) { return Find ([this, id] { return settingsTab().findChildWithID (id); }); };
            const auto child = [this] (juce::Component& parent, const juce::String& title)
            {
                return Find ([&parent, title]
                {
                    for (auto* c : parent.getChildren())
                    {
                        auto* button = dynamic_cast<juce::Button*> (c);
                        if (c->getTitle() == title || (button != nullptr && button->getButtonText() == title))
                            return c;
                    }
                    return (juce::Component*) nullptr;
                });
            };

            auto& markers = arrangerTab().getMarkerEditor();
            const auto line = [&markers] (int row, auto member)
            {
                return Find ([&markers, row, member]() -> juce::Component*
                {
                    if (row >= markers.getNumRows())
                        return nullptr;
                    return &(markers.getRow (row).getLine (0).*member);
                });
            };
            const auto tab = [this] (int index) { return Find ([this, index]() -> juce::Component* { return view().getTabs().getTabbedButtonBar().getTabButton (index); }); };

            const Tip table[] {
                { "Preset menu", 0, arp (view().getPresetCombo()), "action.preset_menu" },
                { "Previous preset", 0, arp (view().getPreviousButton()), "action.preset_previous" },
                { "Next preset", 0, arp (view().getNextButton()), "action.preset_next" },
                { "Save preset", 0, arp (view().getSaveButton()), "action.preset_save" },
                { "Undo", 0, arp (view().getUndoButton()), "action.undo" },
                { "Redo", 0, arp (view().getRedoButton()), "action.redo" },
                { "Arp tab", 0, tab (0), "action.tab_arp" },
                { "Arranger tab", 0, tab (1), "action.tab_arranger" },
                { "Settings tab", 0, tab (2), "action.tab_settings" },
                { "Root", 0, arp (view().getRootCombo()), "root" },
                { "Scale", 0, arp (view().getScaleCombo()), "scale.minor" },
                { "Play", 0, arp (view().getPlayButton()), "action.play" },
                { "Spice", 0, arp (a.getSpiceKnob()), "arpspice" },
                { "Randomize", 0, child (a, "Randomize"), "action.randomize" },
                { "Mutate", 0, child (a, "Mutate"), "action.mutate" },
                { "Scope", 0, arp (a.getScopeCombo()), "action.randomize_mode_arp" },
                { "Swing", 0, arp (a.getSwingSlider()), "arpswing" },
                { "Copy", 0, child (a, "Copy"), "action.copy" },
                { "Paste", 0, child (a, "Paste"), "action.paste" },
                { "Input", 0, child (a, "Input"), "arpinputenabled" },
                { "Bass", 0, child (a, "Bass"), "arpaddbass.none" },
                { "Chord Type", 0, child (a, "Chord Type"), "arpchordtype.triad" },
                { "Voicing", 0, child (a, "Voicing"), "arpvoicing.close" },
                { "Octave", 0, arp (a.getOctaveKnob()), "arpoctave" },
                { "Arp", 0, child (a, "Arp"), "arpenabled" },
                { "Mode", 0, arp (a.getModeCombo()), "arpmode.up" },
                { "Rate", 0, arp (a.getRateCombo()), "arprate" },
                { "Octaves", 0, arp (a.getOctavesKnob()), "arpoctaves" },
                { "Gate", 0, arp (a.getGateKnob()), "arpgate" },
                { "Chord", 0, child (a, "Chord"), "arpchordrowtype.match-chord-type" },
                { "Length", 0, arp (a.getLengthStepper()), "arpgridlength" },
                { "Length's + button", 0, arp (a.getLengthStepper().getIncrementButton()), "arpgridlength" },
                { "Follow", 0, arp (a.getFollowToggle()), "action.follow_scene" },
                { "Shift left", 0, child (a, "Shift left"), "action.shift_left" },
                { "Shift right", 0, child (a, "Shift right"), "action.shift_right" },
                { "Reverse", 0, child (a, "Reverse"), "action.reverse" },
                { "Clear", 0, child (a, "Clear"), "action.clear" },
                { "Chord cell", 0, arp (a.gate (3, 0)), "row.chord" },
                { "Degree cell", 0, arp (a.gate (0, 0)), "row.degree" },
                { "Modulation cell", 0, arp (a.laneCell (0)), "action.cc_cell" },
                { "Modulation target", 0, arp (a.getLaneCombo()), "arpcclanenumber.off" },
                { "Scene", 0, arp (a.sceneButton (3)), "action.scene" },
                { "Arranger switch", 1, arp (roll.getArrangerSwitch()), "arparrangerenabled.on" },
                { "Arranger spice", 1, arp (roll.getSpiceKnob()), "arpspice" },
                { "Arranger randomize", 1, arp (roll.getRandomizeButton()), "action.randomize_markers" },
                { "Arranger mutate", 1, arp (roll.getMutateButton()), "action.mutate_arrange" },
                { "Arranger scope", 1, arp (roll.getScopeBox()), "action.randomize_mode" },
                { "Arrangement length", 1, arp (roll.getLengthStepper()), "arplength" },
                { "Follow pitch", 1, arp (roll.getFollowPitchButton()), "action.follow_pitch" },
                { "Drag MIDI", 1, arp (roll.getDragButton()), "action.drag_midi_hint" },
                { "Page", 1, arp (roll.getPageBox()), "action.roll_page" },
                { "Marker 1's number", 1, line (0, &ActionEntryRow::numberBadge), "action.marker_locked" },
                { "Marker 1's scene", 1, line (0, &ActionEntryRow::sceneBox), "action.marker_scene" },
                { "Marker 1's degree", 1, line (0, &ActionEntryRow::degreeBox), "action.marker_degree" },
                { "Marker 1's +", 1, line (0, &ActionEntryRow::plusButton), "action.marker_entry_add" },
                { "Marker 1's remove", 1, line (0, &ActionEntryRow::removeButton), "action.marker_locked" },
                { "Marker 2's number", 1, line (1, &ActionEntryRow::numberBadge), "action.marker_move" },
                { "Marker 2's position", 1, line (1, &ActionEntryRow::positionStepper), "action.marker_position" },
                { "Marker 2's continue", 1, line (1, &ActionEntryRow::continueButton), "action.marker_scene_continue" },
                { "Marker 2's remove", 1, line (1, &ActionEntryRow::removeButton), "action.marker_remove" },
                { "Add marker", 1, arp (markers.getAddButton()), "action.marker_add" },
                { "Theme", 2, settings (ids::theme), "theme" },
                { "Tempo", 2, settings ("tempo"), "tempo" },
                { "MIDI Channel", 2, settings (ids::midiChannel), "midichannel" },
                { "Latch", 2, settings (ids::latch), "latch" },
                { "Panic", 2, settings ("panic"), "action.panic" },
                { "Velocity", 2, settings (ids::velocityMode), "velocitymode" },
                { "Transpose", 2, settings (ids::globalTranspose), "globaltranspose" },
                { "Expanded", 2, settings (ids::arpComplex), "arpcomplex" },
                { "Audition Synth", 2, settings (ids::synthEnabled), "synthenabled" },
                { "Cutoff", 2, settings (ids::synthCutoff), "synthcutoff" },
                { "Character", 2, settings (ids::synthCharacter), "synthcharacter" },
                { "Env Amt", 2, settings (ids::synthEnvAmt), "synthenvamt" },
                { "Decay", 2, settings (ids::synthAmpDecay), "synthampdecay" },
                { "Space", 2, settings (ids::synthSpace), "synthspace" },
            };

            // A second marker, for the rows of a marker that moves and can be removed.
            showTab (1);
            click (markers.getAddButton());
            ASSERT_TRUE (pumpUntil ([&] { return markers.getNumRows() >= 2; }, 3000));

            auto& tips = view().getControlHelp().getTooltipWindow();
            for (const auto& row : table)
            {
                SCOPED_TRACE (row.name);
                showTab (row.tab);
                auto* control = row.find();
                ASSERT_NE (control, nullptr);
                ASSERT_FALSE (helpText (row.key).isEmpty()) << row.key << " has no help text";
                EXPECT_EQ (tips.getTipFor (*control), helpText (row.key));

                // And the pointer resting on the control shows it, as it would a user's (a
                // control the current layout hides, such as a collapsed grid row, cannot be hovered).
                if (reaches (*control, centreOf (*control)))
                {
                    moveAway();
                    pumpUntil ([&] { return ! tips.isVisible(); }, 3000);
                    hover (*control);
                    EXPECT_TRUE (pumpUntil ([&] { return tips.isVisible(); }, 3000)) << "no tooltip shows while hovered";
                    EXPECT_FALSE (tips.getBounds().intersects (view().getLocalArea (control, control->getLocalBounds())))
                        << "the tooltip hides the control it describes";
                }

                // The tip follows the picked item, and the info message a change posts has the same tail.
                if (row.tab == 0 && control == &view().getScaleCombo())
                {
                    EXPECT_EQ (pick (view().getScaleCombo(), "Dorian"), juce::String());
                    EXPECT_EQ (tips.getTipFor (*control), helpText ("scale.dorian"));
                    EXPECT_TRUE (info().endsWith (" - " + helpText ("scale.dorian"))) << info();
                }
            }

            // The switch's tip says what it does in the state it is in.
            setParameter (ids::arpArrangerEnabled, 0.0f);
            EXPECT_EQ (tips.getTipFor (arrangerTab().getRollView().getArrangerSwitch()), helpText ("arparrangerenabled.off"));

            // The tooltips are drawn inside the view (so they scale with it), never on the desktop.
            EXPECT_EQ (tips.getParentComponent(), &view());
            EXPECT_FALSE (tips.isOnDesktop());
        }
    }
}
