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

#if ! JUCE_WINDOWS
using Directory = std::unique_ptr<DIR, int (*) (DIR*)>;

Directory openDirectory (const std::string& path) { return Directory (opendir (path.c_str()), closedir); }

// Whether an entry of the folder is a listed preset, judged by its name's bytes before the name becomes a
// string: the framework's directory iterator sizes a name by decoding it and then copies all its bytes,
// which writes past the end of a name that is not UTF-8.
bool isListedEntry (const std::string& folderPath, std::string_view fileName)
{
    const std::string_view extension (presetExtension);

    return fileName.size() > extension.size()
           && fileName.substr (fileName.size() - extension.size()) == extension
           && StateReader::isValidUtf8 (fileName.data(), fileName.size())
           && isRegularFile (folderPath + std::string (fileName));
}
#endif

juce::StringArray listPresetNames (const juce::File& folder)
{
    juce::StringArray names;

#if JUCE_WINDOWS
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        if (file.getFileNameWithoutExtension().isNotEmpty())
            names.add (file.getFileNameWithoutExtension());
#else
    const auto folderPath = folder.getFullPathName().toStdString() + "/";
    const auto directory = openDirectory (folderPath);

    if (directory == nullptr)
        return {};

    const auto extensionLength = std::string_view (presetExtension).size();

    while (const auto* entry = readdir (directory.get()))
    {
        const std::string_view fileName (entry->d_name);

        if (isListedEntry (folderPath, fileName))
            names.add (juce::String::fromUTF8 (fileName.data(), (int) (fileName.size() - extensionLength)));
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
    // The path is joined by hand: the framework reads a leading '~' in a child's name as the home folder.
    const auto folder = getPresetDirectory().getFullPathName();
    const auto file = juce::File (folder + juce::File::getSeparatorString() + name + presetExtension);

#if JUCE_WINDOWS
    return getUserPresetNames().contains (name) ? file : juce::File();
#else
    // Asked of the folder's own names, not of a path: where the file system ignores letter case or Unicode
    // normalisation, a path also finds a preset listed under another spelling.
    const auto folderPath = folder.toStdString() + "/";
    const auto fileName = (name + presetExtension).toStdString();
    const auto directory = openDirectory (folderPath);

    if (directory == nullptr)
        return {};

    while (const auto* entry = readdir (directory.get()))
        if (fileName == entry->d_name)
            return isListedEntry (folderPath, fileName) ? file : juce::File();

    return {};
#endif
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

std::optional<juce::String> PresetManager::findExistingPresetName (const juce::String& name) const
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

    return std::nullopt;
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
    const auto met = findExistingPresetName (name);
    const auto replaced = met.has_value() ? getListedPresetFile (*met) : juce::File();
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

// A new name made from the one the preset is renamed to ("__backup" and a number after it), which meets
// no listed preset. A name too long for that (file names are at most 255 bytes on every common file
// system) gets a short one instead.
juce::String PresetManager::findFreeBackupName (const juce::String& newName) const
{
    const juce::String suffix ("__backup");
    // The file name's extension and the longest number the backup can take.
    constexpr size_t longestFileName = 255, room = sizeof ("__backup.xml") - 1 + 10;

    const auto stem = newName.getNumBytesAsUTF8() + room <= longestFileName ? newName + suffix : suffix;
    auto backup = stem;

    for (int number = 1; findExistingPresetName (backup).has_value(); ++number)
        backup = stem + juce::String (number);

    return backup;
}

bool PresetManager::renamePresetReplacing (const juce::String& oldName,
                                           const juce::String& newName,
                                           const juce::String& replacedName)
{
    if (oldName == replacedName || findExistingPresetName (newName) != replacedName)
        return false;

    // Once the replaced preset has moved aside, its name is no longer listed: every path is fixed now.
    const auto oldFile = getListedPresetFile (oldName);
    const auto replacedFile = getListedPresetFile (replacedName);
    const auto target = getPresetFile (newName);
    const auto backup = getPresetFile (findFreeBackupName (newName));

    if (oldFile == juce::File() || replacedFile == juce::File()
        || ! moveFileWithoutReplacing (replacedFile, backup))
        return false;

    if (! moveFileWithoutReplacing (oldFile, target))
    {
        moveFileWithoutReplacing (backup, replacedFile);
        return false;
    }

    removeEntry (backup);
    return true;
}
