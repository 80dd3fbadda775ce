#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test program starts JUCE's message manager once, so processor, timer and
// async-update code behave as they do inside a host.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
