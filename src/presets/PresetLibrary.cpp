#include "presets/PresetLibrary.h"

#include "state/GlobalSettings.h"
#include "presets/PresetDocument.h"
#include "presets/PresetJson.h"
#include "state/UntrustedText.h"

#include "ZintoloData.h"

namespace zintolo
{
    namespace
    {
        constexpr const char* entryKeys[] = { "id", "name", "description" };

        bool isEntryKey (const juce::Identifier& key)
        {
            for (auto* k : entryKeys)
                if (key.toString() == k)
                    return true;
            return false;
        }

        // Ids and names are strings; a number is accepted in its text form, anything else
        // reads as empty.
        juce::String textMember (const juce::var& object, const char* key)
        {
            const auto v = object.getProperty (key, {});
            if (v.isString() || v.isInt() || v.isInt64() || v.isDouble())
                return v.toString();
            return {};
        }

        juce::String trimmedName (const juce::String& name)
        {
            return name.trim();
        }

        // The file's text, or an empty string when the guard refuses it (unreadable to us).
        juce::String readUserFileText (const juce::File& file)
        {
            juce::String text;
            readUntrustedFile (file, UntrustedFormat::json, text, maxPresetLibraryBytes);
            return text;
        }
    }

    PresetLibrary::PresetLibrary (juce::AudioProcessorValueTreeState& p, SceneStore& s)
        : PresetLibrary (p, s, defaultUserFolder())
    {
    }

    PresetLibrary::PresetLibrary (juce::AudioProcessorValueTreeState& p, SceneStore& s, const juce::File& userFolder)
        : parameters (p), store (s), userFile (userFolder.getChildFile (userFileName))
    {
        loadFactoryPresets();
        loadUserPresets();
        rebuildCombined();
    }

    juce::File PresetLibrary::defaultUserFolder()
    {
        const auto redirected = GlobalSettings::redirectedUserDataFolder();
        if (redirected != juce::File())
            return redirected;

        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Quobble Audio")
            .getChildFile ("Zintolo");
    }

    juce::String PresetLibrary::newPresetId()
    {
        return juce::String::formatted ("%08x", (unsigned int) juce::Random::getSystemRandom().nextInt());
    }

    std::vector<PresetLibrary::ReadEntry> PresetLibrary::readEntries (const juce::String& text, bool isFactory,
                                                                      bool* lossless)
    {
        bool kept = true;
        std::vector<ReadEntry> entries;

        if (text.trim().isNotEmpty())
        {
            juce::var parsed;
            const juce::Array<juce::var>* items = nullptr;

            if (! parsePresetJson (text, parsed))
                kept = false;
            else if (parsed.isArray())
                items = parsed.getArray();
            else if (auto* object = parsed.getDynamicObject())
                items = object->getProperty ("presets").getArray();

            if (items == nullptr && ! parsed.isVoid()
                && ! (parsed.getDynamicObject() != nullptr && parsed.getDynamicObject()->getProperties().isEmpty()))
                kept = false;

            if (items != nullptr)
            {
                for (const auto& element : *items)
                {
                    ReadEntry read;
                    read.entry.factory = isFactory;
                    read.entry.name = textMember (element, "name");

                    if (! element.isObject() || read.entry.name.isEmpty())
                    {
                        kept = false;
                        continue;
                    }

                    read.entry.id = textMember (element, "id");
                    read.idWasStored = read.entry.id.isNotEmpty();
                    if (! read.idWasStored)
                        read.entry.id = newPresetId();

                    read.entry.description = textMember (element, "description");
                    read.entry.document = element;
                    entries.push_back (std::move (read));
                }
            }
        }

        if (lossless != nullptr)
            *lossless = kept;
        return entries;
    }

    std::vector<PresetEntry> PresetLibrary::readLibraryText (const juce::String& text, bool isFactory, bool* lossless)
    {
        std::vector<PresetEntry> entries;
        for (auto& read : readEntries (text, isFactory, lossless))
            entries.push_back (std::move (read.entry));
        return entries;
    }

    juce::String PresetLibrary::formatUserFile (const std::vector<PresetEntry>& entries)
    {
        juce::Array<juce::var> list;
        for (const auto& e : entries)
        {
            auto* o = new juce::DynamicObject();
            o->setProperty ("id", e.id);
            o->setProperty ("name", e.name);
            o->setProperty ("description", e.description);
            if (auto* doc = e.document.getDynamicObject())
                for (const auto& m : doc->getProperties())
                    if (! isEntryKey (m.name))
                        o->setProperty (m.name, m.value);
            list.add (juce::var (o));
        }

        auto* root = new juce::DynamicObject();
        root->setProperty ("presets", list);
        return formatPresetJson (juce::var (root));
    }

    void PresetLibrary::loadFactoryPresets()
    {
        const auto text = juce::String::fromUTF8 (ZintoloData::SystemPresets_json, ZintoloData::SystemPresets_jsonSize);
        factory = readLibraryText (text, true);
    }

    void PresetLibrary::loadUserPresets()
    {
        user.clear();
        if (userFile.existsAsFile())
            user = readLibraryText (readUserFileText (userFile), false);
    }

    void PresetLibrary::rebuildCombined()
    {
        combined = factory;
        combined.insert (combined.end(), user.begin(), user.end());
    }

    bool PresetLibrary::loadEntry (int index)
    {
        applyPresetDocument (combined[(size_t) index].document, parameters, store);
        loadListeners.call ([index] (LoadListener& l) { l.presetLoaded (index); });
        return true;
    }

    bool PresetLibrary::loadPresetById (const juce::String& id)
    {
        if (id.isEmpty())
            return false;

        for (size_t i = 0; i < combined.size(); ++i)
            if (combined[i].id == id)
                return loadEntry ((int) i);
        return false;
    }

    bool PresetLibrary::loadPresetByIndex (int index)
    {
        if (index < 0 || index >= (int) combined.size())
            return false;
        return loadEntry (index);
    }

    juce::String PresetLibrary::savePresetAs (const juce::String& name, juce::Result* writeResult)
    {
        const auto trimmed = trimmedName (name);
        if (trimmed.isEmpty())
            return {};

        PresetEntry entry;
        entry.id = newPresetId();
        entry.name = trimmed;
        entry.document = buildPresetDocument (parameters, store);
        user.push_back (entry);

        finishWrite (writeResult);
        return entry.id;
    }

    bool PresetLibrary::overwritePreset (const juce::String& id, const juce::String& name, juce::Result* writeResult)
    {
        const auto trimmed = trimmedName (name);
        if (id.isEmpty() || trimmed.isEmpty())
            return false;

        for (auto& e : user)
        {
            if (e.id != id)
                continue;

            e.name = trimmed;
            e.document = buildPresetDocument (parameters, store);
            finishWrite (writeResult);
            return true;
        }
        return false;
    }

    bool PresetLibrary::deletePreset (const juce::String& id, juce::Result* writeResult)
    {
        if (id.isEmpty())
            return false;

        const auto before = user.size();
        user.erase (std::remove_if (user.begin(), user.end(), [&id] (const PresetEntry& e) { return e.id == id; }),
                    user.end());
        if (user.size() == before)
            return false;

        deletedIds.insert (id);
        finishWrite (writeResult);
        return true;
    }

    void PresetLibrary::finishWrite (juce::Result* writeResult)
    {
        lastWriteResult = writeUserFile();
        rebuildCombined();
        if (writeResult != nullptr)
            *writeResult = lastWriteResult;
    }

    // Another instance may have saved presets since this one read the file. Entries with an
    // id this library does not know (and did not delete) are taken over, so rewriting the
    // whole file keeps them. Entries both know keep this library's version.
    void PresetLibrary::mergeEntriesWrittenElsewhere (const std::vector<ReadEntry>& onDisk)
    {
        std::set<juce::String> known;
        for (const auto& e : user)
            known.insert (e.id);

        for (const auto& read : onDisk)
            if (read.idWasStored && known.count (read.entry.id) == 0 && deletedIds.count (read.entry.id) == 0)
                user.push_back (read.entry);
    }

    juce::Result PresetLibrary::backUpUnreadableUserFile()
    {
        auto backup = userFile.getSiblingFile (userFile.getFileName() + backupSuffix);
        if (backup.exists())
            backup = backup.getNonexistentSibling (false);

        if (! userFile.copyFileTo (backup))
            return juce::Result::fail ("Could not keep a copy of the unreadable preset file "
                                       + userFile.getFullPathName() + "; it was left unchanged.");
        return juce::Result::ok();
    }

    juce::Result PresetLibrary::writeUserFile()
    {
        if (userFile.existsAsFile())
        {
            const auto text = readUserFileText (userFile);
            bool lossless = true;
            const auto onDisk = readEntries (text, false, &lossless);

            // A non-empty file that reads as nothing could not be read at all.
            if (text.isEmpty() && userFile.getSize() > 0)
                lossless = false;

            // Whatever this library could not read is kept in a copy before the file is
            // replaced, so a damaged or newer file never silently loses presets.
            if (! lossless)
                if (auto backedUp = backUpUnreadableUserFile(); backedUp.failed())
                    return backedUp;

            mergeEntriesWrittenElsewhere (onDisk);
        }

        const auto folder = userFile.getParentDirectory();
        if (! folder.isDirectory())
            if (auto created = folder.createDirectory(); created.failed())
                return juce::Result::fail ("Could not create the preset folder " + folder.getFullPathName());

        if (! userFile.replaceWithText (formatUserFile (user), false, false, "\r\n"))
            return juce::Result::fail ("Could not write the preset file " + userFile.getFullPathName());

        return juce::Result::ok();
    }
}
