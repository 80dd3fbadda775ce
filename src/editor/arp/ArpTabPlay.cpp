// The Arp tab's play-time side: its 20 ms timer follows the arranger's scene, moves the
// playhead column, keeps the cells in step with scene changes, carries out the host's
// randomize/mutate pulses and shows the parameter overrides of the marker in force.
#include "editor/arp/ArpTab.h"

#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/arp/ArpPlayhead.h"
#include "generation/SceneOperations.h"

namespace zintolo
{
    bool ArpTab::transportPlaying() const { return processor.getTransport().playing; }

    bool ArpTab::arpOn() const { return readBool (parameters, ids::arpEnabled); }

    ArpTab::PlayState ArpTab::currentPlayState() const
    {
        PlayState s;
        const auto step = processor.getCurrentStep();
        const auto playingScene = store.playingSceneIndex (step);
        s.playing = transportPlaying() && arpOn();
        s.followOrCurrent = store.followScene.load() || store.currentSceneIndex == playingScene;

        if (s.playing)
        {
            const arpplay::PlayheadInputs inputs { readInt (parameters, ids::arpRate), readFloat (parameters, ids::arpFreeHz),
                                                   processor.getTransport().bpm, readInt (parameters, ids::arpGridLength),
                                                   readBool (parameters, ids::arpArrangerEnabled) };
            s.column = arpplay::playheadColumn (step, inputs, store.markers);
            s.playingScene = playingScene;
        }
        return s;
    }

    void ArpTab::repaintPlayChanges (const PlayState& before, const PlayState& now)
    {
        // Only the columns and scene buttons whose highlight changed are redrawn: a playhead
        // step must not repaint the whole grid.
        const auto column = [this] (int c) { return layout.playheadColumn (c).expanded (1); };
        const auto scene = [this] (int i) { return layout.scenes[(size_t) i].expanded (5); };

        if (before.column != now.column || before.followOrCurrent != now.followOrCurrent)
        {
            if (before.column >= 0 && before.column < numGridColumns)
                repaintPlayArea (column (before.column));
            if (now.column >= 0 && now.column < numGridColumns && now.column != before.column)
                repaintPlayArea (column (now.column));
        }

        if (before.playingScene != now.playingScene)
        {
            if (before.playingScene >= 0 && before.playingScene < numScenes)
                repaintPlayArea (scene (before.playingScene));
            if (now.playingScene >= 0 && now.playingScene < numScenes)
                repaintPlayArea (scene (now.playingScene));
        }
    }

    void ArpTab::followPlayingScene()
    {
        if (! store.followScene.load() || ! transportPlaying())
            return;
        const auto s = store.playingSceneIndex (processor.getCurrentStep());
        if (s >= 0 && s != store.currentSceneIndex)
            store.selectScene (s);
    }

    void ArpTab::runRefreshTriggers()
    {
        if (store.currentSceneIndex != highlightedScene)
        {
            refreshCells();
            refreshModulationLane();
            refreshSceneHighlight();
        }

        const auto revision = store.sceneRevision.load();
        if (revision != lastSceneRevision)
        {
            lastSceneRevision = revision;
            refreshCells();
            refreshModulationLane();
        }

        const auto marker = store.followScene.load() ? store.activeMarkerAt (processor.getCurrentStep()) : -1;
        if (marker != lastActiveMarker)
        {
            lastActiveMarker = marker;
            refreshCells();
            refreshModulationLane();
            refreshSceneHighlight();
        }
    }

    void ArpTab::takeHostRequests()
    {
        // The processor carries these out itself when no editor is open; whichever side
        // exchanges a flag first runs it, so a pulse randomizes exactly once. What it did while
        // the window was closed is reported now.
        auto messages = processor.takePendingInfoMessages();
        for (auto& message : consumeTriggerRequests (processor.randomizeRequested, processor.mutateRequested,
                                                     parameters, store))
            messages.push_back (std::move (message));
        if (messages.empty())
            return;

        refreshCells();
        refreshModulationLane();
        for (const auto& message : messages)
            post (message);
    }

    void ArpTab::showSettings (const arpoverride::ShownSettings& s)
    {
        const auto none = juce::dontSendNotification;
        inputToggle.setToggleState (s.inputEnabled, none);
        bassCombo.setSelectedItemIndex (s.bass, none);
        chordTypeCombo.setSelectedItemIndex (s.chordType, none);
        voicingCombo.setSelectedItemIndex (s.voicing, none);
        octaveKnob.setValue (s.octave, none);
        arpToggle.setToggleState (s.arpEnabled, none);
        modeCombo.setSelectedItemIndex (s.mode, none);
        rateCombo.setSelectedItemIndex (s.rate, none);
        octavesKnob.setValue (s.octaves, none);
        gateKnob.setValue (s.gate, none);
    }

    void ArpTab::syncOverrideDisplay()
    {
        const auto arrangerOn = parameters.getParameter (ids::arpArrangerEnabled) == nullptr
                             || readBool (parameters, ids::arpArrangerEnabled);
        if (arrangerOn)
        {
            const auto step = processor.getCurrentStep();
            const auto slot = store.activeMarkerAt (step);
            if (slot >= 0 && arpoverride::hasParamAction (store.markers[(size_t) slot])
                && store.currentSceneIndex == store.playingSceneIndex (step))
            {
                showSettings (arpoverride::applyParamActions (arpoverride::fromParameters (parameters),
                                                              store.markers[(size_t) slot]));
                overridesShown = true;
                return;
            }
        }

        if (overridesShown)
        {
            showSettings (arpoverride::fromParameters (parameters));
            overridesShown = false;
        }
    }

    void ArpTab::timerCallback()
    {
        followPlayingScene();

        const auto now = currentPlayState();
        if (now.column != lastPlay.column || now.playing != lastPlay.playing
            || now.followOrCurrent != lastPlay.followOrCurrent || now.playingScene != lastPlay.playingScene)
        {
            const auto before = lastPlay;
            lastPlay = now;
            lastPlayheadColumn = now.column;
            repaintPlayChanges (before, now);
        }

        runRefreshTriggers();
        takeHostRequests();
        syncOverrideDisplay();
    }
}
