#include "window/ControlSweep.h"

#include "editor/arranger/ActionEntryRow.h"
#include "editor/arranger/MarkerRow.h"

// The Arranger tab worked through the window's peer: its toolbar, clicks into the roll, and
// every control of the marker editor's rows.
namespace zintolo::testing
{
    namespace
    {
        class ArrangerTabSweep : public ControlSweep
        {
        protected:
            void SetUp() override
            {
                ControlSweep::SetUp();
                if (IsSkipped() || HasFatalFailure())
                    return;
                setParameter (parameters(), ids::arpArrangerEnabled, 1.0f);
                setParameter (parameters(), ids::arpLength, 3.0f);   // four bars
                store().resetMarkers();
                markerEditor().notifyChanged();
                showTab (1);
                pump (50);
            }

            ArpRollView& roll() { return arrangerTab().getRollView(); }
            MarkerEditor& markerEditor() { return arrangerTab().getMarkerEditor(); }

            juce::String markers()
            {
                juce::String s;
                for (const auto& m : store().markers)
                {
                    if (! m.enabled)
                        continue;
                    s << m.stepPos << ":";
                    for (const auto& a : m.actions)
                        s << (int) a.kind << "/" << a.sceneTarget << "/" << (int) a.sceneContinue << "/" << (int) a.paramKind
                          << "/" << a.paramValue << "/" << a.transposeAmount << "/" << a.transposeUnit << ",";
                    s << " ";
                }
                return s;
            }

            int enabledMarkers()
            {
                int n = 0;
                for (const auto& m : store().markers)
                    n += m.enabled ? 1 : 0;
                return n;
            }

            // A line of the marker editor's last row: the latest marker, never the locked start.
            ActionEntryRow* lastRowLine (int line)
            {
                // The editor rebuilds its rows a moment after a marker comes or goes; a row taken
                // before that would be gone by the time it is clicked.
                pumpUntil ([this] { return markerEditor().getNumRows() == enabledMarkers(); }, 3000);
                const int rows = markerEditor().getNumRows();
                if (rows < 2 || line >= markerEditor().getRow (rows - 1).getNumLines())
                    return nullptr;
                return &markerEditor().getRow (rows - 1).getLine (line);
            }

            template <typename Member>
            ControlCase lineControl (const char* name, Gesture gesture, int line, Member member)
            {
                return { name, gesture,
                         [this, line, member]() -> juce::Component* {
                             auto* l = lastRowLine (line);
                             return l != nullptr ? &(l->*member) : nullptr;
                         },
                         [this] { return markers(); } };
            }

            juce::Point<float> gridPoint (int column)
            {
                const auto& g = roll().getGeometry();
                return { (float) g.grid.getX() + ((float) column + 0.5f) * (float) g.stepWidth(), (float) g.grid.getCentreY() };
            }

            juce::Point<float> flagPoint (int column)
            {
                const auto& g = roll().getGeometry();
                return { (float) g.grid.getX() + (float) column * (float) g.stepWidth() + 4.0f, (float) g.lane.getCentreY() };
            }
        };

        TEST_F (ArrangerTabSweep, EveryToolbarControlWorksEveryTime)
        {
            const auto arrangerOn = [this] { setParameter (parameters(), ids::arpArrangerEnabled, 1.0f); };
            const auto withSpice = [this]
            {
                // A confirmation still on its way from the last click must not land after the
                // info is cleared, or the next click's identical message would change nothing.
                pump (MainView::confirmationDelayMs + 50);
                clearInfo();
                setParameter (parameters(), ids::arpArrangerEnabled, 1.0f);
                setParameter (parameters(), ids::arpSpice, 0.6f);
            };

            sweep ({
                { "Arranger switch", Gesture::toggle, [this] { return &roll().getArrangerSwitch(); },
                  [this] { return paramText (ids::arpArrangerEnabled); } },
                { "Spice knob", Gesture::drag, [this] { return &roll().getSpiceKnob(); },
                  [this] { return paramText (ids::arpSpice); }, { 0.0f, -30.0f } },
                { "Randomize", Gesture::click, [this] { return &roll().getRandomizeButton(); },
                  [this] { return markers(); }, {}, {}, arrangerOn },
                // A mutation may by chance leave everything as it was; its message still comes.
                { "Mutate", Gesture::click, [this] { return &roll().getMutateButton(); },
                  [this] { return markers() + info(); }, {}, {}, withSpice },
                { "Randomize scope", Gesture::pick, [this] { return &roll().getScopeBox(); },
                  [this] { return info(); }, {}, {}, [this] { clearInfo(); } },
                { "Length -", Gesture::click, [this] { return &roll().getLengthStepper().getDecrementButton(); },
                  [this] { return paramText (ids::arpLength); } },
                { "Length +", Gesture::click, [this] { return &roll().getLengthStepper().getIncrementButton(); },
                  [this] { return paramText (ids::arpLength); } },
                { "Page", Gesture::pick, [this] { return &roll().getPageBox(); },
                  [this] { return juce::String (roll().getGeometry().viewPage); }, {}, {},
                  [this] { setParameter (parameters(), ids::arpLength, 11.0f); } },   // twelve bars, three pages
                { "Follow pitch", Gesture::toggle, [this] { return &roll().getFollowPitchButton(); },
                  [this] { return juce::String ((int) roll().isFollowingPitch()); } },
                { "Drag MIDI (click)", Gesture::click, [this] { return &roll().getDragButton(); },
                  [this] { return info(); }, {}, {}, [this] { clearInfo(); } },
            });
        }

        // A click into the grid adds a marker there; a right-click on its flag removes it.
        TEST_F (ArrangerTabSweep, ClicksIntoTheRollAddAndRemoveMarkersEveryTime)
        {
            for (const int column : { 6, 11 })
            {
                SCOPED_TRACE ("column " + juce::String (column));
                const int before = enabledMarkers();
                click (roll(), gridPoint (column));
                ASSERT_TRUE (pumpUntil ([&] { return enabledMarkers() == before + 1; }, 3000)) << "no marker was added";

                click (roll(), flagPoint (column), true);
                EXPECT_TRUE (pumpUntil ([&] { return enabledMarkers() == before; }, 3000)) << "the flag's marker stayed";
            }
        }

        // A flag dragged along the lane takes its marker along; twice, there and back.
        TEST_F (ArrangerTabSweep, DraggedFlagsMoveTheirMarkerEveryTime)
        {
            click (roll(), gridPoint (6));
            ASSERT_TRUE (pumpUntil ([&] { return enabledMarkers() == 2; }, 3000)) << "no marker was added";
            const auto stepOfAddedMarker = [this]
            {
                for (const auto& m : store().markers)
                    if (m.enabled && m.stepPos != 0)
                        return m.stepPos;
                return -1;
            };

            int column = 6;
            for (const int to : { 10, 8 })
            {
                const auto before = stepOfAddedMarker();
                const auto stepWidth = (float) roll().getGeometry().stepWidth();
                drag (roll(), flagPoint (column), (float) (to - column) * stepWidth, 0.0f);
                EXPECT_TRUE (pumpUntil ([&] { return stepOfAddedMarker() != before; }, 3000))
                    << "the flag dragged from column " << column << " to " << to << " left its marker at step " << before;
                column = to;
            }
        }

        // Right-click on "Drag MIDI" offers "Save MIDI file…", inside the window and themed like
        // every other menu, and the pick asks where to save and writes the file; twice.
        TEST_F (ArrangerTabSweep, DragMidiRightClickOffersSavingEveryTime)
        {
            const auto target = folder.getChildFile ("sweep.mid");
            int asked = 0;
            roll().chooseSaveFile = [&] (std::function<void (const juce::File&)> write)
            {
                ++asked;
                write (target);
            };

            const juce::String saveItem (juce::CharPointer_UTF8 ("Save MIDI file\xe2\x80\xa6"));
            for (int round = 0; round < 2; ++round)
            {
                SCOPED_TRACE (round == 0 ? "first time" : "second time");
                target.deleteFile();
                rightClick (roll().getDragButton());
                auto* menu = waitForMenu();
                ASSERT_NE (menu, nullptr) << "no menu";
                EXPECT_TRUE (editor->isParentOf (menu)) << "the menu is a window of its own";
                EXPECT_EQ (&menu->getLookAndFeel(), &editor->getZintoloLookAndFeel()) << "the menu is not themed";
                ASSERT_TRUE (clickMenuItem (*menu, saveItem)) << menuProblem;
                EXPECT_TRUE (pumpUntil ([&] { return asked == round + 1 && target.getSize() > 0; }, 3000))
                    << "nothing was saved (asked " << asked << " times)";
            }
        }

        TEST_F (ArrangerTabSweep, EveryMarkerEditorControlWorksEveryTime)
        {
            sweep ({
                { "+ Add marker", Gesture::click, [this] { return &markerEditor().getAddButton(); },
                  [this] { return markers(); } },
                lineControl ("Scene", Gesture::pick, 0, &ActionEntryRow::sceneBox),
                lineControl ("Degree", Gesture::pick, 0, &ActionEntryRow::degreeBox),
                lineControl ("Continue", Gesture::toggle, 0, &ActionEntryRow::continueButton),
                { "Position +", Gesture::click,
                  [this]() -> juce::Component* { auto* l = lastRowLine (0); return l != nullptr ? &l->positionStepper.getIncrementButton() : nullptr; },
                  [this] { return markers(); } },
                { "Position -", Gesture::click,
                  [this]() -> juce::Component* { auto* l = lastRowLine (0); return l != nullptr ? &l->positionStepper.getDecrementButton() : nullptr; },
                  [this] { return markers(); } },
                lineControl ("+ (action)", Gesture::click, 0, &ActionEntryRow::plusButton),
                lineControl ("Action kind", Gesture::pick, 1, &ActionEntryRow::kindBox),
            });

            // The second line is a Param or a Transpose action now; its own controls.
            auto* line = lastRowLine (1);
            ASSERT_NE (line, nullptr);
            if (line->paramBox.isVisible())
                sweep ({
                    lineControl ("Parameter", Gesture::pick, 1, &ActionEntryRow::paramBox),
                    lineControl ("Value", Gesture::pick, 1, &ActionEntryRow::valueBox),
                });
            else
                sweep ({
                    lineControl ("Unit", Gesture::pick, 1, &ActionEntryRow::unitBox),
                    { "Amount +", Gesture::click,
                      [this]() -> juce::Component* { auto* l = lastRowLine (1); return l != nullptr ? &l->amountStepper.getIncrementButton() : nullptr; },
                      [this] { return markers(); } },
                });

            sweep ({
                lineControl ("- (action)", Gesture::click, 1, &ActionEntryRow::minusButton),
                lineControl ("Remove marker", Gesture::click, 0, &ActionEntryRow::removeButton),
            });
        }
    }
}
