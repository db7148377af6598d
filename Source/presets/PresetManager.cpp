#include "PresetManager.h"

#include "NoReplaceMove.h"

#include <cstdio>

juce::File getApplicationSupportDirectory()
{
#if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library")
        .getChildFile ("Application Support");
#elif JUCE_LINUX || JUCE_BSD
    // The base-directory rule. The framework's own user application data folder looks only at
    // ~/.config/user-dirs.dirs, never at the variable.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (configHome.startsWithChar ('/'))
        return juce::File (configHome);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
#else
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

juce::Array<juce::File> PresetManager::findPresetFiles() const
{
    return getPresetDirectory().findChildFiles (juce::File::findFiles, false, "*.xml");
}

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    for (const auto& file : findPresetFiles())
        if (file.getFileNameWithoutExtension() == name)
            return file;

    auto safeName =
        name.trim().retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");

    if (safeName.isEmpty())
        safeName = "Preset";

    return getPresetDirectory().getChildFile (safeName + ".xml");
}

juce::String PresetManager::findExistingPresetName (const juce::String& name) const
{
    const auto file = getPresetFile (name);

    if (file.existsAsFile())
        return file.getFileNameWithoutExtension();

    const auto twins = findLetterCaseTwins (name, file);
    return twins.isEmpty() ? juce::String() : twins.getFirst().getFileNameWithoutExtension();
}

juce::Array<juce::File> PresetManager::findLetterCaseTwins (const juce::String& name,
                                                            const juce::File& file) const
{
    const auto trimmed = name.trim();
    juce::Array<juce::File> twins;

    for (const auto& listed : findPresetFiles())
        if (listed != file
            && (listed.getFileNameWithoutExtension().equalsIgnoreCase (trimmed)
                || listed.getFileName().equalsIgnoreCase (file.getFileName())))
            twins.add (listed);

    return twins;
}

namespace
{
// The framework's file writer misses a short write (a full disk, a file size limit) and would then move a
// cut file over the good one, so the text is written in one call whose byte count is checked.
bool writeWholeFile (const juce::File& file, const juce::MemoryBlock& text)
{
    juce::FileOutputStream out (file, 0);

    if (! out.openedOk())
        return false;

    if (! out.write (text.getData(), text.getSize()))
        return false;

    out.flush();
    return out.getStatus().wasOk() && out.getPosition() == (juce::int64) text.getSize();
}

// Replaces the target in one step; the framework's move deletes the target first, which leaves no
// preset at all if the move then fails.
bool moveIntoPlace (const juce::File& temporary, const juce::File& target)
{
#if JUCE_WINDOWS
    return temporary.moveFileTo (target);
#else
    return std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
#endif
}
} // namespace

bool PresetManager::savePreset (const juce::String& name, const juce::ValueTree& state)
{
    const auto folder = getPresetDirectory();

    if (! folder.isDirectory())
        folder.createDirectory();

    if (! state.isValid())
        return false;

    const auto xml = state.createXml();

    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo (text, {});

    const auto target = getPresetFile (name);
    const auto twins = findLetterCaseTwins (name, target);
    // Hidden and not ending in ".xml": a file left behind by a crash is never listed as a preset.
    const auto temporary = folder.getNonexistentChildFile ("." + target.getFileName(), ".tmp", false);

    if (! writeWholeFile (temporary, text.getMemoryBlock()) || ! moveIntoPlace (temporary, target))
    {
        temporary.deleteFile();
        return false;
    }

    for (const auto& twin : twins)
        twin.deleteFile();

    return true;
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    const auto folder = getPresetDirectory();

    if (! folder.isDirectory())
        return {};

    juce::StringArray names;

    for (const auto& file : findPresetFiles())
        names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

bool PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    const auto oldFile = getPresetFile (oldName);

    if (! oldFile.existsAsFile() || newName.trim().isEmpty())
        return false;

    // No check for an existing target beforehand: the move itself refuses one, at the moment it moves.
    return moveFileWithoutReplacing (oldFile, getPresetFile (newName));
}
