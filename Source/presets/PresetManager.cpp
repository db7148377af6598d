#include "PresetManager.h"

juce::File getApplicationSupportDirectory()
{
#if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library")
        .getChildFile ("Application Support");
#else
    // On Linux the framework's user application data folder is $XDG_CONFIG_HOME, else ~/.config.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
}

juce::File getVersionedDirectory (const AppInfo& info)
{
    return getApplicationSupportDirectory()
        .getChildFile (info.makerFolderName)
        .getChildFile (info.productName)
        .getChildFile ("version_" + info.version);
}

juce::File PresetManager::getBaseDirectory() const { return getVersionedDirectory (appInfo); }

juce::File PresetManager::getPresetDirectory() const { return getBaseDirectory().getChildFile ("Presets"); }

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    auto safeName = name.trim().retainCharacters (
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");

    if (safeName.isEmpty())
        safeName = "Preset";

    return getPresetDirectory().getChildFile (safeName + ".xml");
}

bool PresetManager::savePreset (const juce::String&, const juce::ValueTree&) { return false; }

juce::StringArray PresetManager::getUserPresetNames() const { return {}; }

bool PresetManager::renamePreset (const juce::String&, const juce::String&) { return false; }
