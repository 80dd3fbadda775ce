#pragma once

#include "state/SceneStore.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <set>
#include <vector>

namespace zintolo
{
    struct PresetEntry
    {
        bool factory = false;
        juce::String id;            // 8 lowercase hexadecimal digits
        juce::String name;          // never empty
        juce::String description;
        juce::var document;         // the whole preset document as read or built
    };

    // Factory presets (compiled in) and user presets (one JSON file), as one list: factory
    // entries first in resource order, then user entries in file order. Indices into that
    // combined list are what the preset bar uses. Message thread only.
    class PresetLibrary
    {
    public:
        static constexpr const char* userFileName = "UserPresets.json";
        static constexpr const char* backupSuffix = ".bak";
        static constexpr const char* defaultPresetId = "0ea384eb";

        // User presets live in the default folder (see defaultUserFolder).
        PresetLibrary (juce::AudioProcessorValueTreeState& parameters, SceneStore& store);

        // User presets live in the given folder instead (tests, tools).
        PresetLibrary (juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                       const juce::File& userFolder);

        // "Quobble Audio/Zintolo" in the user's application-data folder, or the folder named by
        // the ZINTOLO_USER_DATA_DIR environment variable when it is set.
        static juce::File defaultUserFolder();

        bool loadPresetById (const juce::String& id);
        bool loadPresetByIndex (int index);

        // Told after every load, whoever asked for it: the window names the loaded preset, the
        // host's program list follows factory loads. The library itself remembers none.
        struct LoadListener
        {
            virtual ~LoadListener() = default;
            virtual void presetLoaded (int index) = 0;   // an index into getPresets()
        };
        void addLoadListener (LoadListener* listener)      { loadListeners.add (listener); }
        void removeLoadListener (LoadListener* listener)   { loadListeners.remove (listener); }

        // Each of these updates the in-memory list first and then rewrites the user file.
        // A failed write does not undo the in-memory change; it is reported through
        // writeResult (when given) and getLastWriteResult, so the editor can say so.
        // Returns the new entry's id, or an empty string when the trimmed name is empty.
        juce::String savePresetAs (const juce::String& name, juce::Result* writeResult = nullptr);
        // True when a user entry was updated (factory entries are never overwritten).
        bool overwritePreset (const juce::String& id, const juce::String& name, juce::Result* writeResult = nullptr);
        // True when at least one user entry was removed (factory entries are never removed).
        bool deletePreset (const juce::String& id, juce::Result* writeResult = nullptr);

        const std::vector<PresetEntry>& getPresets() const noexcept   { return combined; }
        int getNumPresets() const noexcept                            { return (int) combined.size(); }
        int getNumFactoryPresets() const noexcept                     { return (int) factory.size(); }
        const std::vector<PresetEntry>& getUserPresets() const noexcept { return user; }

        juce::File getUserFile() const                                { return userFile; }
        juce::Result getLastWriteResult() const                       { return lastWriteResult; }

        // Reads a library text: an object with a "presets" array, or a bare array. Elements
        // that are not objects or have no name are skipped; an empty id gets a fresh one.
        // When lossless is given it tells whether everything in the text was kept (an
        // unparsable text, an unknown shape or a skipped element make it false).
        static std::vector<PresetEntry> readLibraryText (const juce::String& text, bool isFactory,
                                                         bool* lossless = nullptr);

        // 8 lowercase hexadecimal digits from the process-wide random generator.
        static juce::String newPresetId();

        // The user file's text for a list of user entries.
        static juce::String formatUserFile (const std::vector<PresetEntry>& entries);

    private:
        struct ReadEntry
        {
            PresetEntry entry;
            bool idWasStored = false;
        };

        static std::vector<ReadEntry> readEntries (const juce::String& text, bool isFactory, bool* lossless);

        void loadFactoryPresets();
        void loadUserPresets();
        void rebuildCombined();
        bool loadEntry (int index);
        juce::Result writeUserFile();
        juce::Result backUpUnreadableUserFile();
        void mergeEntriesWrittenElsewhere (const std::vector<ReadEntry>& onDisk);
        void finishWrite (juce::Result* writeResult);

        juce::AudioProcessorValueTreeState& parameters;
        SceneStore& store;
        juce::File userFile;

        std::vector<PresetEntry> factory, user, combined;
        std::set<juce::String> deletedIds;
        juce::Result lastWriteResult = juce::Result::ok();
        juce::ListenerList<LoadListener> loadListeners;
    };
}
