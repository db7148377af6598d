#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
// The framework only logs its assertions outside a debugger; turn each into a failure of the test that
// triggered it, so the framework's own checks count.
class AssertionFailingLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
        else
            std::cerr << message << std::endl;
    }
};

// Every test process gets a home and configuration folder of its own, so presets and preferences
// written by a test never reach the real user's folders or another test. The configuration folder is
// not ~/.config, so a file that goes to the one instead of the other is found.
void useTemporaryHome()
{
    char pattern[] = "/tmp/kestrel-test-home-XXXXXX";

    if (const auto* home = mkdtemp (pattern))
    {
        setenv ("HOME", home, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (home) + "/xdg-config").c_str(), 1);
    }
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    useTemporaryHome();

    juce::ScopedJuceInitialiser_GUI juce;
    AssertionFailingLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    const auto result = RUN_ALL_TESTS();

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
