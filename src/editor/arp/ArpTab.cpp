#include "editor/arp/ArpTab.h"

#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ControlHelpKeys.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/arp/ArpControlValues.h"
#include "editor/arp/ArpGridEdits.h"
#include "editor/arp/ArpStateReport.h"
#include "editor/widgets/InlineDialog.h"
#include "editor/widgets/KeptPicture.h"
#include "generation/SceneOperations.h"

namespace zintolo
{
    namespace
    {
        constexpr int timerIntervalMs = 20;
        constexpr int freeRateItemId = choices::freeRateIndex + 1;
        constexpr float dangerSpice = 0.8f;
        constexpr unsigned inputKnobColumns = 1u << 3;                 // Octave
        constexpr unsigned arpKnobColumns = (1u << 2) | (1u << 3);     // Octaves, Gate

        struct ScopeItem { int id; const char* text; bool separatorBefore; };
        constexpr std::array<ScopeItem, 11> scopeItems { {
            { 1, "Everything", false },
            { 2, "Step Grid", true }, { 3, "+ Input and Arp", false }, { 4, "+ Modulation", false },
            { 5, "+ Swing", false }, { 6, "+ Root and Scale", false },
            { 7, "Step Grid Only", true }, { 8, "Input only", false }, { 9, "Arp only", false },
            { 10, "Modulation only", false }, { 12, "Root and Scale only", false },
        } };
        constexpr int swingOnlyScope = 10;

        juce::String onOff (const juce::String& name, bool on) { return name + (on ? ": On" : ": Off"); }


        void addChoiceItems (juce::ComboBox& box, juce::RangedAudioParameter* parameter)
        {
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
                box.addItemList (choice->choices, 1);
        }
    }

    //==============================================================================
    ArpTab::ArpTab (ZintoloAudioProcessor& p, ZintoloAudioProcessorEditor& e)
        : processor (p), editor (e), parameters (p.getValueTreeState()), store (p.getSceneStore())
    {
        buildTopBar();
        buildInputPanel();
        buildArpPanel();
        buildSceneStrip();
        buildGrid();          // the cells first: the header's initial length update refreshes them
        buildGridHeader();
        attachHelpKeys();

        refreshCells();
        refreshModulationLane();
        refreshSceneHighlight();

        // The tab keeps its last picture: a repaint redraws only what was marked dirty (a
        // playhead column, an edited cell, a hovered control) and copies the rest.
        setCachedComponentImage (new KeptPicture (*this));

        startTimer (timerIntervalMs);
        parameters.addParameterListener (ids::arpComplex, this);
        ready = true;
    }

    ArpTab::~ArpTab()
    {
        writeArpStateAtCloseIfAsked (processor);
        parameters.removeParameterListener (ids::arpComplex, this);
        stopTimer();
    }

    //==============================================================================
    // Construction

    void ArpTab::setUpKnob (juce::Slider& knob)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
        addAndMakeVisible (knob);
    }

    void ArpTab::addFieldLabel (juce::Label& label, const juce::String& text, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    void ArpTab::bindCombo (juce::ComboBox& box, const char* id, const juce::String& label)
    {
        box.setTitle (label);
        addAndMakeVisible (box);
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr)
            return;

        addChoiceItems (box, parameter);
        setChoiceHelpKey (box, id);
        box.onChange = [this, &box, label]
        {
            post ({ label + ": " + box.getText(), helpKeyFor (box) });
        };
        comboAttachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, box));
    }

    void ArpTab::bindKnob (juce::Slider& knob, const char* id, std::function<InfoMessage (double)> message)
    {
        setHelpKey (knob, id);
        if (auto* parameter = parameters.getParameter (id))
            sliderAttachments.push_back (std::make_unique<juce::SliderParameterAttachment> (*parameter, knob, nullptr));
        knob.onValueChange = [this, &knob, message] { post (message (knob.getValue())); };
    }

    void ArpTab::buildTopBar()
    {
        addFieldLabel (spiceLabel, "Spice", juce::Justification::centredRight);
        spiceLabel.setBorderSize ({ 1, 0, 1, 0 });   // the whole width is for the word
        setUpKnob (spiceKnob);
        spiceKnob.setTitle ("Spice");
        spiceKnob.setRange (0.0, 1.0, 0.01);
        spiceKnob.setVelocityBasedMode (false);
        spiceKnob.setMouseDragSensitivity (60);
        bindKnob (spiceKnob, ids::arpSpice, [] (double v) -> InfoMessage
        {
            const auto percent = juce::roundToInt (v * 100.0);
            return { "Spice: " + juce::String (percent) + "%", percent > 80 ? "arpspice.danger" : "arpspice" };
        });
        const auto plainSpiceChange = spiceKnob.onValueChange;
        spiceKnob.onValueChange = [this, plainSpiceChange]
        {
            spiceKnob.getProperties().set ("dangerMode", spiceKnob.getValue() > dangerSpice);
            spiceKnob.repaint();
            plainSpiceChange();
        };
        spiceKnob.getProperties().set ("dangerMode", spiceKnob.getValue() > dangerSpice);

        for (auto* b : { &randomizeButton, &mutateButton, &copyButton, &pasteButton, &reverseButton, &clearButton })
            b->setTitle (b->getButtonText());

        randomizeButton.onClick = [this] { randomize(); };
        mutateButton.onClick = [this] { mutate(); };
        addAndMakeVisible (randomizeButton);
        addAndMakeVisible (mutateButton);

        for (const auto& item : scopeItems)
        {
            if (item.separatorBefore)
                scopeCombo.addSeparator();
            scopeCombo.addItem (item.text, item.id);
        }
        scopeCombo.getProperties().set ("showArrow", true);
        scopeCombo.setTitle ("Randomize scope");
        scopeCombo.setSelectedId (1, juce::dontSendNotification);
        addAndMakeVisible (scopeCombo);
        if (auto* parameter = parameters.getParameter (ids::arpRandomizeScope))
        {
            scopeAttachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float v) { scopeChanged (v); });
            scopeAttachment->sendInitialUpdate();
        }
        scopeCombo.onChange = [this]
        {
            const auto id = scopeCombo.getSelectedId();
            if (id <= 0)
                return;
            if (scopeAttachment != nullptr)
                scopeAttachment->setValueAsCompleteGesture ((float) (id - 1));
            post ({ "Scope: " + arpvalues::scopeMessageText (scopeCombo.getText()), helpKeyFor (scopeCombo) });
        };

        addFieldLabel (swingLabel, "Swing", juce::Justification::centredRight);
        swingSlider.setSliderStyle (juce::Slider::LinearHorizontal);
        swingSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        swingSlider.setRange (0.0, 1.0, 0.01);
        swingSlider.setTitle ("Swing");
        addAndMakeVisible (swingSlider);
        bindKnob (swingSlider, ids::arpSwing, [] (double v) -> InfoMessage
        {
            return { "Swing: " + arpvalues::percentText (v), "arpswing" };
        });

        copyButton.onClick = [this] { copyPattern(); };
        pasteButton.onClick = [this] { pastePattern(); };
        addAndMakeVisible (copyButton);
        addAndMakeVisible (pasteButton);
    }

    void ArpTab::buildInputPanel()
    {
        addFieldLabel (inputTitle, "Input", juce::Justification::centred);
        addAndMakeVisible (inputToggle);
        if (auto* parameter = parameters.getParameter (ids::arpInputEnabled))
            buttonAttachments.push_back (std::make_unique<juce::ButtonParameterAttachment> (*parameter, inputToggle));
        inputToggle.onClick = [this] { post ({ onOff ("Input", inputToggle.getToggleState()), helpKeyFor (inputToggle) }); };

        addFieldLabel (bassLabel, "Bass", juce::Justification::centred);
        addFieldLabel (chordTypeLabel, "Chord Type", juce::Justification::centred);
        addFieldLabel (voicingLabel, "Voicing", juce::Justification::centred);
        addFieldLabel (octaveLabel, "Octave", juce::Justification::centred);
        bindCombo (bassCombo, ids::arpAddBass, "Bass");
        bindCombo (chordTypeCombo, ids::arpChordType, "Chord Type");
        bindCombo (voicingCombo, ids::arpVoicing, "Voicing");

        setUpKnob (octaveKnob);
        octaveKnob.setTitle ("Octave");
        bindKnob (octaveKnob, ids::arpOctave, [] (double v) -> InfoMessage
        {
            return { "Octave: " + arpvalues::signedNumber (juce::roundToInt (v)), "arpoctave" };
        });
    }

    void ArpTab::buildArpPanel()
    {
        addFieldLabel (arpTitle, "Arp", juce::Justification::centred);
        addAndMakeVisible (arpToggle);
        if (auto* parameter = parameters.getParameter (ids::arpEnabled))
            buttonAttachments.push_back (std::make_unique<juce::ButtonParameterAttachment> (*parameter, arpToggle));
        arpToggle.onClick = [this] { post ({ onOff ("Arp", arpToggle.getToggleState()), helpKeyFor (arpToggle) }); };

        addFieldLabel (modeLabel, "Mode", juce::Justification::centred);
        addFieldLabel (rateLabel, "Rate", juce::Justification::centred);
        addFieldLabel (octavesLabel, "Octaves", juce::Justification::centred);
        addFieldLabel (gateLabel, "Gate", juce::Justification::centred);
        addFieldLabel (chordLabel, "Chord", juce::Justification::centred);
        bindCombo (modeCombo, ids::arpMode, "Mode");
        bindCombo (chordCombo, ids::arpChordRowType, "Chord");

        // Rate: "Free" is never picked as a plain item; it opens the dialog for its Hz value.
        rateCombo.setTitle ("Rate");
        addAndMakeVisible (rateCombo);
        if (auto* parameter = parameters.getParameter (ids::arpRate))
        {
            addChoiceItems (rateCombo, parameter);
            comboAttachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, rateCombo));
        }
        rateCombo.isPickOnly = [] (int id) { return id == freeRateItemId; };
        rateCombo.onItemPicked = [this] (int id)
        {
            if (id == freeRateItemId)
                openFreeRateDialog();
        };
        rateCombo.onChange = [this]
        {
            const auto index = rateCombo.getSelectedItemIndex();
            if (index >= 0 && index != choices::freeRateIndex)
                post ({ "Rate: " + rateCombo.getText(), helpKeyFor (rateCombo) });
        };
        if (auto* parameter = parameters.getParameter (ids::arpFreeHz))
        {
            freeHzAttachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float hz) { freeRateChanged (hz); });
            freeHzAttachment->sendInitialUpdate();
        }

        setUpKnob (octavesKnob);
        octavesKnob.setTitle ("Octaves");
        bindKnob (octavesKnob, ids::arpOctaves, [] (double v) -> InfoMessage
        {
            return { "Octaves: " + juce::String (juce::roundToInt (v)), "arpoctaves" };
        });
        setUpKnob (gateKnob);
        gateKnob.setTitle ("Gate");
        bindKnob (gateKnob, ids::arpGate, [] (double v) -> InfoMessage
        {
            return { "Gate: " + arpvalues::percentText (v), "arpgate" };
        });
    }

    void ArpTab::attachHelpKeys()
    {
        const std::pair<juce::Component*, const char*> keys[] {
            { &randomizeButton, "action.randomize" }, { &mutateButton, "action.mutate" },
            { &scopeCombo, "action.randomize_mode_arp" }, { &copyButton, "action.copy" }, { &pasteButton, "action.paste" },
            { &inputToggle, ids::arpInputEnabled }, { &arpToggle, ids::arpEnabled }, { &rateCombo, ids::arpRate },
            { &lengthStepper, ids::arpGridLength }, { &followToggle, "action.follow_scene" },
            { &shiftLeftButton, "action.shift_left" }, { &shiftRightButton, "action.shift_right" },
            { &reverseButton, "action.reverse" }, { &clearButton, "action.clear" },
        };
        for (const auto& [control, key] : keys)
            setHelpKey (*control, key);

        for (auto& scene : sceneButtons)
            setHelpKey (*scene, "action.scene");
        for (auto& cell : gates)
            setHelpKey (*cell, arpgrid::cellHelpKey (cell->row));
        for (auto& cell : laneCells)
            setHelpKey (*cell, "action.cc_cell");
    }

    void ArpTab::buildSceneStrip()
    {
        for (int i = 0; i < numScenes; ++i)
        {
            auto button = std::make_unique<SceneButton> (i);
            button->onSceneClick = [this] (SceneButton& b) { selectScene (b.index); };
            addAndMakeVisible (*button);
            sceneButtons[(size_t) i] = std::move (button);
        }
    }

    void ArpTab::buildGridHeader()
    {
        addFieldLabel (lengthLabel, "Length", juce::Justification::centredRight);
        lengthStepper.setRange (1.0, 16.0, 1.0);
        lengthStepper.setFormat ("%.0f");
        lengthStepper.setTitle ("Length");
        addAndMakeVisible (lengthStepper);
        if (auto* parameter = parameters.getParameter (ids::arpGridLength))
        {
            lengthAttachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float v) { gridLengthChanged (v); });
            lengthStepper.onValueChange = [this] (double length)
            {
                lengthAttachment->setValueAsCompleteGesture ((float) (length - 1.0));
            };
            lengthAttachment->sendInitialUpdate();
        }

        addFieldLabel (followLabel, "Follow", juce::Justification::centredLeft);
        followToggle.setToggleState (store.followScene.load(), juce::dontSendNotification);
        followToggle.onClick = [this] { setFollow (followToggle.getToggleState()); };
        addAndMakeVisible (followToggle);

        shiftLeftButton.onClick = [this] { shiftColumns (-1); };
        shiftRightButton.onClick = [this] { shiftColumns (+1); };
        reverseButton.onClick = [this] { reverseColumns(); };
        clearButton.onClick = [this] { clearPattern(); };
        shiftLeftButton.setTitle ("Shift left");
        shiftRightButton.setTitle ("Shift right");
        for (auto* b : { &shiftLeftButton, &shiftRightButton, &reverseButton, &clearButton })
            addAndMakeVisible (b);
    }

    void ArpTab::buildGrid()
    {
        for (int row = 0; row < numGridRows; ++row)
        {
            for (int column = 0; column < numGridColumns; ++column)
            {
                auto cell = std::make_unique<GateButton> (row, column);
                cell->onCellClick = [this] (GateButton& b) { cellClicked (b); };
                addChildComponent (*cell);
                gates[(size_t) (row * numGridColumns + column)] = std::move (cell);
            }
            rowLabels[(size_t) row].setJustificationType (juce::Justification::centredRight);
            rowLabels[(size_t) row].setInterceptsMouseClicks (false, false);
            addChildComponent (rowLabels[(size_t) row]);
        }

        for (int column = 0; column < numGridColumns; ++column)
        {
            auto cell = std::make_unique<CcCellButton> (column);
            cell->onValueChange = [this] (CcCellButton& c) { laneCellChanged (c); };
            cell->onDragAcross = [this] (juce::Point<int> p) { dragAcrossLane (p); };
            addAndMakeVisible (*cell);
            laneCells[(size_t) column] = std::move (cell);
        }

        for (const auto& item : arpvalues::laneTargetItems)
            laneCombo.addItem (item.text, item.itemId);
        laneCombo.addItem ("Custom...", arpvalues::customTargetItem);
        laneCombo.setJustificationType (juce::Justification::centredRight);
        laneCombo.setTitle ("Modulation lane target");
        laneCombo.onChange = [this] { laneComboChanged(); };
        // "Custom" asks for its number on every pick, also when a custom number is the
        // current target; the dialog's answer is what selects it.
        laneCombo.isPickOnly = [] (int id) { return id == arpvalues::customTargetItem; };
        laneCombo.onItemPicked = [this] (int id)
        {
            if (id == arpvalues::customTargetItem)
                openCcNumberDialog();
        };
        addAndMakeVisible (laneCombo);
        if (auto* parameter = parameters.getParameter (ids::arpCcLaneNumber))
        {
            laneAttachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float v) { laneTargetChanged (v); });
            laneAttachment->sendInitialUpdate();
        }
    }

    //==============================================================================
    // Layout and painting

    void ArpTab::resized()
    {
        layoutComplex = complexRows();
        panelCache = {};
        layout = arplayout::computeLayout (getLocalBounds(), layoutComplex, inputKnobColumns, arpKnobColumns);

        const auto& t = layout.top;
        spiceLabel.setBounds (t.spiceLabel);
        spiceKnob.setBounds (t.spice);
        randomizeButton.setBounds (t.randomize);
        mutateButton.setBounds (t.mutate);
        scopeCombo.setBounds (t.scope);
        swingLabel.setBounds (t.swingLabel);
        swingSlider.setBounds (t.swing);
        copyButton.setBounds (t.copy);
        pasteButton.setBounds (t.paste);

        inputTitle.setBounds (layout.input.title);
        inputToggle.setBounds (layout.input.toggle);
        const std::array<std::pair<juce::Label*, juce::Component*>, 4> inputFields { {
            { &bassLabel, &bassCombo }, { &chordTypeLabel, &chordTypeCombo }, { &voicingLabel, &voicingCombo }, { &octaveLabel, &octaveKnob } } };
        for (size_t i = 0; i < inputFields.size(); ++i)
        {
            inputFields[i].first->setBounds (layout.input.labels[i]);
            inputFields[i].second->setBounds (layout.input.controls[i]);
        }

        arpTitle.setBounds (layout.arp.title);
        arpToggle.setBounds (layout.arp.toggle);
        const std::array<std::pair<juce::Label*, juce::Component*>, 5> arpFields { {
            { &modeLabel, &modeCombo }, { &rateLabel, &rateCombo }, { &octavesLabel, &octavesKnob },
            { &gateLabel, &gateKnob }, { &chordLabel, &chordCombo } } };
        for (size_t i = 0; i < arpFields.size(); ++i)
        {
            arpFields[i].first->setBounds (layout.arp.labels[i]);
            arpFields[i].second->setBounds (layout.arp.controls[i]);
        }

        const auto& h = layout.header;
        lengthLabel.setBounds (h.lengthLabel);
        lengthStepper.setBounds (h.length);
        followLabel.setBounds (h.followLabel);
        followToggle.setBounds (h.follow);
        shiftLeftButton.setBounds (h.shiftLeft);
        shiftRightButton.setBounds (h.shiftRight);
        reverseButton.setBounds (h.reverse);
        clearButton.setBounds (h.clear);

        layoutGrid();

        for (int i = 0; i < numScenes; ++i)
            sceneButtons[(size_t) i]->setBounds (layout.scenes[(size_t) i]);
    }

    void ArpTab::layoutGrid()
    {
        for (int row = 0; row < numGridRows; ++row)
        {
            const auto displayRow = arplayout::displayRowOf (row, layoutComplex);
            const auto visible = displayRow >= 0;
            auto& label = rowLabels[(size_t) row];

            if (row <= degreeRow2)
                label.setText (layoutComplex ? "Degree " + juce::String (3 - row) : juce::String ("Degree"), juce::dontSendNotification);
            else
                label.setText (row == chordRow ? "Chord" : row == stepRow ? "Step" : "Root", juce::dontSendNotification);

            label.setVisible (visible);
            if (visible)
                label.setBounds (layout.rowLabel (displayRow));

            for (int column = 0; column < numGridColumns; ++column)
            {
                auto& cell = gate (row, column);
                cell.setVisible (visible);
                if (visible)
                    cell.setBounds (layout.cell (displayRow, column));
            }
        }

        for (int column = 0; column < numGridColumns; ++column)
            laneCells[(size_t) column]->setBounds (layout.cell (0, column));
        laneCombo.setBounds (layout.laneCombo());
    }

    void ArpTab::paintPanels (juce::Graphics& g) const
    {
        const auto& theme = *currentTheme;
        g.fillAll (theme.background);

        for (const auto& panel : { layout.topPanel, layout.inputPanel, layout.arpPanel, layout.gridPanel })
        {
            const auto r = panel.toFloat();
            g.setColour (theme.panel);
            g.fillRoundedRectangle (r, 6.0f);
            g.setColour (theme.panelOutline);
            g.drawRoundedRectangle (r, 6.0f, 1.0f);
        }
    }

    void ArpTab::paint (juce::Graphics& g)
    {
        // Background and panels cover the whole tab and change only with the size, the scale
        // or the theme, so they are drawn once into an image at the screen's resolution and
        // then copied; every repaint, a playhead step included, then costs a blit.
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto width = juce::roundToInt ((float) getWidth() * scale);
        const auto height = juce::roundToInt ((float) getHeight() * scale);
        if (width <= 0 || height <= 0)
            return;

        if (! panelCache.isValid() || panelCache.getWidth() != width || panelCache.getHeight() != height
            || panelCacheTheme != currentTheme)
        {
            panelCache = juce::Image (juce::Image::RGB, width, height, false);
            juce::Graphics cacheGraphics (panelCache);
            cacheGraphics.addTransform (juce::AffineTransform::scale ((float) width / (float) getWidth(),
                                                                      (float) height / (float) getHeight()));
            paintPanels (cacheGraphics);
            panelCacheTheme = currentTheme;
        }
        g.drawImage (panelCache, getLocalBounds().toFloat());

        const auto& theme = *currentTheme;
        if (lastPlay.column >= 0 && lastPlay.column < numGridColumns && layout.pitch > 0)
        {
            const auto colour = lastPlay.followOrCurrent ? theme.accent : theme.accent.withMultipliedSaturation (0.25f);
            g.setColour (colour.withAlpha (0.35f));
            g.fillRoundedRectangle (layout.playheadColumn (lastPlay.column).toFloat(), 5.0f);
        }

        if (lastPlay.playingScene >= 0 && lastPlay.playingScene < numScenes)
        {
            g.setColour (theme.accent.withAlpha (0.35f));
            g.fillRoundedRectangle (layout.scenes[(size_t) lastPlay.playingScene].expanded (4).toFloat(), 5.0f);
        }
    }

    void ArpTab::refreshTheme()
    {
        const auto& theme = *currentTheme;
        const auto labelColour = theme.text.withMultipliedAlpha (0.8f);
        for (auto* label : { &inputTitle, &arpTitle, &bassLabel, &chordTypeLabel, &voicingLabel, &octaveLabel,
                             &modeLabel, &rateLabel, &octavesLabel, &gateLabel, &chordLabel,
                             &spiceLabel, &swingLabel, &lengthLabel, &followLabel })
            label->setColour (juce::Label::textColourId, labelColour);
        for (auto& label : rowLabels)
            label.setColour (juce::Label::textColourId, labelColour);

        swingSlider.setColour (juce::Slider::backgroundColourId, theme.fieldFill);
        swingSlider.setColour (juce::Slider::trackColourId, theme.accent);
        swingSlider.setColour (juce::Slider::thumbColourId, theme.accent);
        spiceKnob.getProperties().set ("dangerMode", spiceKnob.getValue() > dangerSpice);
        lengthStepper.refreshTheme();
        panelCache = {};
        repaint();
    }

    //==============================================================================
    // Mirrors of the processor's state

    int ArpTab::gridLength() const
    {
        return juce::jlimit (1, numGridColumns, juce::roundToInt (lengthStepper.getValue()));
    }

    bool ArpTab::complexRows() const { return readBool (parameters, ids::arpComplex); }

    void ArpTab::refreshCells()
    {
        const auto length = gridLength();
        for (int row = 0; row < numGridRows; ++row)
            for (int column = 0; column < numGridColumns; ++column)
                gate (row, column).show (juce::jlimit (0, arpgrid::octaveDegree, store.live.cells[(size_t) row][(size_t) column]),
                                         column < length);
    }

    void ArpTab::refreshModulationLane()
    {
        // The item's text first: a combo reports no selection while its label and the
        // selected item's text differ.
        const auto target = laneTarget;
        if (target != lastLaneTarget)
        {
            laneCombo.changeItemText (arpvalues::customTargetItem, arpvalues::customItemText (target));
            lastLaneTarget = target;
        }
        laneCombo.setSelectedId (arpvalues::laneTargetItemId (target), juce::dontSendNotification);

        const auto length = gridLength();
        for (int column = 0; column < numGridColumns; ++column)
            laneCells[(size_t) column]->show (juce::jlimit (-1, 127, store.live.lane[(size_t) column]),
                                              column < length && target != arpvalues::laneOff);
    }

    void ArpTab::refreshSceneHighlight()
    {
        const auto current = store.currentSceneIndex;
        const auto shown = store.followScene.load() ? store.playingSceneIndex (processor.getCurrentStep()) : current;
        for (auto& button : sceneButtons)
            button->setSelected (button->index == shown);
        highlightedScene = current;
    }

    //==============================================================================
    // Edits

    void ArpTab::post (const InfoMessage& message)
    {
        if (ready)
            editor.showInfo (message.text, message.helpKey);
    }

    void ArpTab::postLater (const InfoMessage& message)
    {
        // Scene loads and pastes open a short quiet window for the burst of parameter
        // changes they cause; the confirmation must come after it.
        if (ready)
            editor.getMainView().showInfoAfterQuietWindow (message.text, message.helpKey);
    }

    void ArpTab::afterPatternEdit()
    {
        store.patternChanged.store (true);
        refreshCells();
        refreshModulationLane();
    }

    int ArpTab::toneCount() const { return store.degreeCount(); }

    void ArpTab::cellClicked (GateButton& cell)
    {
        const auto value = arpgrid::clickCell (store.live, cell.row, cell.column, toneCount(), complexRows());
        store.patternChanged.store (true);
        refreshCells();
        post ({ arpgrid::cellMessage (cell.row, cell.column, value), helpKeyFor (cell) });
    }

    void ArpTab::laneCellChanged (CcCellButton& cell)
    {
        store.live.lane[(size_t) cell.column] = cell.getValue();
        store.patternChanged.store (true);
        post ({ arpgrid::laneCellMessage (cell.column, cell.getValue()), helpKeyFor (cell) });
    }

    void ArpTab::dragAcrossLane (juce::Point<int> point)
    {
        auto* target = laneCells.back().get();
        for (auto& cell : laneCells)
        {
            if (cell->getRight() > point.x)
            {
                target = cell.get();
                break;
            }
        }
        target->setValueFromY (point.y - target->getY());
    }

    void ArpTab::shiftColumns (int direction)
    {
        arpgrid::shiftPattern (store.live, direction);
        afterPatternEdit();
        post (direction < 0 ? InfoMessage { juce::CharPointer_UTF8 ("Shifted \xe2\x86\x90"), "action.shift_left" }
                            : InfoMessage { juce::CharPointer_UTF8 ("Shifted \xe2\x86\x92"), "action.shift_right" });
    }

    void ArpTab::reverseColumns()
    {
        arpgrid::reversePattern (store.live, readInt (parameters, ids::arpGridLength));
        afterPatternEdit();
        post ({ "Reversed", helpKeyFor (reverseButton) });
    }

    void ArpTab::clearPattern()
    {
        arpgrid::clearPattern (store.live);
        afterPatternEdit();
        post ({ "Cleared", helpKeyFor (clearButton) });
    }

    void ArpTab::copyPattern()
    {
        clipboard = zintolo::copyPattern (parameters, store);
        post ({ "Copied", helpKeyFor (copyButton) });
    }

    void ArpTab::pastePattern()
    {
        if (! zintolo::pastePattern (clipboard, parameters, store))
        {
            post ({ "Paste: empty", "action.paste_empty" });
            return;
        }

        followToggle.setToggleState (clipboard.follow, juce::dontSendNotification);
        refreshCells();
        refreshModulationLane();
        refreshSceneHighlight();
        syncOverrideDisplay();
        postLater ({ "Pasted", helpKeyFor (pasteButton) });
    }

    void ArpTab::randomize()
    {
        const auto message = randomizeScene (parameters, store);
        refreshCells();
        refreshModulationLane();
        post (message);
    }

    void ArpTab::mutate()
    {
        const auto message = mutateScene (parameters, store);
        refreshCells();
        refreshModulationLane();
        post (message);
    }

    void ArpTab::selectScene (int index)
    {
        if (index == store.currentSceneIndex)
            return;
        store.selectScene (index);
        refreshCells();
        refreshModulationLane();
        refreshSceneHighlight();
        postLater ({ "Scene " + juce::String (index + 1), helpKeyFor (*sceneButtons[(size_t) juce::jlimit (0, numScenes - 1, index)]) });
    }

    void ArpTab::setFollow (bool on)
    {
        store.followScene.store (on);
        followToggle.setToggleState (on, juce::dontSendNotification);
        refreshCells();
        refreshSceneHighlight();
        syncOverrideDisplay();
        post ({ onOff ("Follow", on), helpKeyFor (followToggle) });
    }

    //==============================================================================
    // Parameter reactions

    void ArpTab::scopeChanged (float value)
    {
        const auto index = juce::roundToInt (value);
        if (index == swingOnlyScope)
            scopeCombo.setText ("Swing only", juce::dontSendNotification);
        else
            scopeCombo.setSelectedId (index + 1, juce::dontSendNotification);
    }

    void ArpTab::freeRateChanged (float hz)
    {
        rateCombo.changeItemText (freeRateItemId, arpvalues::freeRateItemText (hz));
        if (readInt (parameters, ids::arpRate) == choices::freeRateIndex)
            rateCombo.setSelectedId (freeRateItemId, juce::dontSendNotification);
    }

    void ArpTab::gridLengthChanged (float index)
    {
        const auto length = arpgrid::gridLengthFromIndex (std::isfinite (index) ? (int) index : 0);
        lengthStepper.setValue (length, false);
        refreshCells();
        refreshModulationLane();
        post ({ "Length: " + juce::String (length), helpKeyFor (lengthStepper) });
    }

    void ArpTab::laneTargetChanged (float value)
    {
        // The value comes from the attachment: a parameter tells its listeners before the
        // tree's raw value is updated, so reading that here would show the old target.
        laneTarget = arpvalues::laneTargetFromParameter (value);
        refreshModulationLane();
        const auto target = laneTarget;
        setHelpKey (laneCombo, arpvalues::laneTargetHelpKey (target));
        post ({ "Modulation Lane: " + arpvalues::laneTargetName (target), helpKeyFor (laneCombo) });
    }

    void ArpTab::laneComboChanged()
    {
        const auto id = laneCombo.getSelectedId();
        if (id == arpvalues::customTargetItem)
        {
            refreshModulationLane();
            openCcNumberDialog();
            return;
        }

        const auto target = arpvalues::laneTargetOfItem (id);
        if (target >= arpvalues::laneOff && laneAttachment != nullptr)
            laneAttachment->setValueAsCompleteGesture ((float) target);
    }

    InlineDialog* ArpTab::openFreeRateDialog()
    {
        auto* dialog = editor.openDialog ("Free Rate", "Set the arp speed in Hz (0.1-50):");
        if (dialog == nullptr)
            return nullptr;

        dialog->addTextField ("hz", juce::String (readFloat (parameters, ids::arpFreeHz), 1), "Hz");
        dialog->addButton ("OK", 1);
        dialog->addButton ("Cancel", 0);
        dialog->onResult = [safe = juce::Component::SafePointer<ArpTab> (this)] (int result, InlineDialog* d)
        {
            if (result == 1 && safe != nullptr)
            {
                auto& params = safe->parameters;
                if (auto* parameter = params.getParameter (ids::arpFreeHz))
                {
                    const auto hz = arpvalues::parseFreeRate (d->getTextValue ("hz"), parameter->getNormalisableRange());
                    // One gesture for both values: a host records them as one change, and the
                    // edit history as one undo step even when Return comes long after the pick.
                    auto* rate = params.getParameter (ids::arpRate);
                    parameter->beginChangeGesture();
                    if (rate != nullptr)
                        rate->beginChangeGesture();
                    setParameter (params, ids::arpFreeHz, hz);
                    setParameter (params, ids::arpRate, (float) choices::freeRateIndex);
                    if (rate != nullptr)
                        rate->endChangeGesture();
                    parameter->endChangeGesture();
                    safe->post ({ "Rate: " + juce::String (hz, 1) + " Hz", "arprate.free" });
                }
            }
            ZintoloAudioProcessorEditor::closeDialog (d);
        };
        return dialog;
    }

    InlineDialog* ArpTab::openCcNumberDialog()
    {
        auto* dialog = editor.openDialog ("CC Number", "Enter a MIDI CC number (0-127):");
        if (dialog == nullptr)
            return nullptr;

        dialog->addTextField ("cc", juce::String (juce::jlimit (0, 127, laneTarget)), "CC #");
        dialog->addButton ("OK", 1);
        dialog->addButton ("Cancel", 0);
        dialog->onResult = [safe = juce::Component::SafePointer<ArpTab> (this)] (int result, InlineDialog* d)
        {
            if (result == 1)
            {
                const auto number = arpvalues::parseCcNumber (d->getTextValue ("cc"));
                if (! number.has_value())
                {
                    d->showError (arpvalues::ccNumberRefusal);
                    return;
                }
                if (safe != nullptr && safe->laneAttachment != nullptr)
                    safe->laneAttachment->setValueAsCompleteGesture ((float) *number);
            }
            ZintoloAudioProcessorEditor::closeDialog (d);
        };
        return dialog;
    }

    void ArpTab::parameterChanged (const juce::String& parameterID, float newValue)
    {
        // Any thread: only hand the change to the message thread.
        if (parameterID != ids::arpComplex)
            return;
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ArpTab> (this), on = newValue > 0.5f]
        {
            if (safe != nullptr)
                safe->complexRowsChanged (on);
        });
    }

    void ArpTab::complexRowsChanged (bool on)
    {
        if (! on && arpgrid::compactPattern (store.live))
            store.patternChanged.store (true);
        resized();
        refreshCells();
        refreshModulationLane();
    }
}
