#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

namespace zintolo
{
    // The standalone application's own settings file: the editor theme and the internal tempo,
    // remembered across runs. Plug-in instances never open it (the host keeps their state).
    class GlobalSettings
    {
    public:
        static constexpr int defaultThemeIndex = 1;
        static constexpr double defaultInternalBpm = 120.0;
        static constexpr double minInternalBpm = 20.0;
        static constexpr double maxInternalBpm = 300.0;

        // Names an environment variable that, when set, replaces the user's application-data
        // folder for Zintolo's files (settings and user presets), so tests and test hosts never
        // touch a user's real files.
        static constexpr const char* userDataFolderVariable = "ZINTOLO_USER_DATA_DIR";

        // Opens the file where JUCE keeps it for Zintolo's options, or inside the folder named
        // by the environment variable above.
        GlobalSettings();

        // Opens "Zintolo.settings" inside the given folder.
        explicit GlobalSettings (const juce::File& folder);

        // "themeIndex", default 1, clamped to 0..2 (the theme parameter limits it further).
        int readThemeIndex() const;

        // "internalBpm", default 120, clamped to 20..300.
        double readInternalBpm() const;

        // Store the value and save the file when it changed. Write failures are not reported:
        // losing a theme or tempo preference is harmless.
        void writeThemeIndex (int index);
        void writeInternalBpm (double bpm);

        juce::File getFile() const;

        static juce::PropertiesFile::Options options();

        // The folder named by the environment variable, or a default File when it is unset.
        static juce::File redirectedUserDataFolder();

    private:
        void writeValue (const char* key, const juce::var& value);

        std::unique_ptr<juce::PropertiesFile> file;
    };
}
