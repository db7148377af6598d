#include "../PluginProcessor.h"

juce::ValueTree KestrelAudioProcessor::createFullState()
{
    auto tree = parameterState.copyState();

    {
        const juce::ScopedLock lock (currentPresetLock);
        tree.setProperty ("uiCurrentPresetName", currentPresetName, nullptr);
        tree.setProperty ("uiCurrentPresetIsUser", currentPresetIsUser, nullptr);
    }

    tree.setProperty ("uiCurrentPresetModified", presetModified.load(), nullptr);
    tree.setProperty ("uiSavedWindowWidth", (double) savedWindowWidth.load(), nullptr);
    tree.setProperty ("uiSavedWindowHeight", (double) savedWindowHeight.load(), nullptr);
    tree.setProperty ("uiSavedWindowSizeSet", savedWindowSizeSet.load(), nullptr);
    return tree;
}

void KestrelAudioProcessor::restoreFullState (const juce::ValueTree& tree, bool restorePresetInfo)
{
    if (! tree.isValid())
        return;

    // Held for the whole restore so that no audio block sees a half-restored parameter set.
    const juce::ScopedLock audioLock (getCallbackLock());

    const auto name = tree.getProperty ("uiCurrentPresetName", "Presets").toString();
    const bool user = tree.getProperty ("uiCurrentPresetIsUser", false);
    const bool modified = tree.getProperty ("uiCurrentPresetModified", false);
    const bool sizeSet = tree.getProperty ("uiSavedWindowSizeSet", savedWindowSizeSet.load());
    const double width = tree.getProperty ("uiSavedWindowWidth", (double) savedWindowWidth.load());
    const double height = tree.getProperty ("uiSavedWindowHeight", (double) savedWindowHeight.load());

    suppressPresetModified = true;
    parameterState.replaceState (tree);
    suppressPresetModified = false;

    if (restorePresetInfo)
        setCurrentPresetInfo (name, user, modified);

    const auto w = (float) width;
    const auto h = (float) height;

    if (sizeSet && w > 0.0f && h > 0.0f)
    {
        savedWindowWidth.exchange (w);
        savedWindowHeight.exchange (h);
        savedWindowSizeSet.exchange (true);
    }
    else
    {
        savedWindowSizeSet.exchange (false);
    }
}
