/*
 * Keeps the current preset's name and user flag under one lock, and a separate modified flag. Any
 * parameter change sets the modified flag, except while a preset or state is being applied.
 */
#include "../PluginProcessor.h"

void KestrelAudioProcessor::setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified)
{
    {
        const juce::ScopedLock lock (currentPresetLock);
        currentPresetName = name.isEmpty() ? juce::String ("Presets") : name;
        currentPresetIsUser = isUser;
    }

    presetModified = modified;
}

juce::String KestrelAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock (currentPresetLock);
    return currentPresetName;
}

bool KestrelAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock lock (currentPresetLock);
    return currentPresetIsUser;
}

juce::String KestrelAudioProcessor::getCurrentPresetDisplayName() const
{
    const bool modified = presetModified;
    auto name = getCurrentPresetName();

    if (name.isEmpty())
        name = "Presets";

    return modified ? name + " *" : name;
}

void KestrelAudioProcessor::parameterChanged (const juce::String&, float)
{
    // The flag is raised by applyFactoryPreset and restoreFullState around their own parameter
    // writes, so those writes leave the preset unmodified.
    if (! suppressPresetModified)
        presetModified = true;
}
