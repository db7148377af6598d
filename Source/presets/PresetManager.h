#pragma once

#include "../AppInfo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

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

    // The file a preset name stands for. A listed name is its own file, whatever its characters (a file
    // made by hand or on another machine); any other name is a new one and gets a file name made of its
    // letters, digits, spaces, '_' and '-', or "Preset" when none is left. The file may or may not exist.
    juce::File getPresetFile (const juce::String& name) const;

    // The listed preset's own file, "<name>.xml" in the folder, when the listing holds exactly that name;
    // otherwise no file. Loading, deleting and renaming act on this file only: a name the file system
    // would also find under another spelling (letter case, or Unicode normalisation on macOS), or a preset
    // whose file has gone, is never mapped onto another preset's file.
    juce::File getListedPresetFile (const juce::String& name) const;

    // The listed preset that saving under the name, or renaming to it, would meet: the one stored in the
    // file the name stands for ("A/B" meets "AB"), else the first listed one whose name, or else whose file
    // name, differs from the name's only in letter case; nothing when the name makes a new file and a new
    // name. Names that differ only in case stand for one preset where the file system ignores case.
    std::optional<juce::String> findExistingPresetName (const juce::String& name) const;

    // Writes the whole file beside the old one first and only then moves it into place, so a save that
    // fails (a full disk, a folder that cannot be made) leaves an older preset of that name as it was.
    // Once the new file is in place, the one preset findExistingPresetName met goes when it is another
    // file (the same name in another letter case): the saved one takes its place, and no other preset is
    // touched.
    bool savePreset (const juce::String& name, const juce::ValueTree& state);

    // The names of the listed presets, sorted ignoring case (names equal but for case in a fixed order).
    // Only regular files, or links to one, directly in the folder whose names end in ".xml", have a name
    // before that and are valid UTF-8 are listed: a FIFO or device cannot be read without blocking, a name
    // of other bytes cannot be shown or handled safely, and a file named only ".xml" has no name to show.
    juce::StringArray getUserPresetNames() const;

    // Removes the listed preset's own file (a link, not what it points to).
    bool deletePreset (const juce::String& name) const;

    // Moves the listed preset's own file to the new name's file; never replaces a preset, not even one
    // that another instance saves while the rename runs.
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    // Renames the listed preset in place of the one preset the new name meets, which the caller names
    // (the one the user agreed to lose); fails and touches nothing when the new name meets another one or
    // none. Each file is taken before anything moves: the renamed preset's own, the replaced preset's own
    // and the new name's, which is the replaced preset's when the new name is exactly its name. The replaced
    // preset is moved aside under a free backup name first and removed only once the rename has worked;
    // should the rename fail, it goes back to its own file.
    bool renamePresetReplacing (const juce::String& oldName,
                                const juce::String& newName,
                                const juce::String& replacedName);

    AppInfo appInfo;

private:
    juce::String findFreeBackupName (const juce::String& newName) const;
};
