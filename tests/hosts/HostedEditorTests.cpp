#include "hosts/Vst3TestSupport.h"

#include <gtest/gtest.h>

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
} // namespace
