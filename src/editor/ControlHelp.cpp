#include "editor/ControlHelp.h"

#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/widgets/InlineDialog.h"
#include "editor/widgets/StepperControl.h"

namespace zintolo
{
    namespace
    {
        juce::Slider* sliderOf (juce::Component* c)
        {
            return dynamic_cast<juce::Slider*> (c);
        }

        // The control a right-click can type a value for: a slider, or a stepper (also when
        // the press lands on its value or its buttons).
        juce::Component* typableControlOf (juce::Component* c)
        {
            if (auto* slider = sliderOf (c))
                return slider;
            auto* stepper = dynamic_cast<StepperControl*> (c);
            if (stepper == nullptr && c != nullptr)
                stepper = c->findParentComponentOfClass<StepperControl>();
            return stepper != nullptr && stepper->takesTypedNumbers() ? stepper : nullptr;
        }

        juce::String currentText (juce::Component& control)
        {
            if (auto* slider = sliderOf (&control))
                return valueText (*slider);
            if (auto* stepper = dynamic_cast<StepperControl*> (&control))
                return stepper->getText();
            return {};
        }

        juce::String currentRange (juce::Component& control)
        {
            if (auto* slider = sliderOf (&control))
                return rangeText (*slider);
            if (auto* stepper = dynamic_cast<StepperControl*> (&control))
                return rangeText (*stepper);
            return {};
        }
    }

    ControlHelp::ControlHelp (juce::Component& v, ZintoloAudioProcessorEditor& e)
        : view (v), editor (e), tooltips (v)
    {
        view.addChildComponent (bubble);
        view.addMouseListener (this, true);
    }

    ControlHelp::~ControlHelp()
    {
        hideValue();
        view.removeMouseListener (this);
    }

    //==============================================================================
    void ControlHelp::showValueOf (juce::Slider& slider)
    {
        // The shown slider is listened to, so a value set while it is hovered (Ctrl+Z, the
        // host's automation, a loaded preset) is what the bubble reads, not the last one seen.
        if (shownSlider != &slider)
        {
            if (auto* previous = shownSlider.getComponent())
                previous->removeListener (this);
            slider.addListener (this);
            shownSlider = &slider;
        }
        bubble.showNextTo (slider, namedValueText (slider));
    }

    void ControlHelp::hideValue()
    {
        if (auto* previous = shownSlider.getComponent())
            previous->removeListener (this);
        shownSlider = nullptr;
        bubble.hide();
    }

    void ControlHelp::sliderValueChanged (juce::Slider* slider)
    {
        if (slider == shownSlider.getComponent() && bubble.isVisible())
            bubble.showNextTo (*slider, namedValueText (*slider));
    }

    void ControlHelp::mouseEnter (const juce::MouseEvent& e)
    {
        if (auto* slider = sliderOf (e.eventComponent); slider != nullptr && slider->isEnabled())
            showValueOf (*slider);
    }

    void ControlHelp::mouseExit (const juce::MouseEvent& e)
    {
        if (e.eventComponent == shownSlider.getComponent() && ! e.mods.isAnyMouseButtonDown())
            hideValue();
    }

    void ControlHelp::mouseDrag (const juce::MouseEvent& e)
    {
        // The slider has already taken the drag: its value is the new one.
        if (auto* slider = sliderOf (e.eventComponent))
            showValueOf (*slider);
    }

    void ControlHelp::mouseDoubleClick (const juce::MouseEvent& e)
    {
        if (auto* slider = sliderOf (e.eventComponent))
            showValueOf (*slider);
    }

    void ControlHelp::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&)
    {
        if (auto* slider = sliderOf (e.eventComponent))
            showValueOf (*slider);
    }

    void ControlHelp::mouseUp (const juce::MouseEvent& e)
    {
        if (auto* slider = sliderOf (e.eventComponent))
        {
            if (slider->isMouseOver())
                showValueOf (*slider);
            else
                bubble.hide();
        }

        // The menu opens on release, after a press that did not drag, as other menus here do.
        if (e.mods.isPopupMenu() && ! e.mouseWasDraggedSinceMouseDown())
            if (auto* control = typableControlOf (e.eventComponent); control != nullptr && control->isEnabled())
                offerTyping (*control);
    }

    //==============================================================================
    void ControlHelp::offerTyping (juce::Component& control)
    {
        bubble.hide();
        juce::PopupMenu menu;
        menu.addItem (1, typeValueItem);
        juce::Component::SafePointer<juce::Component> safeControl (&control), safeView (&view);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control),
                            [this, safeView, safeControl] (int chosen)
                            {
                                if (chosen != 1)
                                    return;
                                // Once the menu has handed the keys back to where they were, so
                                // the dialog's field keeps them.
                                juce::MessageManager::callAsync ([this, safeView, safeControl]
                                {
                                    if (safeView != nullptr && safeControl != nullptr)
                                        openTypeDialog (*safeControl);
                                });
                            });
    }

    InlineDialog* ControlHelp::openTypeDialog (juce::Component& control)
    {
        bubble.hide();
        auto* dialog = editor.openDialog (control.getTitle(), "Type a value " + currentRange (control) + ":");
        dialog->addTextField ("value", currentText (control), "Value");
        dialog->addButton ("OK", 1);
        dialog->addButton ("Cancel", 0);

        juce::Component::SafePointer<juce::Component> safeControl (&control);
        dialog->onResult = [safeControl] (int result, InlineDialog* d)
        {
            if (result == 1 && safeControl != nullptr)
            {
                const auto answer = applyTypedValue (*safeControl, d->getTextValue ("value"));
                if (! answer.accepted)
                {
                    // The dialog stays, with the reason under the field and the entry selected.
                    d->showError (answer.refusal);
                    return;
                }
            }
            ZintoloAudioProcessorEditor::closeDialog (d);
        };
        return dialog;
    }

    TypedValue ControlHelp::applyTypedValue (juce::Component& control, const juce::String& text)
    {
        if (auto* slider = sliderOf (&control))
        {
            const auto answer = readTypedValue (*slider, text);
            if (answer.accepted)
            {
                // A drag's begin and end around the change, so the host sees one gesture.
                const juce::Slider::ScopedDragNotification gesture (*slider);
                slider->setValue (answer.value, juce::sendNotificationSync);
            }
            return answer;
        }

        if (auto* stepper = dynamic_cast<StepperControl*> (&control))
        {
            const auto answer = readTypedValue (*stepper, text);
            if (answer.accepted)
            {
                stepper->setValue (answer.value, true);
                if (stepper->onGestureEnd)
                    stepper->onGestureEnd();
            }
            return answer;
        }

        return { false, 0.0, "This control takes no typed value." };
    }
}
