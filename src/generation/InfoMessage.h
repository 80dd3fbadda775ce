#pragma once

#include <juce_core/juce_core.h>

namespace zintolo
{
    // What an operation reports in the editor's info bar: the message and the key of its help
    // tail. The editor posts it through showInfo.
    struct InfoMessage
    {
        juce::String text;
        juce::String helpKey;

        bool operator== (const InfoMessage& o) const { return text == o.text && helpKey == o.helpKey; }
        bool operator!= (const InfoMessage& o) const { return ! (*this == o); }
    };
}
