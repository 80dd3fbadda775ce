#include "state/GlobalSettings.h"

#include "state/UntrustedText.h"

#include <cmath>

namespace zintolo
{
    namespace
    {
        constexpr const char* themeIndexKey = "themeIndex";
        constexpr const char* internalBpmKey = "internalBpm";
        constexpr std::size_t maxSettingsBytes = 1024 * 1024;

        // JUCE's reader can hang or overflow its stack on a hostile file, so a file the guard
        // refuses is moved aside and the settings start from their defaults. When it cannot be
        // moved, no file is opened at all (nothing is then saved over it).
        juce::File settingsFileToOpen (const juce::File& file)
        {
            juce::String text;
            if (! file.existsAsFile() || file.getSize() == 0
                || readUntrustedFile (file, UntrustedFormat::xml, text, maxSettingsBytes).wasOk())
                return file;

            auto backup = file.getSiblingFile (file.getFileName() + ".bak");
            if (backup.exists())
                backup = backup.getNonexistentSibling (false);
            return file.moveFileTo (backup) ? file : juce::File();
        }
    }

    juce::PropertiesFile::Options GlobalSettings::options()
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "Zintolo";
        o.filenameSuffix = "settings";
        o.folderName = "Quobble Audio";
        o.osxLibrarySubFolder = "Application Support";
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        return o;
    }

    juce::File GlobalSettings::redirectedUserDataFolder()
    {
        const auto path = juce::SystemStats::getEnvironmentVariable (userDataFolderVariable, {});
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            return {};
        return juce::File (path);
    }

    GlobalSettings::GlobalSettings()
    {
        const auto folder = redirectedUserDataFolder();
        if (folder != juce::File())
            file = std::make_unique<juce::PropertiesFile> (settingsFileToOpen (folder.getChildFile ("Zintolo.settings")), options());
        else
            file = std::make_unique<juce::PropertiesFile> (settingsFileToOpen (options().getDefaultFile()), options());
    }

    GlobalSettings::GlobalSettings (const juce::File& folder)
        : file (std::make_unique<juce::PropertiesFile> (settingsFileToOpen (folder.getChildFile ("Zintolo.settings")), options()))
    {
    }

    int GlobalSettings::readThemeIndex() const
    {
        return juce::jlimit (0, 2, file->getIntValue (themeIndexKey, defaultThemeIndex));
    }

    double GlobalSettings::readInternalBpm() const
    {
        const auto bpm = file->getDoubleValue (internalBpmKey, defaultInternalBpm);
        if (! std::isfinite (bpm))
            return defaultInternalBpm;
        return juce::jlimit (minInternalBpm, maxInternalBpm, bpm);
    }

    void GlobalSettings::writeThemeIndex (int index)
    {
        writeValue (themeIndexKey, index);
    }

    void GlobalSettings::writeInternalBpm (double bpm)
    {
        writeValue (internalBpmKey, bpm);
    }

    void GlobalSettings::writeValue (const char* key, const juce::var& value)
    {
        file->setValue (key, value);
        file->saveIfNeeded();
    }

    juce::File GlobalSettings::getFile() const
    {
        return file->getFile();
    }
}
