#include "PresetManager.h"

#include "NoReplaceMove.h"
#include "RegularFileReader.h"
#include "StateReader.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#if ! JUCE_WINDOWS
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

namespace
{
constexpr const char* presetExtension = ".xml";

// Each name is checked as bytes before it becomes a string: the framework's directory iterator sizes a
// name by decoding it and then copies all its bytes, which writes past the end of a name that is not
// UTF-8.
juce::StringArray listPresetNames (const juce::File& folder)
{
    juce::StringArray names;

#if JUCE_WINDOWS
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        names.add (file.getFileNameWithoutExtension());
#else
    const std::unique_ptr<DIR, int (*) (DIR*)> directory (opendir (folder.getFullPathName().toRawUTF8()),
                                                          closedir);

    if (directory == nullptr)
        return {};

    const std::string_view extension (presetExtension);

    while (const auto* entry = readdir (directory.get()))
    {
        const std::string_view fileName (entry->d_name);

        if (fileName.size() < extension.size()
            || fileName.substr (fileName.size() - extension.size()) != extension
            || ! StateReader::isValidUtf8 (fileName.data(), fileName.size()))
            continue;

        struct stat info
        {
        };

        if (fstatat (dirfd (directory.get()), entry->d_name, &info, 0) != 0 || ! S_ISREG (info.st_mode))
            continue;

        names.add (juce::String::fromUTF8 (fileName.data(), (int) (fileName.size() - extension.size())));
    }
#endif

    // Names equal but for letter case come in one fixed order, so every look at the folder finds the same
    // one first.
    std::sort (names.begin(),
               names.end(),
               [] (const juce::String& a, const juce::String& b)
               {
                   const auto order = a.compareIgnoreCase (b);
                   return order != 0 ? order < 0 : a.compare (b) < 0;
               });

    return names;
}
} // namespace

juce::File PresetManager::getListedPresetFile (const juce::String& name) const
{
    // A separator makes a path, not a name in the folder. The path is joined by hand: the framework reads
    // a leading '~' in a child's name as the home folder.
    if (name.containsChar ('/') || name.containsChar (juce::File::getSeparatorChar()))
        return {};

    const auto file = juce::File (getPresetDirectory().getFullPathName() + juce::File::getSeparatorString()
                                  + name + presetExtension);
    return isRegularFile (file.getFullPathName().toStdString()) ? file : juce::File();
}

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    if (const auto listed = getListedPresetFile (name); listed != juce::File())
        return listed;

    auto safeName =
        name.trim().retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");

    if (safeName.isEmpty())
        safeName = "Preset";

    return getPresetDirectory().getChildFile (safeName + presetExtension);
}

juce::String PresetManager::findExistingPresetName (const juce::String& name) const
{
    const auto fileName = getPresetFile (name).getFileName();
    const auto trimmed = name.trim();
    const auto names = getUserPresetNames();

    for (const auto& listed : names)
        if (listed + presetExtension == fileName)
            return listed;

    for (const auto& listed : names)
        if (listed.equalsIgnoreCase (trimmed))
            return listed;

    for (const auto& listed : names)
        if ((listed + presetExtension).equalsIgnoreCase (fileName))
            return listed;

    return {};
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
// Hidden, not ending in ".xml" and of a fixed length: a file left behind by a crash is never listed as a
// preset, and the name fits wherever the preset's own name fits. Random, so that two instances saving at
// once never write into one file.
juce::File makeTemporaryFile (const juce::File& folder)
{
    return folder.getChildFile ("." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())
                                + ".tmp");
}

// The framework's deletion reads a link's target as UTF-8 first, and the target can be any bytes.
bool removeEntry (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.deleteFile();
#else
    return unlink (file.getFullPathName().toRawUTF8()) == 0;
#endif
}

// Where the file system ignores letter case, the saved file and the one it replaces can be one.
bool isSameFile (const juce::File& a, const juce::File& b)
{
#if JUCE_WINDOWS
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
#else
    struct stat first
    {
    }, second {};

    return stat (a.getFullPathName().toRawUTF8(), &first) == 0
           && stat (b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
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
    const auto replaced = getListedPresetFile (findExistingPresetName (name));
    const auto temporary = makeTemporaryFile (folder);

    if (! writeWholeFile (temporary, text.getMemoryBlock()) || ! moveIntoPlace (temporary, target))
    {
        temporary.deleteFile();
        return false;
    }

    if (replaced != juce::File() && replaced != target && ! isSameFile (replaced, target))
        removeEntry (replaced);

    return true;
}

bool PresetManager::deletePreset (const juce::String& name) const
{
    const auto file = getListedPresetFile (name);
    return file != juce::File() && removeEntry (file);
}

juce::StringArray PresetManager::getUserPresetNames() const { return listPresetNames (getPresetDirectory()); }

bool PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    const auto oldFile = getListedPresetFile (oldName);

    if (oldFile == juce::File() || newName.trim().isEmpty())
        return false;

    // No check for an existing target beforehand: the move itself refuses one, at the moment it moves.
    return moveFileWithoutReplacing (oldFile, getPresetFile (newName));
}
