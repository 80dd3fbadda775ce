#pragma once

#include "editor/arranger/MarkerMouseEditing.h"
#include "editor/arranger/MidiDragButton.h"
#include "editor/arranger/NamedToggleButton.h"
#include "editor/arranger/RollGeometry.h"
#include "editor/widgets/FilledToggleButton.h"
#include "editor/widgets/StepperControl.h"
#include "engine/PatternBuffers.h"
#include "export/MidiExportActions.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ZintoloAudioProcessor;
class ZintoloAudioProcessorEditor;

namespace zintolo
{
    // The Arranger tab's piano roll: one page of four bars of the rendered pattern, all pitches
    // folded into the twelve rows of one octave, with the arrangement's marker flags above it
    // and a toolbar of arrangement controls. Markers are edited with the mouse here, and the
    // shown pattern can be dragged out as a MIDI file.
    class ArpRollView : public juce::Component,
                        private juce::Timer
    {
    public:
        ArpRollView (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&);
        ~ArpRollView() override;

        std::function<void()> onMarkersChanged;
        std::function<void (int)> onMarkerDragged;
        std::function<void()> onLengthChanged;

        // Mirrors "arparrangerenabled": off dims the roll and disables the arrangement tools.
        void setArrangerShown (bool shouldShow);
        bool isArrangerShown() const noexcept { return arrangerShown; }

        void exportAndDragMidi();
        void saveMidiAs();
        // Where the "Save MIDI file…" chooser opens.
        juce::File midiSaveStartFolder() const;
        void refreshTheme();

        // One tick of the 20 Hz timer.
        void tick() { timerCallback(); }

        // Seams for tests and for hosts without drag and drop; set before use.
        std::function<juce::uint32()> clock;                                   // monotonic ms
        ExternalFileDrag externalDrag;                                         // OS drag of the file
        juce::File exportTempRoot;                                             // the shared temp folder
        std::function<void (std::function<void (const juce::File&)>)> chooseSaveFile;

        const RollGeometry& getGeometry() const noexcept { return geometry; }
        int getPageCount() const noexcept { return pageCount; }
        int getRootPitchClass() const noexcept { return rootPitchClass; }
        bool isFollowingPitch() const noexcept { return followPitch; }
        int getDraggedMarkerSlot() const noexcept { return markerEditing.draggedSlot(); }

        FilledToggleButton& getArrangerSwitch() noexcept { return arrangerSwitch; }
        juce::Slider& getSpiceKnob() noexcept { return spiceKnob; }
        juce::TextButton& getRandomizeButton() noexcept { return randomizeButton; }
        juce::TextButton& getMutateButton() noexcept { return mutateButton; }
        juce::ComboBox& getScopeBox() noexcept { return scopeBox; }
        StepperControl& getLengthStepper() noexcept { return lengthStepper; }
        juce::ComboBox& getPageBox() noexcept { return pageBox; }
        NamedToggleButton& getFollowPitchButton() noexcept { return followPitchButton; }
        MidiDragButton& getDragButton() noexcept { return dragButton; }

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        void timerCallback() override;

        void setUpToolbar();
        void setUpRollButtons();
        MarkerMouseEditing::Hooks markerHooks();
        void post (const InfoMessage& message);

        const PatternBuffers& shownBuffers() const noexcept;
        const RenderedPattern* shownPattern() const noexcept;
        int totalSteps() const noexcept;
        void refreshFromParameters();
        void lengthChanged (float value);
        void showPage (int page);
        void rebuildPageBox();
        void runArrangement (bool randomize);
        void saveMidiTo (const juce::File& target);
        void confirmReplace (const juce::File& target);
        int playheadStep() const noexcept;

        void layOutToolbar (juce::Rectangle<int> toolbar);
        void layOutRoll (juce::Rectangle<int> rollArea);

        void paintRowLabels (juce::Graphics&) const;
        void paintGridLines (juce::Graphics&, int columns) const;
        void paintPlayhead (juce::Graphics&, int visible) const;
        void paintNotes (juce::Graphics&, const RenderedPattern&, int visible) const;
        void paintBarNumbers (juce::Graphics&, int total) const;
        void paintMarkerFlags (juce::Graphics&) const;

        ZintoloAudioProcessor& processor;
        ZintoloAudioProcessorEditor& editor;
        juce::AudioProcessorValueTreeState& parameters;

        RollGeometry geometry;           // grid, marker lane, viewPage and bars
        int pageCount = -1;
        int rootPitchClass = 0;
        int scaleIndex = 0;
        bool followPitch = false;
        bool arrangerShown = true;
        int lastPatternCounter = -1;
        int lastMarkerRevision = -1;
        int lastPlayheadStep = -1;
        juce::Rectangle<int> labelColumn, barRuler;

        MarkerMouseEditing markerEditing;

        FilledToggleButton arrangerSwitch;
        juce::Slider spiceKnob;
        juce::TextButton randomizeButton { "Randomize" }, mutateButton { "Mutate" };
        juce::ComboBox scopeBox;
        juce::Label arrangerLabel { {}, "Arranger" }, spiceLabel { {}, "Spice" };
        juce::Label lengthLabel { {}, "Length" }, pageLabel { {}, "Page" };
        StepperControl lengthStepper;
        juce::ComboBox pageBox;
        NamedToggleButton followPitchButton { "Follow pitch" };
        MidiDragButton dragButton;

        std::unique_ptr<juce::ButtonParameterAttachment> arrangerAttachment;
        std::unique_ptr<juce::SliderParameterAttachment> spiceAttachment;
        std::unique_ptr<juce::ParameterAttachment> lengthAttachment;
        std::unique_ptr<juce::FileChooser> saveChooser;

        JUCE_DECLARE_WEAK_REFERENCEABLE (ArpRollView)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpRollView)
    };
}
