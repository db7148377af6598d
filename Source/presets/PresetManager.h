#pragma once

#include "../AppInfo.h"

#include <juce_data_structures/juce_data_structures.h>

// The user's "Application Support" folder: ~/Library/Application Support on macOS; on Linux the user's
// configuration folder, $XDG_CONFIG_HOME when that is an absolute path, else ~/.config.
juce::File getApplicationSupportDirectory();

// The per-user, per-version folder that holds the presets and the preferences file.
juce::File getVersionedDirectory (const AppInfo& info);

// Keeps user presets as one XML file each. Knows nothing of parameters, undo or the current preset.
class PresetManager
{
public:
    PresetManager() = default;
    explicit PresetManager (const AppInfo& info)
        : appInfo (info)
    {
    }

    juce::File getBaseDirectory() const;
    juce::File getPresetDirectory() const;

    // The file a preset name stands for. A name the folder lists is that file, whatever its characters
    // (a file made by hand or on another machine); any other name gets a file name made of its letters,
    // digits, spaces, '_' and '-', or "Preset" when none is left. The file may or may not exist.
    juce::File getPresetFile (const juce::String& name) const;

    // The listed preset that saving under the name, or renaming to it, would meet: the name itself when
    // the folder lists it, else the preset in the file the name maps to ("A/B" meets "AB"), else one whose
    // name or file name differs from the name's only in letter case; empty when the name makes a new
    // file and a new name. Names that differ only in case stand for one preset, as they do where the file
    // system ignores case.
    juce::String findExistingPresetName (const juce::String& name) const;

    // Writes the whole file beside the old one first and only then moves it into place, so a save that
    // fails (a full disk, a folder that cannot be made) leaves an older preset of that name as it was.
    // Once the new file is in place, the presets whose names differ from it only in letter case go: the
    // saved one is the only preset of that name.
    bool savePreset (const juce::String& name, const juce::ValueTree& state);
    juce::StringArray getUserPresetNames() const;

    // Never replaces a preset, not even one that another instance saves while the rename runs.
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    AppInfo appInfo;

private:
    juce::Array<juce::File> findPresetFiles() const;
    // The other listed files for the preset of this name and file: names or file names that differ from
    // theirs only in letter case.
    juce::Array<juce::File> findLetterCaseTwins (const juce::String& name, const juce::File& file) const;
};
