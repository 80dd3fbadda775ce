#include "window/ControlSweep.h"

// The Arp tab worked through the window's peer: drop-downs, knobs, switches, pattern tools,
// every grid and lane cell, every scene button.
namespace zintolo::testing
{
    namespace
    {
        class ArpTabSweep : public ControlSweep
        {
        protected:
            void SetUp() override
            {
                ControlSweep::SetUp();
                if (IsSkipped() || HasFatalFailure())
                    return;
                showTab (0);
            }

            ArpTab& tab() { return arpTab(); }

            juce::String pattern()
            {
                juce::String s;
                for (const auto& row : store().live.cells)
                    for (auto v : row)
                        s << v << ",";
                for (auto v : store().live.lane)
                    s << v << ",";
                return s;
            }

            juce::String sceneSettings()
            {
                juce::String s;
                for (const auto* id : ids::perScene)
                    s << paramText (id) << " ";
                return s + pattern();
            }

            // A pattern no shift or reversal maps onto itself.
            void writeLopsidedPattern()
            {
                auto& live = store().live;
                live = LivePattern {};
                live.cells[stepRow].fill (0);
                live.cells[stepRow][0] = 1;
                live.cells[stepRow][1] = 1;
                live.cells[stepRow][5] = 1;
                live.lane.fill (-1);
                live.lane[2] = 90;
                store().patternChanged.store (true);
                tab().refreshCells();
                tab().refreshModulationLane();
            }

            // Controls found by the title a screen reader announces.
            ControlCase combo (const char* title, const char* id)
            {
                return { title, Gesture::pick, [this, title] { return child (title); }, [this, id] { return paramText (id); } };
            }

            ControlCase knob (const char* title, const char* id, juce::Point<float> by)
            {
                return { title, Gesture::drag, [this, title] { return child (title); }, [this, id] { return paramText (id); }, by };
            }

            juce::Component* child (const juce::String& title)
            {
                for (auto* c : tab().getChildren())
                    if (c->getTitle() == title)
                        return c;
                return nullptr;
            }

            ControlCase button (const char* name, Gesture gesture, const juce::String& title, std::function<juce::String()> state,
                                std::function<void()> prepare = {})
            {
                return { name, gesture, [this, title] { return child (title); }, std::move (state), {}, {}, std::move (prepare) };
            }
        };

        TEST_F (ArpTabSweep, EveryDropDownKnobAndSwitchWorksEveryTime)
        {
            sweep ({
                combo ("Bass", ids::arpAddBass),
                combo ("Chord Type", ids::arpChordType),
                combo ("Voicing", ids::arpVoicing),
                combo ("Mode", ids::arpMode),
                combo ("Chord", ids::arpChordRowType),
                combo ("Rate", ids::arpRate),
                combo ("Randomize scope", ids::arpRandomizeScope),
                combo ("Modulation lane target", ids::arpCcLaneNumber),
                knob ("Spice", ids::arpSpice, { 0.0f, -30.0f }),
                knob ("Octave", ids::arpOctave, { 0.0f, -80.0f }),
                knob ("Octaves", ids::arpOctaves, { 0.0f, -80.0f }),
                knob ("Gate", ids::arpGate, { 0.0f, -50.0f }),
                knob ("Swing", ids::arpSwing, { 30.0f, 0.0f }),
                button ("Input switch", Gesture::toggle, "Input", [this] { return paramText (ids::arpInputEnabled); }),
                button ("Arp switch", Gesture::toggle, "Arp", [this] { return paramText (ids::arpEnabled); }),
                { "Follow switch", Gesture::toggle, [this] { return &tab().getFollowToggle(); },
                  [this] { return juce::String ((int) store().followScene.load()); } },
                { "Length -", Gesture::click, [this] { return &tab().getLengthStepper().getDecrementButton(); },
                  [this] { return paramText (ids::arpGridLength); } },
                { "Length +", Gesture::click, [this] { return &tab().getLengthStepper().getIncrementButton(); },
                  [this] { return paramText (ids::arpGridLength); } },
            });
        }

        TEST_F (ArpTabSweep, EveryPatternToolWorksEveryTime)
        {
            writeLopsidedPattern();
            const auto lopsided = [this] { writeLopsidedPattern(); };
            const auto everything = [this]
            {
                // A confirmation still on its way from the last click must not land after the
                // info is cleared, or the next click's identical message would change nothing.
                pump (MainView::confirmationDelayMs + 50);
                clearInfo();
                setParameter (parameters(), ids::arpRandomizeScope, 0.0f);
                setParameter (parameters(), ids::arpSpice, 0.6f);
            };

            sweep ({
                button ("Shift left", Gesture::click, "Shift left", [this] { return pattern(); }),
                button ("Shift right", Gesture::click, "Shift right", [this] { return pattern(); }),
                button ("Reverse", Gesture::click, "Reverse", [this] { return pattern(); }),
                button ("Clear", Gesture::click, "Clear", [this] { return pattern(); }, lopsided),
                button ("Randomize", Gesture::click, "Randomize", [this] { return sceneSettings(); }, everything),
                // A mutation may by chance leave everything as it was; its message still comes.
                button ("Mutate", Gesture::click, "Mutate", [this] { return sceneSettings() + info(); }, everything),
            });
        }

        // Copy keeps the pattern, Paste brings it back over a cleared one; twice over.
        TEST_F (ArpTabSweep, CopyAndPasteBringBackTheCopiedPatternEveryTime)
        {
            for (int round = 0; round < 2; ++round)
            {
                SCOPED_TRACE (round == 0 ? "first time" : "second time");
                writeLopsidedPattern();
                const auto copied = pattern();
                click (*child ("Copy"));
                click (*child ("Clear"));
                ASSERT_TRUE (pumpUntil ([&] { return pattern() != copied; }, 3000)) << "Clear did nothing";
                click (*child ("Paste"));
                EXPECT_TRUE (pumpUntil ([&] { return pattern() == copied; }, 3000)) << "Paste did not bring the copy back";
            }
        }

        TEST_F (ArpTabSweep, EveryShownGridCellAndLaneCellAnswersEveryClick)
        {
            std::vector<ControlCase> cases;
            std::vector<std::string> names;
            names.reserve (numGridRows * numGridColumns + numGridColumns);
            for (int row = 0; row < numGridRows; ++row)
                for (int column = 0; column < numGridColumns; ++column)
                {
                    if (! tab().gate (row, column).isVisible())
                        continue;
                    names.push_back (tab().gate (row, column).getTitle().toStdString());
                    cases.push_back ({ names.back().c_str(), Gesture::click, [this, row, column] { return &tab().gate (row, column); },
                                       [this, row, column] { return juce::String (store().live.cells[(size_t) row][(size_t) column]); } });
                }
            ASSERT_GE (cases.size(), (size_t) (4 * numGridColumns)) << "fewer grid rows shown than the compact grid has";

            for (int column = 0; column < numGridColumns; ++column)
            {
                names.push_back (tab().laneCell (column).getTitle().toStdString());
                cases.push_back ({ names.back().c_str(), Gesture::clickHighLow, [this, column] { return &tab().laneCell (column); },
                                   [this, column] { return juce::String (store().live.lane[(size_t) column]); } });
            }
            sweep (cases);
        }

        TEST_F (ArpTabSweep, EverySceneButtonSelectsItsSceneEveryTime)
        {
            for (int round = 0; round < 2; ++round)
                for (int i = 1; i <= numScenes; ++i)
                {
                    const int scene = i % numScenes;
                    click (tab().sceneButton (scene));
                    EXPECT_TRUE (pumpUntil ([&] { return store().currentSceneIndex == scene; }, 3000))
                        << "Scene " << scene + 1 << ", " << (round == 0 ? "first" : "second") << " time";
                }
        }
    }
}
