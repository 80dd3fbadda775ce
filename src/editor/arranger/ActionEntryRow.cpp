#include "editor/arranger/ActionEntryRow.h"

#include "core/ZintoloAudioProcessor.h"
#include "editor/ControlHelpKeys.h"
#include "editor/Theme.h"
#include "editor/arranger/RollPalette.h"
#include "editor/arranger/ArrangerTexts.h"
#include "editor/arranger/MarkerEditor.h"

namespace zintolo
{
    namespace
    {
        constexpr int controlHeight = 26;
    }

    ActionEntryRow::ActionEntryRow (MarkerEditor& o, int s, int k, bool add)
        : owner (o), slot (s), actionIndex (k), isFirst (k == 0), canAdd (add)
    {
        const auto& markers = owner.getProcessor().getSceneStore().markers;
        numberBadge.setText (juce::String (markerNumber (markers, slot, owner.arrangementSteps() / 16)), juce::dontSendNotification);
        numberBadge.setJustificationType (juce::Justification::centred);
        startLabel.setJustificationType (juce::Justification::centredLeft);
        sceneLabel.setJustificationType (juce::Justification::centredLeft);
        degreeLabel.setJustificationType (juce::Justification::centredRight);

        kindBox.addItem ("Param", 2);
        kindBox.addItem ("Transpose", 3);
        sceneBox.addItem ("Selected", sceneTargetSelected + 1);
        for (int i = 1; i <= numScenes; ++i)
            sceneBox.addItem (juce::String (i), i);
        for (int i = 0; i < owner.scaleNoteCount(); ++i)
            degreeBox.addItem (degreeName (i), i + 1);
        for (int kind = 0; kind < numParamKinds; ++kind)
            if (kind != (int) ParamKind::input && kind != (int) ParamKind::arpOn)
                paramBox.addItem (paramKindName ((ParamKind) kind), kind + 1);
        unitBox.addItem ("Semitones", 1);
        unitBox.addItem ("Octaves", 2);

        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &numberBadge, &startLabel, &positionStepper, &sceneLabel, &kindBox, &sceneBox, &continueButton,
                 &degreeLabel, &degreeBox, &paramBox, &valueBox, &unitBox, &amountStepper, &plusButton,
                 &minusButton, &removeButton })
            addChildComponent (c);

        setUpHelpKeys();
        installHandlers();
        synchronise();
        refreshTheme();
    }

    void ActionEntryRow::setUpHelpKeys()
    {
        // Marker 1 stays at bar 1.1 and cannot be removed: its badge, position and disabled
        // remove button say so instead of offering a move.
        const auto* fixedOrMoved = slot == 0 ? "action.marker_locked" : "action.marker_move";
        const std::pair<juce::Component*, const char*> keys[] {
            { &numberBadge, fixedOrMoved }, { &startLabel, fixedOrMoved }, { &positionStepper, "action.marker_position" },
            { &sceneLabel, "action.marker_scene" }, { &kindBox, "action.marker_action_kind" }, { &sceneBox, "action.marker_scene" },
            { &continueButton, "action.marker_scene_continue" }, { &degreeLabel, "action.marker_degree" },
            { &degreeBox, "action.marker_degree" }, { &paramBox, "action.marker_param" }, { &valueBox, "action.marker_param_value" },
            { &unitBox, "action.marker_unit" }, { &amountStepper, "action.marker_amount" }, { &plusButton, "action.marker_entry_add" },
            { &minusButton, "action.marker_entry_remove" }, { &removeButton, slot == 0 ? "action.marker_locked" : "action.marker_remove" },
        };
        for (const auto& [control, key] : keys)
            setHelpKey (*control, key);
    }

    const MarkerAction& ActionEntryRow::action() const
    {
        static const MarkerAction none;
        const auto& actions = owner.getProcessor().getSceneStore().markers[(size_t) slot].actions;
        return actionIndex < (int) actions.size() ? actions[(size_t) actionIndex] : none;
    }

    bool ActionEntryRow::isPastEnd() const
    {
        const auto& marker = owner.getProcessor().getSceneStore().markers[(size_t) slot];
        return slot != 0 && marker.stepPos >= owner.arrangementSteps();
    }

    markeredits::Target ActionEntryRow::target() const
    {
        return { owner.getProcessor().getSceneStore(), owner.arrangementSteps() / 16, slot, actionIndex, owner.scaleNoteCount() };
    }

    void ActionEntryRow::finish (const InfoMessage& message, bool structural)
    {
        owner.post (message);
        if (structural)
            owner.notifyChanged();
    }

    void ActionEntryRow::installHandlers()
    {
        sceneBox.onChange = [this] { if (ready) finish (markeredits::setSceneTarget (target(), sceneBox.getSelectedId())); };
        continueButton.onClick = [this] { if (ready) finish (markeredits::setContinue (target(), continueButton.getToggleState())); };
        degreeBox.onChange = [this] { if (ready) finish (markeredits::setDegree (target(), degreeBox.getSelectedId())); };
        kindBox.onChange = [this] {
            if (! ready)
                return;
            const auto message = markeredits::setKind (target(), kindBox.getSelectedId());
            ready = false;
            fillValueBox();
            configureAmountStepper();
            applyVisibility();
            ready = true;
            resized();
            finish (message);
        };
        paramBox.onChange = [this] {
            if (! ready)
                return;
            const auto message = markeredits::setParamKind (target(), paramBox.getSelectedId());
            ready = false;
            fillValueBox();
            ready = true;
            finish (message);
        };
        valueBox.onChange = [this] { if (ready) finish (markeredits::setParamValue (target(), valueBox.getSelectedId())); };
        unitBox.onChange = [this] {
            if (! ready)
                return;
            const auto message = markeredits::setUnit (target(), unitBox.getSelectedId(), unitBox.getText());
            ready = false;
            configureAmountStepper();
            ready = true;
            finish (message);
        };
        // A stepper is mid-gesture when it changes (a held button repeats, a drag goes on), so
        // rebuilding the rows now would delete it under its own mouse handler. Like the
        // position, the amount is written and heard at once; the rows follow when it is let go.
        amountStepper.onValueChange = [this] (double v) {
            if (! ready)
                return;
            amountDirty = true;
            owner.post (markeredits::setAmount (target(), v));
            owner.notifyPositionEdited();
        };
        amountStepper.onGestureEnd = [this] {
            if (ready && amountDirty)
            {
                amountDirty = false;
                owner.notifyChangedLater();
            }
        };
        positionStepper.onValueChange = [this] (double v) {
            if (! ready)
                return;
            positionDirty = true;
            owner.post (markeredits::setPosition (target(), v));
            owner.notifyPositionEdited();
        };
        // The rows re-sort only once the gesture is over, so the row under the mouse stays put
        // while it is being dragged.
        positionStepper.onGestureEnd = [this] {
            if (ready && positionDirty)
            {
                positionDirty = false;
                owner.notifyChangedLater();
            }
        };
        plusButton.onClick = [this] {
            if (! ready)
                return;
            bool changed = false;
            const auto message = markeredits::addEntry (target(), changed);
            finish (message, changed);
        };
        minusButton.onClick = [this] {
            if (! ready)
                return;
            bool changed = false;
            const auto message = markeredits::removeEntry (target(), changed);
            finish (message, changed);
        };
        removeButton.onClick = [this] {
            if (! ready)
                return;
            bool changed = false;
            const auto message = markeredits::removeMarker (target(), changed);
            finish (message, changed);
        };
    }

    void ActionEntryRow::fillValueBox()
    {
        const auto& a = action();
        valueBox.clear (juce::dontSendNotification);
        const auto count = paramKindValueCount (a.paramKind);
        for (int i = 0; i < count; ++i)
            valueBox.addItem (paramValueName (a.paramKind, i), i + 1);
        valueBox.setSelectedId (juce::jlimit (0, count - 1, a.paramValue) + 1, juce::dontSendNotification);
    }

    void ActionEntryRow::showPlayedDegree (int amount)
    {
        // A degree stored for a longer scale wraps round a shorter one (VII of a five-note
        // scale plays II an octave up), so the box shows the degree that plays, not the
        // stored one cut to the list.
        const auto played = playedDegree (amount, owner.scaleNoteCount());
        degreeBox.setSelectedId (played.degree + 1, juce::dontSendNotification);
        if (played.octaves != 0)
            degreeBox.setText (playedDegreeText (played), juce::dontSendNotification);
    }

    void ActionEntryRow::configureAmountStepper()
    {
        const auto& a = action();
        const auto range = amountRange (a.kind, a.transposeUnit, owner.scaleNoteCount());
        const auto kind = a.kind;
        amountStepper.setRange (range.minimum, range.maximum, 1.0);
        amountStepper.setFormatter ([kind] (double v) { return amountText (kind, juce::roundToInt (v)); });
        amountStepper.setValue (a.transposeAmount, false);
    }

    void ActionEntryRow::synchronise()
    {
        ready = false;
        const auto& marker = owner.getProcessor().getSceneStore().markers[(size_t) slot];
        const auto& a = action();

        if (isFirst)
        {
            startLabel.setText (formatBarStep (marker.stepPos), juce::dontSendNotification);
            sceneLabel.setText (isPastEnd() ? "Past end" : "Scene", juce::dontSendNotification);
            positionStepper.setRange (0.0, juce::jmax (0, owner.arrangementSteps() - 1), 1.0);
            positionStepper.setFormatter ([] (double v) { return formatBarDotStep (juce::roundToInt (v)); });
            positionStepper.setValue (marker.stepPos, false);
        }
        else
        {
            kindBox.setSelectedId ((int) a.kind + 1, juce::dontSendNotification);
        }

        sceneBox.setSelectedId (a.sceneTarget + 1, juce::dontSendNotification);
        continueButton.setToggleState (a.sceneContinue, juce::dontSendNotification);
        if (isFirst)
            showPlayedDegree (a.transposeAmount);

        paramBox.setSelectedId ((int) a.paramKind + 1, juce::dontSendNotification);
        fillValueBox();
        unitBox.setSelectedId (a.transposeUnit + 1, juce::dontSendNotification);
        configureAmountStepper();
        applyVisibility();
        ready = true;
    }

    void ActionEntryRow::applyVisibility()
    {
        const auto kind = action().kind;
        const auto actionCount = owner.getProcessor().getSceneStore().markers[(size_t) slot].actions.size();

        // A marker past the arrangement's end shows where it is instead of a stepper, whose
        // range ends with the arrangement.
        const auto pastEnd = isPastEnd();
        numberBadge.setVisible (isFirst);
        startLabel.setVisible (isFirst && (slot == 0 || pastEnd));
        positionStepper.setVisible (isFirst && slot != 0 && ! pastEnd);
        sceneLabel.setVisible (isFirst);
        kindBox.setVisible (! isFirst);
        sceneBox.setVisible (kind == ActionKind::scene);
        continueButton.setVisible (kind == ActionKind::scene && slot != 0);
        degreeLabel.setVisible (isFirst && kind == ActionKind::scene);
        degreeBox.setVisible (isFirst && kind == ActionKind::scene);
        paramBox.setVisible (kind == ActionKind::param);
        valueBox.setVisible (kind == ActionKind::param);
        unitBox.setVisible (kind == ActionKind::transpose);
        amountStepper.setVisible (kind == ActionKind::transpose || kind == ActionKind::degree);
        plusButton.setVisible (isFirst);
        plusButton.setEnabled (canAdd && actionCount < (size_t) maxMarkerActions);
        removeButton.setVisible (isFirst);
        removeButton.setEnabled (slot != 0);
        minusButton.setVisible (! isFirst);
    }

    void ActionEntryRow::refreshTheme()
    {
        const auto& theme = *currentTheme;
        // A marker that no longer plays loses its flag colour, and reads like a plain control.
        const auto pastEnd = isPastEnd();
        numberBadge.setColour (juce::Label::backgroundColourId, pastEnd ? theme.controlFill : theme.markerBlue.withAlpha (markerFlagAlpha));
        numberBadge.setColour (juce::Label::textColourId, pastEnd ? theme.text : markerNumberColour);
        for (auto* l : { &startLabel, &sceneLabel, &degreeLabel })
            l->setColour (juce::Label::textColourId, theme.text.withAlpha (0.8f));
        positionStepper.refreshTheme();
        amountStepper.refreshTheme();
    }

    void ActionEntryRow::resized()
    {
        auto area = getLocalBounds().reduced (2);
        const auto place = [&] (juce::Component& c, int width) {
            const auto slotArea = area.removeFromLeft (width);
            c.setBounds (slotArea.withSizeKeepingCentre (slotArea.getWidth(), juce::jmin (controlHeight, slotArea.getHeight())));
        };
        const auto gap = [&] (int width) { area.removeFromLeft (width); };

        place (numberBadge, 28);
        gap (4);
        place (startLabel, 100);
        positionStepper.setBounds (startLabel.getBounds());
        gap (4);
        place (sceneLabel, 110);
        kindBox.setBounds (sceneLabel.getBounds());
        gap (8);

        auto buttons = area.removeFromRight (52);
        const auto firstButton = buttons.removeFromLeft (24);
        plusButton.setBounds (firstButton);
        minusButton.setBounds (firstButton);
        removeButton.setBounds (buttons.removeFromRight (24));
        area.removeFromRight (8);

        // Each kind's controls start at the content area's left edge; hidden ones overlap.
        const auto contentArea = area;
        place (sceneBox, 80);
        gap (8);
        place (continueButton, 100);
        gap (8);
        place (degreeLabel, 56);
        gap (4);
        place (degreeBox, 80);

        area = contentArea;
        place (paramBox, 120);
        gap (4);
        place (valueBox, 120);

        area = contentArea;
        const auto kind = action().kind;
        if (kind == ActionKind::degree)
        {
            place (amountStepper, 110);
        }
        else
        {
            place (unitBox, 110);
            gap (8);
            place (amountStepper, 110);
        }
    }
}
