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

    // The listed preset's own file: the regular file (or link to one) "<name>.xml" in the folder, or no
    // file when the folder holds no preset of exactly that name. Loading, deleting and renaming act on this
    // file only, so a preset whose file has gone is never mapped onto another one by the naming rule.
    juce::File getListedPresetFile (const juce::String& name) const;

    // The listed preset that saving under the name, or renaming to it, would meet: the one stored in the
    // file the name stands for ("A/B" meets "AB"), else the first listed one whose name, or else whose file
    // name, differs from the name's only in letter case; empty when the name makes a new file and a new
    // name. Names that differ only in case stand for one preset where the file system ignores case.
    juce::String findExistingPresetName (const juce::String& name) const;

    // Writes the whole file beside the old one first and only then moves it into place, so a save that
    // fails (a full disk, a folder that cannot be made) leaves an older preset of that name as it was.
    // Once the new file is in place, the one preset findExistingPresetName named goes when it is another
    // file (the same name in another letter case): the saved one takes its place, and no other preset is
    // touched.
    bool savePreset (const juce::String& name, const juce::ValueTree& state);

    // The names of the listed presets, sorted ignoring case (names equal but for case in a fixed order).
    // Only regular files, or links to one, directly in the folder whose names end in ".xml" and are valid
    // UTF-8 are listed: a FIFO or device cannot be read without blocking, and a name of other bytes cannot
    // be shown or handled safely.
    juce::StringArray getUserPresetNames() const;

    // Removes the listed preset's own file (a link, not what it points to).
    bool deletePreset (const juce::String& name) const;

    // Moves the listed preset's own file; never replaces a preset, not even one that another instance
    // saves while the rename runs.
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    AppInfo appInfo;
};
