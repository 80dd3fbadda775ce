#include "editor/HelpText.h"

#include "ZintoloData.h"

#include <map>
#include <string>

namespace zintolo
{
    namespace
    {
        using HelpTable = std::map<std::string, juce::String>;

        HelpTable buildHelpTable()
        {
            HelpTable table;
            const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (ZintoloData::help_json, ZintoloData::help_jsonSize));

            if (auto* object = parsed.getDynamicObject())
                for (const auto& member : object->getProperties())
                    if (member.name.toString() != "_comment")
                        table.emplace (member.name.toString().toStdString(), member.value.toString());

            return table;
        }
    }

    juce::String helpText (const juce::String& key)
    {
        if (key.isEmpty())
            return {};

        static const HelpTable table = buildHelpTable();
        const auto found = table.find (key.toStdString());
        return found != table.end() ? found->second : juce::String();
    }

    juce::String helpKeySuffix (const juce::String& choiceText)
    {
        return choiceText.toLowerCase().replaceCharacter (' ', '-');
    }

    juce::String infoWithHelp (const juce::String& message, const juce::String& helpKey)
    {
        const auto tail = helpText (helpKey);
        return tail.isEmpty() ? message : message + " - " + tail;
    }
}
