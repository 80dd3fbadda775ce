#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Every test program starts JUCE's message manager once, so processor, timer and
// async-update code behave as they do inside a host. User data (presets, settings) goes to a
// private temporary folder so no test ever reads or writes the real user files.
int main (int argc, char** argv)
{
    const auto userData = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("zintolo-tests-" + juce::String (juce::Time::currentTimeMillis())
                                             + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    userData.createDirectory();
    if (std::getenv ("ZINTOLO_USER_DATA_DIR") == nullptr)
        setenv ("ZINTOLO_USER_DATA_DIR", userData.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    userData.deleteRecursively();
    return result;
}
