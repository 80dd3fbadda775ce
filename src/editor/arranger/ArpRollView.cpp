#include "editor/arranger/ArpRollView.h"

#include "state/ParameterAccess.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ControlHelpKeys.h"
#include "editor/EditorFont.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/ZintoloLookAndFeel.h"
#include "editor/arranger/MarkerEdits.h"
#include "editor/arranger/RollPalette.h"
#include "editor/widgets/InlineDialog.h"
#include "generation/ArrangementOperations.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zintolo
{
    namespace
    {
        constexpr int toolbarHeight = 40;
        constexpr int rollInset = 14;
        constexpr int labelColumnWidth = 28;
        constexpr int buttonRowHeight = 26;

        // Takes a w × h rectangle, vertically centred, from the left or right of a strip.
        juce::Rectangle<int> takeLeft (juce::Rectangle<int>& strip, int slot, int w, int h)
        {
            return strip.removeFromLeft (slot).withSizeKeepingCentre (juce::jmin (w, slot), juce::jmin (h, strip.getHeight()));
        }

        juce::Rectangle<int> takeRight (juce::Rectangle<int>& strip, int slot, int w, int h)
        {
            return strip.removeFromRight (slot).withSizeKeepingCentre (juce::jmin (w, slot), juce::jmin (h, strip.getHeight()));
        }
    }

    ArpRollView::ArpRollView (ZintoloAudioProcessor& p, ZintoloAudioProcessorEditor& e)
        : processor (p),
          editor (e),
          parameters (p.getValueTreeState()),
          markerEditing (p.getSceneStore(), geometry, markerHooks())
    {
        clock = [] { return juce::Time::getMillisecondCounter(); };
        exportTempRoot = juce::File::getSpecialLocation (juce::File::tempDirectory);
        externalDrag = [this] (const juce::File& file) {
            juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
        };

        // The fixed-root preview is what the roll shows until "Follow pitch" is switched on.
        processor.setPreviewWanted (true);
        processor.getSceneStore().patternChanged = true;

        // Read before the length attachment's first update, so that update changes nothing.
        geometry.bars = arrangementBars (parameters);

        setUpToolbar();
        refreshFromParameters();
        setUpRollButtons();
        startTimerHz (20);
    }

    ArpRollView::~ArpRollView()
    {
        stopTimer();
    }

    MarkerMouseEditing::Hooks ArpRollView::markerHooks()
    {
        MarkerMouseEditing::Hooks h;
        h.markersChanged = [this] { if (onMarkersChanged) onMarkersChanged(); };
        h.markerDragged = [this] (int step) { if (onMarkerDragged) onMarkerDragged (step); };
        h.post = [this] (const InfoMessage& m) { post (m); };
        h.showPage = [this] (int page) { showPage (page); };
        h.pageCount = [this] { return rollPageCount (totalSteps()); };
        h.repaint = [this] { repaint(); };
        return h;
    }

    void ArpRollView::post (const InfoMessage& message)
    {
        editor.showInfo (message.text, message.helpKey);
    }

    void ArpRollView::setUpToolbar()
    {
        addAndMakeVisible (arrangerSwitch);
        arrangerAttachment = std::make_unique<juce::ButtonParameterAttachment> (
            *parameters.getParameter (ids::arpArrangerEnabled), arrangerSwitch);
        arrangerSwitch.setTitle ("Arranger");
        arrangerSwitch.onClick = [this] {
            const auto on = arrangerSwitch.getToggleState();
            post ({ on ? "Arranger: On" : "Arranger: Off", on ? "arparrangerenabled.on" : "arparrangerenabled.off" });
        };

        spiceKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        spiceKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        spiceKnob.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
        spiceKnob.setMouseDragSensitivity (60);
        spiceKnob.setTitle ("Spice");
        spiceKnob.setVelocityBasedMode (false);
        addAndMakeVisible (spiceKnob);
        spiceAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameters.getParameter (ids::arpSpice), spiceKnob);
        spiceKnob.onValueChange = [this] {
            spiceKnob.getProperties().set (ZintoloLookAndFeel::dangerModeProperty, spiceKnob.getValue() > 0.8);
            spiceKnob.repaint();
        };
        spiceKnob.onValueChange();

        for (auto* b : { &randomizeButton, &mutateButton })
            addAndMakeVisible (*b);
        randomizeButton.onClick = [this] { runArrangement (true); };
        mutateButton.onClick = [this] { runArrangement (false); };

        scopeBox.addItem ("Everything", 1);
        scopeBox.addItem ("Scenes only", 2);
        scopeBox.addItem ("Degrees only", 3);
        scopeBox.setSelectedId (1, juce::dontSendNotification);
        scopeBox.getProperties().set (ZintoloLookAndFeel::showArrowProperty, true);
        scopeBox.onChange = [this] { post ({ "Randomize: " + scopeBox.getText(), "action.randomize_mode" }); };
        addAndMakeVisible (scopeBox);

        for (auto* l : { &arrangerLabel, &spiceLabel, &lengthLabel, &pageLabel })
        {
            l->setJustificationType (l == &arrangerLabel ? juce::Justification::centredLeft : juce::Justification::centredRight);
            l->setInterceptsMouseClicks (false, false);
            // The words sit close to their controls; the whole width is for the text.
            l->setBorderSize ({ 1, 0, 1, 0 });
            addAndMakeVisible (*l);
        }

        // The unit sits in the value ("4 bars"), so "Page" alone names the page selector.
        lengthStepper.setTitle ("Length");
        lengthStepper.setRange (1.0, 16.0, 1.0);
        lengthStepper.setFormatter ([] (double v)
        {
            const auto bars = juce::roundToInt (v);
            return juce::String (bars) + (bars == 1 ? " bar" : " bars");
        }, true);
        lengthStepper.setValue (geometry.bars, false);
        addAndMakeVisible (lengthStepper);
        lengthAttachment = std::make_unique<juce::ParameterAttachment> (
            *parameters.getParameter (ids::arpLength), [this] (float v) { lengthChanged (v); });
        lengthStepper.onValueChange = [this] (double v) { lengthAttachment->setValueAsCompleteGesture ((float) (v - 1.0)); };
        lengthAttachment->sendInitialUpdate();

        pageBox.onChange = [this] {
            const auto page = juce::jlimit (0, rollMaxPages - 1, pageBox.getSelectedId() - 1);
            if (page != geometry.viewPage)
                showPage (page);
        };
        pageBox.setTitle ("Page");
        addAndMakeVisible (pageBox);

        const std::pair<juce::Component*, const char*> keys[] {
            { &spiceKnob, ids::arpSpice }, { &randomizeButton, "action.randomize_markers" },
            { &mutateButton, "action.mutate_arrange" }, { &scopeBox, "action.randomize_mode" },
            { &lengthStepper, ids::arpLength }, { &pageBox, "action.roll_page" },
        };
        for (const auto& [control, key] : keys)
            setHelpKey (*control, key);
    }

    void ArpRollView::setUpRollButtons()
    {
        followPitchButton.setToggleState (false, juce::dontSendNotification);
        followPitchButton.onClick = [this] {
            followPitch = followPitchButton.getToggleState();
            processor.setPreviewWanted (! followPitch);
            processor.getSceneStore().patternChanged = true;
            lastPatternCounter = -1;
            refreshFromParameters();
            repaint();
            post ({ juce::String ("Follow pitch: ") + (followPitch ? "On" : "Off"), "action.follow_pitch" });
        };
        addAndMakeVisible (followPitchButton);

        setHelpKey (followPitchButton, "action.follow_pitch");
        setHelpKey (dragButton, "action.drag_midi_hint");
        dragButton.onDragOut = [this] { exportAndDragMidi(); };
        dragButton.onClick = [this] { post ({ "Drag MIDI to your DAW", "action.drag_midi_hint" }); };
        dragButton.onSaveAs = [this] { saveMidiAs(); };
        addAndMakeVisible (dragButton);
    }

    //==============================================================================
    const PatternBuffers& ArpRollView::shownBuffers() const noexcept
    {
        return followPitch ? processor.getLivePattern() : processor.getPreviewPattern();
    }

    const RenderedPattern* ArpRollView::shownPattern() const noexcept
    {
        return shownBuffers().published();
    }

    int ArpRollView::totalSteps() const noexcept
    {
        return rollTotalSteps (arrangerShown, shownPattern(), geometry.bars);
    }

    int ArpRollView::playheadStep() const noexcept
    {
        return processor.getTransport().playing ? processor.getCurrentStep() : -1;
    }

    void ArpRollView::refreshFromParameters()
    {
        scaleIndex = readInt (parameters, ids::scale);
        const auto rootIndex = readInt (parameters, ids::root);
        if (rootIndex >= 1 && rootIndex <= 12)
        {
            rootPitchClass = rootIndex - 1;
        }
        else
        {
            const auto chord = processor.getDisplayChord();
            rootPitchClass = chord.count > 0 ? ((chord.notes[0] % 12) + 12) % 12 : 0;
        }

        // A length the attachment has not reported yet (a host change waits for its async
        // update) goes the attachment's way, so the layout and the marker editor follow too.
        const auto bars = arrangementBars (parameters);
        if (bars != geometry.bars)
            lengthChanged ((float) (bars - 1));
    }

    void ArpRollView::lengthChanged (float value)
    {
        const auto bars = juce::jlimit (0, 15, juce::roundToInt (value)) + 1;
        lengthStepper.setValue (bars, false);
        if (bars == geometry.bars)
            return;

        geometry.bars = bars;
        if ((bars - 1) / 4 < geometry.viewPage)
            showPage (juce::jmin ((bars - 1) / 4, rollMaxPages - 1));

        resized();
        post ({ "Length: " + juce::String (bars) + (bars == 1 ? " bar" : " bars"), helpKeyFor (lengthStepper) });
        if (onLengthChanged)
            onLengthChanged();
    }

    void ArpRollView::showPage (int page)
    {
        geometry.viewPage = juce::jlimit (0, rollMaxPages - 1, page);
        pageBox.setSelectedId (geometry.viewPage + 1, juce::dontSendNotification);
        repaint();
    }

    void ArpRollView::rebuildPageBox()
    {
        pageCount = rollPageCount (totalSteps());
        geometry.viewPage = juce::jlimit (0, pageCount - 1, geometry.viewPage);
        pageBox.clear (juce::dontSendNotification);
        const char* names[] = { "1-4", "5-8", "9-12", "13-16" };
        for (int i = 0; i < rollMaxPages; ++i)
            pageBox.addItem (names[i], i + 1);
        for (int i = 0; i < rollMaxPages; ++i)
            pageBox.setItemEnabled (i + 1, i < pageCount);
        pageBox.setSelectedId (juce::jlimit (1, pageCount, geometry.viewPage + 1), juce::dontSendNotification);
    }

    void ArpRollView::setArrangerShown (bool shouldShow)
    {
        setHelpKey (arrangerSwitch, shouldShow ? "arparrangerenabled.on" : "arparrangerenabled.off");
        if (shouldShow == arrangerShown)
            return;

        arrangerShown = shouldShow;
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &spiceKnob, &randomizeButton, &mutateButton, &scopeBox, &lengthLabel, &lengthStepper,
                 &spiceLabel, &followPitchButton, &dragButton })
            c->setEnabled (shouldShow);
        resized();
        repaint();
    }

    void ArpRollView::runArrangement (bool randomize)
    {
        auto& store = processor.getSceneStore();
        const auto mode = arrangeModeFromIndex (scopeBox.getSelectedId() - 1);
        if (randomize)
            randomizeArrangement (parameters, store, mode, [this] (const InfoMessage& m) { post (m); });
        else
            post (mutateArrangement (parameters, store, mode));

        if (onMarkersChanged)
            onMarkersChanged();
    }

    void ArpRollView::exportAndDragMidi()
    {
        post (exportAndDrag (shownPattern(), processor.getTransport().bpm, exportTempRoot, externalDrag));
    }

    void ArpRollView::saveMidiAs()
    {
        juce::WeakReference<ArpRollView> self (this);
        const auto write = [self] (const juce::File& file) {
            if (self == nullptr || file == juce::File())
                return;
            const auto saved = withMidiExtension (file);
            // The chooser warned about the name as typed; one that ".mid" was added to may
            // still stand for a file that exists, so ask before replacing it.
            if (saved != file && saved.exists())
                self->confirmReplace (saved);
            else
                self->saveMidiTo (saved);
        };

        if (chooseSaveFile)
        {
            chooseSaveFile (write);
            return;
        }

        saveChooser = std::make_unique<juce::FileChooser> (
            "Save MIDI file", midiSaveStartFolder().getChildFile (exportFileName), "*.mid");
        saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting,
                                  [write] (const juce::FileChooser& chooser) { write (chooser.getResult()); });
    }

    void ArpRollView::saveMidiTo (const juce::File& target)
    {
        post (saveExportAs (shownPattern(), processor.getTransport().bpm, target));
        if (target.existsAsFile())
            processor.lastMidiSaveFolder = target.getParentDirectory();
    }

    void ArpRollView::confirmReplace (const juce::File& target)
    {
        auto* dialog = editor.openDialog ("Replace file?", "\"" + target.getFileName() + "\" already exists in "
                                                             + target.getParentDirectory().getFullPathName() + ".");
        dialog->addButton ("Replace", 1);
        dialog->addButton ("Cancel", 0);
        juce::WeakReference<ArpRollView> self (this);
        dialog->onResult = [self, target] (int result, InlineDialog* d) {
            ZintoloAudioProcessorEditor::closeDialog (d);
            if (result == 1 && self != nullptr)
                self->saveMidiTo (target);
        };
    }

    juce::File ArpRollView::midiSaveStartFolder() const
    {
        return chooseMidiSaveFolder (processor.lastMidiSaveFolder,
                                     juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    }

    void ArpRollView::refreshTheme()
    {
        lengthStepper.refreshTheme();
        repaint();
    }

    //==============================================================================
    void ArpRollView::timerCallback()
    {
        const auto revision = processor.getSceneStore().markerRevision.load();
        if (revision != lastMarkerRevision)
        {
            lastMarkerRevision = revision;
            if (onMarkersChanged)
                onMarkersChanged();
        }

        markerEditing.edgeTick (clock());

        const auto counter = shownBuffers().publicationCount();
        const auto playhead = playheadStep();
        if (counter != lastPatternCounter)
        {
            lastPatternCounter = counter;
            refreshFromParameters();
            if (! arrangerShown && rollPageCount (totalSteps()) != pageCount)
                resized();
            lastPlayheadStep = playhead;
            repaint();
        }
        else if (playhead != lastPlayheadStep)
        {
            lastPlayheadStep = playhead;
            repaint();
        }
    }

    //==============================================================================
    void ArpRollView::mouseDown (const juce::MouseEvent& e)
    {
        // Without the arranger no flags are shown, so there is nothing to add, move or remove.
        if (arrangerShown)
            markerEditing.press (e.getPosition(), e.mods.isRightButtonDown());
    }

    void ArpRollView::mouseDrag (const juce::MouseEvent& e)
    {
        if (arrangerShown)
            markerEditing.drag (e.getPosition().x, clock());
    }

    void ArpRollView::mouseUp (const juce::MouseEvent&)
    {
        markerEditing.release();
    }

    //==============================================================================
    void ArpRollView::resized()
    {
        auto area = getLocalBounds();
        const auto toolbar = area.removeFromTop (juce::jmin (area.getHeight(), toolbarHeight));
        layOutToolbar (toolbar);
        rebuildPageBox();
        area.removeFromTop (juce::jmin (10, area.getHeight()));
        layOutRoll (area);
    }

    void ArpRollView::layOutToolbar (juce::Rectangle<int> toolbar)
    {
        auto strip = juce::Rectangle<int> (toolbar.getX() + 14, toolbar.getY() + 4,
                                           juce::jmax (0, toolbar.getWidth() - 28), juce::jmax (0, toolbar.getHeight() - 8));

        arrangerSwitch.setBounds (takeLeft (strip, 18, 18, 18));
        strip.removeFromLeft (5);
        arrangerLabel.setBounds (strip.removeFromLeft (62));
        strip.removeFromLeft (6);
        spiceLabel.setBounds (strip.removeFromLeft (38));
        strip.removeFromLeft (2);
        spiceKnob.setBounds (strip.removeFromLeft (32));
        strip.removeFromLeft (6);
        randomizeButton.setBounds (takeLeft (strip, 84, 84, 26));
        strip.removeFromLeft (6);
        mutateButton.setBounds (takeLeft (strip, 74, 74, 26));
        strip.removeFromLeft (6);
        scopeBox.setBounds (takeLeft (strip, 110, 110, 26));

        pageBox.setBounds (takeRight (strip, 76, 76, 26));
        strip.removeFromRight (4);
        pageLabel.setBounds (strip.removeFromRight (36));
        strip.removeFromRight (10);
        lengthStepper.setBounds (takeRight (strip, 112, 112, 26));
        strip.removeFromRight (4);
        lengthLabel.setBounds (strip.removeFromRight (48));
    }

    void ArpRollView::layOutRoll (juce::Rectangle<int> rollArea)
    {
        auto inner = rollArea.reduced (rollInset);
        const auto laneBand = inner.removeFromTop (juce::jmin (markerFlagSize, inner.getHeight()));
        inner.removeFromTop (juce::jmin (4, inner.getHeight()));
        auto buttonRow = inner.removeFromBottom (juce::jmin (buttonRowHeight, inner.getHeight()));
        inner.removeFromBottom (juce::jmin (14, inner.getHeight()));

        auto gridArea = inner.withWidth (juce::jmax (0, inner.getWidth() - labelColumnWidth));
        labelColumn = gridArea.removeFromLeft (juce::jmin (labelColumnWidth, gridArea.getWidth()));
        geometry.grid = gridArea;
        geometry.lane = { gridArea.getX(), laneBand.getY(), gridArea.getWidth(), markerFlagSize };
        barRuler = { gridArea.getX(), gridArea.getY(), gridArea.getWidth(), 12 };

        buttonRow = buttonRow.withLeft (gridArea.getX()).withRight (juce::jmax (gridArea.getX(), gridArea.getRight()));
        followPitchButton.setBounds (buttonRow.removeFromRight (120));
        dragButton.setBounds (buttonRow.removeFromRight (80).withTrimmedRight (4));
    }

    //==============================================================================
    void ArpRollView::paint (juce::Graphics& g)
    {
        const auto* pattern = shownPattern();
        const auto total = totalSteps();
        const auto visible = juce::jlimit (0, rollStepsPerPage, total - geometry.firstStep());

        if (! arrangerShown)
            g.beginTransparencyLayer (rollDimmedOpacity);

        paintRowLabels (g);
        paintGridLines (g, arrangerShown ? rollStepsPerPage : visible);
        paintPlayhead (g, visible);
        if (pattern != nullptr)
            paintNotes (g, *pattern, visible);
        paintBarNumbers (g, total);
        // Markers play only with the arranger; without it the roll shows the scene's own
        // pattern, which they have nothing to do with.
        if (arrangerShown)
            paintMarkerFlags (g);

        if (! arrangerShown)
            g.endTransparencyLayer();
    }

    void ArpRollView::paintRowLabels (juce::Graphics& g) const
    {
        const auto& grid = geometry.grid;
        const auto rowHeight = grid.getHeight() / 12.0;
        g.setFont (editorFont (11.0f));
        g.setColour (currentTheme->text.withAlpha (rollLabelAlpha));
        for (int i = 0; i < 12; ++i)
        {
            const auto top = juce::roundToInt ((11 - i) * rowHeight + grid.getY());
            const auto bottom = juce::roundToInt ((12 - i) * rowHeight + grid.getY());
            g.drawText (rollRowLabel (i, rootPitchClass, scaleIndex),
                        juce::Rectangle<int> (labelColumn.getX(), top, juce::jmax (0, labelColumn.getWidth() - 6), bottom - top),
                        juce::Justification::centredRight, false);
        }
    }

    void ArpRollView::paintGridLines (juce::Graphics& g, int columns) const
    {
        const auto& grid = geometry.grid;
        const auto stepWidth = (float) geometry.stepWidth();
        // With the arranger off the lines fade further than the notes and labels over them,
        // which must stay readable: the faint grid is what marks the roll as out of play.
        const auto outline = currentTheme->panelOutline.withMultipliedAlpha (arrangerShown ? 1.0f : 0.5f);
        const auto top = (float) grid.getY(), bottom = (float) grid.getBottom();

        for (int i = 0; i <= columns; i += 4)
        {
            const auto bar = i % 16 == 0;
            const auto x = (float) grid.getX() + (float) i * stepWidth;
            g.setColour (outline.withAlpha (bar ? 0.9f : 0.35f));
            g.drawLine (x, top, x, bottom, bar ? 1.0f : 0.5f);
        }

        const auto rowHeight = (float) grid.getHeight() / 12.0f;
        const auto right = (float) grid.getX() + (float) columns * stepWidth;
        for (int i = 0; i <= 12; ++i)
        {
            const auto edge = i == 0 || i == 12;
            const auto y = (float) (12 - i) * rowHeight + top;
            g.setColour (outline.withAlpha (edge ? 0.9f : 0.25f));
            g.drawLine ((float) grid.getX(), y, right, y, edge ? 1.0f : 0.5f);
        }
    }

    void ArpRollView::paintPlayhead (juce::Graphics& g, int visible) const
    {
        const auto s = playheadStep();
        const auto first = geometry.firstStep();
        if (s < first || s >= first + visible)
            return;

        const auto& grid = geometry.grid;
        const auto stepWidth = (float) geometry.stepWidth();
        g.setColour (currentTheme->accent.withAlpha (0.35f));
        g.fillRoundedRectangle ((float) (s - first) * stepWidth + (float) grid.getX() - 3.0f, (float) grid.getY() - 3.0f,
                                stepWidth + 6.0f, (float) grid.getHeight() + 6.0f, 5.0f);
    }

    void ArpRollView::paintNotes (juce::Graphics& g, const RenderedPattern& pattern, int visible) const
    {
        const auto& grid = geometry.grid;
        const auto stepWidth = geometry.stepWidth();
        const auto rowHeight = grid.getHeight() / 12.0;
        const auto first = geometry.firstStep();
        const auto dark = currentTheme->isDark;
        const auto gridRight = (double) grid.getRight();

        // Notes share a handful of colours (octave shades and the two bass greys), so they are
        // gathered into one path per colour and filled in one go each.
        std::array<std::pair<juce::Colour, juce::Path>, 9> batches;
        size_t used = 0;
        const auto pathFor = [&] (juce::Colour c) -> juce::Path& {
            for (size_t i = 0; i < used; ++i)
                if (batches[i].first == c)
                    return batches[i].second;
            batches[used].first = c;
            return batches[used++].second;
        };

        // Notes are sorted by start, so the page's notes form one run.
        const auto begin = std::lower_bound (pattern.notes.begin(), pattern.notes.end(), (double) first,
                                             [] (const PatternNote& n, double s) { return std::floor (n.start) < s; });
        for (auto it = begin; it != pattern.notes.end(); ++it)
        {
            const auto step = (int) std::floor (it->start);
            if (step >= first + visible)
                break;
            if (step < first)
                continue;

            const auto x = (it->start - first) * stepWidth + grid.getX() + 1.0;
            const auto y = (11 - rollRowOf (it->note, rootPitchClass)) * rowHeight + grid.getY() + 1.0;
            const auto w = juce::jmin (juce::jmax (it->displayLength * stepWidth - 2.0, 2.0), juce::jmax (gridRight - x, 2.0));
            const auto h = juce::jmax (rowHeight - 2.0, 2.0);
            pathFor (rollNoteColour (*it, dark)).addRoundedRectangle ((float) x, (float) y, (float) w, (float) h, 2.0f);
        }

        for (size_t i = 0; i < used; ++i)
        {
            g.setColour (batches[i].first);
            g.fillPath (batches[i].second);
        }
    }

    void ArpRollView::paintBarNumbers (juce::Graphics& g, int total) const
    {
        if (barRuler.isEmpty())
            return;

        const auto stepWidth = geometry.stepWidth();
        g.setFont (editorFont (11.0f));
        g.setColour (currentTheme->text.withAlpha (rollLabelAlpha));
        for (int i = 0; i < 4; ++i)
        {
            if (! arrangerShown && geometry.firstStep() + 16 * i >= total)
                break;
            const auto x = (int) (16 * i * stepWidth + barRuler.getX()) + 3;
            g.drawText (juce::String (4 * geometry.viewPage + i + 1),
                        juce::Rectangle<int> (x, barRuler.getY(), (int) (16 * stepWidth), 12),
                        juce::Justification::centredLeft, false);
        }
    }

    void ArpRollView::paintMarkerFlags (juce::Graphics& g) const
    {
        const auto& markers = processor.getSceneStore().markers;
        const auto layout = geometry.flagLayout (markers);
        const auto blue = currentTheme->markerBlue;
        g.setFont (boldEditorFont (11.0f));
        for (int slot = 0; slot < numMarkerSlots; ++slot)
        {
            const auto& flag = layout[(size_t) slot];
            if (flag.isEmpty())
                continue;

            // The stem stays on the marker's step; a flag moved aside to stay visible is tied
            // to it along the lane's bottom.
            const auto stemX = (float) geometry.flagBounds (markers[(size_t) slot]).getX() + 0.5f;
            const auto bottom = (float) flag.getBottom();
            g.setColour (blue.withAlpha (0.55f));
            g.drawLine (stemX, bottom, stemX, (float) geometry.grid.getBottom(), 1.0f);
            if (std::abs (stemX - ((float) flag.getX() + 0.5f)) > 0.5f)
                g.drawLine (stemX, bottom - 0.5f, (float) flag.getX() + 0.5f, bottom - 0.5f, 1.0f);
            g.setColour (blue.withAlpha (slot == markerEditing.draggedSlot() ? 1.0f : markerFlagAlpha));
            g.fillRect (flag);
            g.setColour (markerNumberColour);
            g.drawText (juce::String (markerNumber (markers, slot, geometry.bars)), flag, juce::Justification::centred, false);
        }
    }
}
