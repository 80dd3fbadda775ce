#include "editor/ControlHelpKeys.h"

#include "editor/HelpText.h"

namespace zintolo
{
    namespace
    {
        const juce::Identifier keyProperty { "helpKey" };
        const juce::Identifier choicePrefixProperty { "helpKeyChoicePrefix" };

        juce::String ownKey (const juce::Component& c)
        {
            const auto& properties = c.getProperties();
            if (auto* prefix = properties.getVarPointer (choicePrefixProperty))
                if (auto* box = dynamic_cast<const juce::ComboBox*> (&c))
                    return prefix->toString() + "." + helpKeySuffix (box->getText());

            return properties[keyProperty].toString();
        }
    }

    void setHelpKey (juce::Component& control, const juce::String& key)
    {
        control.getProperties().set (keyProperty, key);
    }

    void setChoiceHelpKey (juce::ComboBox& box, const juce::String& prefix)
    {
        box.getProperties().set (choicePrefixProperty, prefix);
    }

    juce::String helpKeyFor (const juce::Component& control)
    {
        for (auto* c = &control; c != nullptr; c = c->getParentComponent())
        {
            const auto key = ownKey (*c);
            if (key.isNotEmpty())
                return key;
        }
        return {};
    }

    juce::Component* helpKeyOwner (juce::Component& control)
    {
        for (auto* c = &control; c != nullptr; c = c->getParentComponent())
            if (ownKey (*c).isNotEmpty())
                return c;
        return nullptr;
    }
}
