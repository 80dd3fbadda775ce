#include "HostedPlugin.h"

#include "ParameterText.h"
#include "model/ParameterIds.h"

#include <cstring>

namespace zintolo::host
{
    namespace
    {
        constexpr const char* hostStateTag = "VST3PluginState";
        constexpr const char* componentStateTag = "IComponent";
        constexpr const char* wrapperPrivateMagic = "JUCEPrivateData";

        // JUCE's VST3 wrapper numbers each parameter by the hash of its string ID (top bit
        // cleared); knowing our own IDs lets the host show and accept them by name.
        juce::uint32 vst3NumberForId (const char* id)
        {
            return (juce::uint32) juce::String (id).hashCode() & 0x7fffffffu;
        }

        juce::String knownIdForNumber (juce::uint32 number)
        {
            for (auto* id : zintolo::ids::allInHostOrder)
                if (vst3NumberForId (id) == number)
                    return id;

            return {};
        }

        juce::uint32 vst3NumberOf (const juce::AudioProcessorParameter& p)
        {
            if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&p))
                return (juce::uint32) hosted->getParameterID().getLargeIntValue();

            return 0;
        }

        // The wrapper appends [private data][int64 size]"JUCEPrivateData" to the plug-in's
        // own blob; a plug-in state file holds only the plug-in's part.
        juce::MemoryBlock withoutWrapperTrailer (const juce::MemoryBlock& component)
        {
            const auto magicSize = std::strlen (wrapperPrivateMagic);
            auto size = component.getSize();

            if (size < magicSize + 2 * sizeof (juce::int64))
                return component;

            const auto* bytes = static_cast<const char*> (component.getData());

            if (std::memcmp (bytes + size - magicSize, wrapperPrivateMagic, magicSize) != 0)
                return component;

            juce::uint64 privateSize = 0;
            std::memcpy (&privateSize, bytes + size - magicSize - sizeof (juce::uint64), sizeof (privateSize));
            privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

            const auto trailer = privateSize + magicSize + 2 * sizeof (juce::uint64);
            if (trailer > size)
                return component;

            return juce::MemoryBlock (bytes, size - (size_t) trailer);
        }

        // JUCE's LV2 hosting names a parameter by its URI, the plug-in's URI, a colon and the
        // parameter ID; its VST3 hosting by the parameter's number.
        juce::String knownIdForHostedId (const juce::String& hostedId)
        {
            const auto tail = hostedId.fromLastOccurrenceOf (":", false, false);
            for (auto* id : zintolo::ids::allInHostOrder)
                if (tail == id)
                    return id;
            return {};
        }

        // The plug-in URI a bundle's manifest declares: "<uri> a lv2:Plugin".
        juce::String lv2PluginUri (const juce::File& bundle)
        {
            const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
            for (int at = manifest.indexOf ("a lv2:Plugin"); at > 0; at = manifest.indexOf (at + 1, "a lv2:Plugin"))
            {
                const auto before = manifest.substring (0, at).trimEnd();
                if (before.endsWithChar ('>'))
                    return before.fromLastOccurrenceOf ("<", false, false).dropLastCharacters (1);
            }
            return {};
        }

        // JUCE's LV2 wrapper keeps the plug-in's own blob, base64, in one string property of
        // the LV2 state, which JUCE's LV2 hosting hands out as Turtle text. Returns the
        // character range of that string's contents, or an empty range.
        juce::Range<int> lv2BlobRange (const juce::String& turtle)
        {
            const int key = turtle.indexOf (":StateString>");
            const int open = key < 0 ? -1 : turtle.indexOfChar (key, '"');
            const int close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');
            return close < 0 ? juce::Range<int>() : juce::Range<int> (open + 1, close);
        }

        std::unique_ptr<juce::AudioPluginFormat> formatFor (const juce::File& bundle, juce::String& identifier)
        {
            if (bundle.hasFileExtension ("lv2"))
            {
                auto lv2 = std::make_unique<juce::LV2PluginFormat>();
                lv2->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
                identifier = lv2PluginUri (bundle);
                return lv2;
            }

            identifier = bundle.getFullPathName();
            return std::make_unique<juce::VST3PluginFormat>();
        }

        juce::String columns (std::initializer_list<juce::String> values)
        {
            juce::StringArray parts;
            for (auto& v : values)
                parts.add (v.replaceCharacters ("\t\n", "  "));
            return parts.joinIntoString ("\t") + "\n";
        }
    }

    HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> instanceIn, juce::PluginDescription descriptionIn)
        : instance (std::move (instanceIn)), description (std::move (descriptionIn))
    {
    }

    std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double sampleRate,
                                                      int blockSize, juce::String& error)
    {
        if (! bundle.exists())
        {
            error = "no plug-in bundle at " + bundle.getFullPathName()
                    + " (build it with: cmake --build build --target Zintolo_VST3, or pass --plugin PATH)";
            return nullptr;
        }

        juce::String identifier;
        const auto format = formatFor (bundle, identifier);
        juce::OwnedArray<juce::PluginDescription> types;
        if (identifier.isNotEmpty())
            format->findAllTypesForFile (types, identifier);

        if (types.isEmpty())
        {
            error = "no " + format->getName() + " plug-in could be read from " + bundle.getFullPathName();
            return nullptr;
        }

        juce::String loadError;
        auto instance = format->createInstanceFromDescription (*types[0], sampleRate, blockSize, loadError);

        if (instance == nullptr)
        {
            error = "could not create the plug-in from " + bundle.getFullPathName()
                    + (loadError.isNotEmpty() ? ": " + loadError : juce::String());
            return nullptr;
        }

        return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance), *types[0]));
    }

    juce::String HostedPlugin::idOf (const juce::AudioProcessorParameter& p) const
    {
        if (isLv2())
            if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&p))
                if (const auto known = knownIdForHostedId (hosted->getParameterID()); known.isNotEmpty())
                    return known;

        const auto number = vst3NumberOf (p);
        const auto known = knownIdForNumber (number);
        return known.isNotEmpty() ? known : "vst3:" + juce::String (number);
    }

    juce::String HostedPlugin::roleOf (const juce::AudioProcessorParameter& p) const
    {
        if (&p == instance->getBypassParameter())
            return "bypass";

        // JUCE's VST3 wrapper stands in for the program list with a parameter of its own.
        if (p.getName (64) == "Program" && idOf (p).startsWith ("vst3:"))
            return "program";

        // JUCE's VST3 wrapper stands in for MIDI controllers with hidden, non-automatable
        // parameters named "MIDI CC <channel>|<number>".
        if (! p.isAutomatable() && p.getName (64).startsWith ("MIDI CC "))
            return "midi-cc";

        return "plugin";
    }

    std::vector<ParameterRow> HostedPlugin::describeParameters() const
    {
        std::vector<ParameterRow> rows;
        const auto& parameters = instance->getParameters();

        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto& p = *parameters.getUnchecked (i);
            ParameterRow row;
            row.index = i;
            row.id = idOf (p);
            row.vst3Id = juce::String (vst3NumberOf (p));
            row.name = p.getName (128);
            row.defaultValue = p.getDefaultValue();
            row.defaultText = p.getText (row.defaultValue, 128);
            row.value = p.getValue();
            row.valueText = p.getText (row.value, 128);
            row.steps = stepCountOf (p);
            row.role = roleOf (p);
            rows.push_back (row);
        }

        return rows;
    }

    juce::String HostedPlugin::describe (bool includeMidiControllerParameters) const
    {
        juce::String out;
        const auto& d = description;

        out << columns ({ "plugin", d.name })
            << columns ({ "manufacturer", d.manufacturerName })
            << columns ({ "category", d.category })
            << columns ({ "version", d.version })
            << columns ({ "format", d.pluginFormatName })
            << columns ({ "file", d.fileOrIdentifier })
            << columns ({ "instrument", d.isInstrument ? "yes" : "no" })
            << columns ({ "midi", juce::String ("in ") + (instance->acceptsMidi() ? "yes" : "no")
                                  + ", out " + (instance->producesMidi() ? "yes" : "no") })
            << columns ({ "programs", juce::String (instance->getNumPrograms()) });

        for (int i = 0; i < instance->getNumPrograms(); ++i)
            out << columns ({ "program", juce::String (i), instance->getProgramName (i) });

        for (auto isInput : { true, false })
        {
            for (int i = 0; i < instance->getBusCount (isInput); ++i)
            {
                auto* bus = instance->getBus (isInput, i);
                out << columns ({ "bus", isInput ? "in" : "out", juce::String (i), bus->getName(),
                                  juce::String (bus->getNumberOfChannels()),
                                  bus->getCurrentLayout().getDescription(),
                                  bus->isEnabled() ? "enabled" : "disabled" });
            }
        }

        const auto rows = describeParameters();
        int pluginCount = 0, hiddenCount = 0;

        for (auto& row : rows)
            (row.role == "midi-cc" ? hiddenCount : pluginCount) += 1;

        out << columns ({ "parameters", juce::String (pluginCount),
                          juce::String (hiddenCount) + " midi-cc stand-ins"
                              + (includeMidiControllerParameters ? "" : " not listed (--all-params)") });
        out << "# param\tindex\tid\tname\tdefault\tdefault-text\tvalue-text\tsteps\tvst3-id\trole\n";

        for (auto& row : rows)
        {
            if (row.role == "midi-cc" && ! includeMidiControllerParameters)
                continue;

            out << columns ({ "param", juce::String (row.index), row.id, row.name,
                              juce::String (row.defaultValue, 6), row.defaultText, row.valueText,
                              juce::String (row.steps), row.vst3Id, row.role });
        }

        return out;
    }

    juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& idOrName) const
    {
        const auto wanted = idOrName.trim();

        for (auto* p : instance->getParameters())
            if (idOf (*p) == wanted || juce::String (vst3NumberOf (*p)) == wanted)
                return p;

        for (auto* p : instance->getParameters())
            if (p->getName (128).equalsIgnoreCase (wanted))
                return p;

        return nullptr;
    }

    juce::String HostedPlugin::setParameter (const juce::String& idOrName, const juce::String& value, juce::String& shownAs)
    {
        auto* p = findParameter (idOrName);

        if (p == nullptr)
            return "unknown parameter '" + idOrName + "' (--info lists them)";

        juce::String error;
        const auto normalised = normalisedValueForText (*p, value, error);

        if (! normalised.has_value())
            return "cannot set " + idOf (*p) + ": " + error;

        p->beginChangeGesture();
        p->setValueNotifyingHost (*normalised);
        p->endChangeGesture();
        shownAs = p->getText (*normalised, 128);
        return {};
    }

    juce::String HostedPlugin::chooseProgram (int index, int waitMs)
    {
        if (! juce::isPositiveAndBelow (index, instance->getNumPrograms()))
            return "no program " + juce::String (index) + " (the plug-in has "
                   + juce::String (instance->getNumPrograms()) + ", see --info)";

        // Only the values the host holds are watched while the plug-in loads: asking the
        // plug-in for its state meanwhile would race the load on its own message thread.
        const auto hostValues = [this]
        {
            juce::Array<float> values;
            for (auto* p : instance->getParameters())
                values.add (p->getValue());
            return values;
        };

        auto last = hostValues();
        const auto before = last;
        instance->setCurrentProgram (index);

        const auto start = juce::Time::getMillisecondCounter();
        auto lastChange = start;
        while ((juce::int32) (juce::Time::getMillisecondCounter() - start) < waitMs)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            auto now = hostValues();
            const auto time = juce::Time::getMillisecondCounter();
            if (now != last)
            {
                lastChange = time;
                last = std::move (now);
            }
            else if (last != before && time - lastChange >= (juce::uint32) programSettleMs)
            {
                break;
            }
        }
        return {};
    }

    void HostedPlugin::deliverParameterChanges (double sampleRate, int blockSize)
    {
        if (! isLv2())
            return;

        instance->prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> audio (std::max (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), 0);
        juce::MidiBuffer midi;
        instance->processBlock (audio, midi);
        instance->releaseResources();
    }

    juce::String HostedPlugin::restoreState (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.existsAsFile() || ! file.loadFileAsData (data) || data.isEmpty())
            return "cannot read state file " + file.getFullPathName();

        if (isLv2())
        {
            // A host state saved by this tool is Turtle text ("@prefix ..."); the plug-in's own
            // blob goes into the LV2 state in place of the current one.
            const bool isTurtle = data.getSize() > 0 && static_cast<const char*> (data.getData())[0] == '@';
            if (! isTurtle)
            {
                const auto current = getHostState().toString();
                const auto range = lv2BlobRange (current);
                if (range.isEmpty())
                    return "the LV2 plug-in's state holds no blob to replace";
                const auto edited = current.replaceSection (range.getStart(), range.getLength(), data.toBase64Encoding());
                data = juce::MemoryBlock (edited.toRawUTF8(), edited.getNumBytesAsUTF8());
            }
            instance->setStateInformation (data.getData(), (int) data.getSize());
            return {};
        }

        const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());

        if (xml == nullptr || ! xml->hasTagName (hostStateTag))
        {
            // The plug-in's own blob: hand it to the plug-in as its component state.
            juce::XmlElement wrapper (hostStateTag);
            wrapper.createNewChildElement (componentStateTag)->addTextElement (data.toBase64Encoding());

            juce::MemoryBlock wrapped;
            juce::AudioProcessor::copyXmlToBinary (wrapper, wrapped);
            data = wrapped;
        }

        instance->setStateInformation (data.getData(), (int) data.getSize());
        return {};
    }

    juce::MemoryBlock HostedPlugin::getHostState()
    {
        juce::MemoryBlock data;
        instance->getStateInformation (data);
        return data;
    }

    juce::MemoryBlock HostedPlugin::getPluginState()
    {
        const auto host = getHostState();

        if (isLv2())
        {
            const auto text = host.toString();
            juce::MemoryBlock blob;
            if (const auto range = lv2BlobRange (text); ! range.isEmpty())
                blob.fromBase64Encoding (text.substring (range.getStart(), range.getEnd()));
            return blob;
        }

        const auto xml = juce::AudioProcessor::getXmlFromBinary (host.getData(), (int) host.getSize());

        if (xml == nullptr)
            return {};

        juce::MemoryBlock component;

        if (auto* child = xml->getChildByName (componentStateTag))
            component.fromBase64Encoding (child->getAllSubText());

        return withoutWrapperTrailer (component);
    }
}
