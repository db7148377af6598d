#include "hosts/Vst3TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

// The built VST3's editor opened by the framework's VST3 hosting in a window, as a DAW opens it. The
// test command runs these on a 1440 x 875 screen.

namespace
{
void dispatchMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The host's window around the plug-in's view, shown on the screen. The host deletes it to close it.
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());

    if (editor != nullptr)
    {
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    return editor;
}

TEST (HostedVst3Editor, OpensAtTheDefaultSizeOfTheDisplay)
{
    auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    dispatchMessages (300);

    EXPECT_EQ (editor->getWidth(), 1084);
    EXPECT_EQ (editor->getHeight(), 306);

    // The plug-in's own editor remembers the size it opened with, in the state the host saves.
    const auto state = pluginBlobText (*plugin);
    EXPECT_NE (state.find ("uiSavedWindowWidth=\"1084.0\""), std::string::npos) << state;
    EXPECT_NE (state.find ("uiSavedWindowHeight=\"306.0\""), std::string::npos) << state;
    EXPECT_NE (state.find ("uiSavedWindowSizeSet=\"1\""), std::string::npos) << state;
}

TEST (HostedVst3Editor, SurvivesOpeningAndClosingTenTimesWhileItsTimersRun)
{
    auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);

    for (int i = 0; i < 10; ++i)
    {
        auto editor = openEditor (*plugin);
        ASSERT_NE (editor, nullptr);
        // Long enough for the panel's and the bar's timers to fire, then closed while they run; every
        // other time at once, before they have fired at all.
        dispatchMessages (i % 2 == 0 ? 200 : 0);
        EXPECT_EQ (editor->getWidth(), 1084) << "opening " << i;
        editor.reset();
    }

    dispatchMessages (200);
    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    dispatchMessages (100);
    EXPECT_EQ (editor->getHeight(), 306);
}

// Runs the message loop for the given time. A loop that never returns (a plug-in posting messages for
// ever) cannot be stopped from outside: after ten seconds the process ends, failing the test.
void dispatchMessagesOrEnd (int milliseconds, const std::string& what)
{
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;

    std::thread watchdog (
        [&]
        {
            std::unique_lock<std::mutex> lock (mutex);

            if (! returned.wait_for (lock, std::chrono::seconds (10), [&] { return done; }))
            {
                std::cerr << "The message loop did not return after " << what << std::endl;
                std::_Exit (EXIT_FAILURE);
            }
        });

    dispatchMessages (milliseconds);

    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }

    returned.notify_one();
    watchdog.join();
}

// Tells the plug-in whether the host's transport runs.
struct Transport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setTimeInSamples (0);
        position.setIsPlaying (playing);
        return position;
    }

    bool playing = false;
};

// A host, or its automation, that sets a parameter to a value that is not a number or is infinite: the
// open editor settles, so the host's message loop returns, and the plug-in keeps its values and its state.
// While the transport stands, the framework's VST3 wrapper hands the plug-in a value that a host sets
// outside automation only after limiting it to 0 ... 1: an infinite one arrives as an end of the range.
TEST (HostedVst3Editor, KeepsItsStateWhenTheHostSetsValuesThatAreNotFinite)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr int blockSize = 256;

    auto plugin = loadVst3 (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    Transport transport;
    plugin->setPlayHead (&transport);

    {
        LatencyRestartAssertionFilter filter;
        plugin->prepareToPlay (48000.0, blockSize);
        dispatchMessages (100);
    }

    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    dispatchMessages (300);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    const auto processBlockAndMessages = [&] (const std::string& what)
    {
        block.clear();
        plugin->processBlock (block, midi);
        dispatchMessagesOrEnd (50, what);
    };

    struct Case
    {
        bool playing;
        float given;
        std::optional<float> arrivesAs;
    };

    const Case cases[] = {
        { false, nan, std::nullopt }, { false, infinity, 1.0f },        { false, -infinity, 0.0f },
        { true, nan, std::nullopt },  { true, infinity, std::nullopt }, { true, -infinity, std::nullopt },
    };

    constexpr int numParameters = 11; // the framework's VST3 wrapper adds the host's bypass after them

    for (const auto& c : cases)
    {
        transport.playing = c.playing;
        processBlockAndMessages ("the transport changed");

        for (int index = 0; index < numParameters; ++index)
        {
            const auto what = "parameter " + std::to_string (index) + " was set to "
                              + std::to_string (c.given) + (c.playing ? " while playing" : " while stopped");
            auto* parameter = plugin->getParameters()[index];
            const auto state = pluginBlobText (*plugin);

            parameter->setValue (c.given);
            processBlockAndMessages (what);

            if (c.arrivesAs.has_value())
            {
                // Where the value landed is where the end of the range lands.
                const auto landed = pluginBlobText (*plugin);
                parameter->setValue (*c.arrivesAs);
                processBlockAndMessages (what);
                EXPECT_EQ (pluginBlobText (*plugin), landed) << what;
            }
            else
            {
                EXPECT_EQ (pluginBlobText (*plugin), state) << what;
            }
        }
    }

    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
}
} // namespace
