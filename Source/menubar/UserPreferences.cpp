#include "UserPreferences.h"

#include "../presets/NoReplaceMove.h"
#include "../presets/PresetManager.h"
#include "../presets/RegularFileReader.h"
#include "SettingsFileReader.h"

#include <filesystem>

namespace
{
const juce::StringArray graphicsModes { "auto", "low", "medium", "high" };
const juce::StringArray guiScalePresets { "50", "75", "100", "125", "150" };

juce::String
    sanitized (const juce::String& text, const juce::StringArray& valid, const juce::String& fallback)
{
    const auto t = text.trim().toLowerCase();
    return valid.contains (t) ? t : fallback;
}

// Where the framework puts the user's file, given as the folder name of its options. On Linux it ignores
// the library sub-folder and takes the name relative to the home folder, and it opens an all-users file
// under /var with the same name. Named relative to home, the user's file lands in the versioned folder
// beside the presets and the all-users file in a system folder that is only ever read. A folder outside
// home needs the absolute name, which makes the all-users file the user's own: the user's settings
// therefore never fall back on it (see getInitialisedUserSettings).
juce::String folderNameFor (const AppInfo& info)
{
#if JUCE_LINUX || JUCE_BSD
    const auto folder = getVersionedDirectory (info);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (folder.isAChildOf (home))
        return folder.getRelativePathFrom (home);

    return folder.getFullPathName();
#else
    return info.makerFolderName + "/" + info.productName + "/version_" + info.version;
#endif
}

// Settings files hold a few short values.
constexpr size_t maxFileBytes = 1 << 20;

// Each file set aside keeps a name of its own; past this many the file stays where it is.
constexpr int maxSetAsideNames = 100;

juce::File setAsideName (const juce::File& file, int number)
{
    const auto suffix = number > 1 ? ".unreadable-" + juce::String (number) : juce::String (".unreadable");
    return file.getSiblingFile (file.getFileName() + suffix);
}

// Whether anything has the name, a link that leads nowhere included.
bool isNameTaken (const juce::File& file)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status (file.getFullPathName().toStdString(), error);
    return status.type() != std::filesystem::file_type::not_found;
}

// Moves the file to the first set-aside name that is free, never over anything already there.
bool setAside (const juce::File& file)
{
    for (int number = 1; number <= maxSetAsideNames; ++number)
    {
        const auto target = setAsideName (file, number);

        if (moveFileWithoutReplacing (file, target))
            return true;

        // Anything but a taken name (a read-only folder) fails the same way for every name.
        if (! isNameTaken (target))
            return false;
    }

    return false;
}

// Whether the framework may open the settings file: nothing is there, or an empty file, or the one shape
// the plug-in writes, or a folder (which the framework neither reads nor writes over). Anything else is
// moved aside, so the defaults apply and the next save writes a good file while the old bytes are kept. A
// file that cannot be read, or cannot be moved aside, is kept from the framework altogether: it would
// read it, or write over it.
bool makeSafeToOpen (const juce::File& file)
{
    const auto contents = readRegularFile (file.getFullPathName().toStdString(), maxFileBytes);

    switch (contents.status)
    {
        case FileReadStatus::missing:
            return true;
        case FileReadStatus::failed:
            return false;
        case FileReadStatus::read:
            if (contents.bytes.empty() || SettingsFileReader::readSettings (contents.bytes).has_value())
                return true;
            break;
        case FileReadStatus::notRegular:
            if (file.isDirectory())
                return true;
            break;
        case FileReadStatus::tooLarge:
            break;
    }

    return setAside (file);
}
} // namespace

void UserPreferences::initialiseAppProperties()
{
    juce::PropertiesFile::Options options;
    options.applicationName = appInfo.productName;
    options.filenameSuffix = ".settings";
    options.folderName = folderNameFor (appInfo);
    options.osxLibrarySubFolder = "Application Support";

    if (makeSafeToOpen (options.getDefaultFile()))
        appProperties.setStorageParameters (options);
}

juce::String UserPreferences::sanitizeGraphicsMode (const juce::String& mode) const
{
    return sanitized (mode, graphicsModes, "auto");
}

juce::String UserPreferences::sanitizeGuiScalePreset (const juce::String& preset) const
{
    return sanitized (preset, guiScalePresets, "100");
}

juce::PropertiesFile* UserPreferences::getInitialisedUserSettings()
{
    // Without storage parameters the framework opens nothing: the file must not reach it.
    if (! initialised || appProperties.getStorageParameters().applicationName.isEmpty())
        return nullptr;

    auto* settings = appProperties.getUserSettings();

#if JUCE_LINUX || JUCE_BSD
    // There are no settings for all users here, and the file the framework opens as theirs can be the
    // user's own, read when it was opened: falling back on it would bring back values since removed.
    if (settings != nullptr)
        settings->setFallbackPropertySet (nullptr);
#endif

    return settings;
}

void UserPreferences::saveDefaultGuiScalePreset (const juce::String& preset)
{
    if (auto* settings = getInitialisedUserSettings())
    {
        settings->setValue ("defaultGuiScalePreset", sanitizeGuiScalePreset (preset));
        settings->saveIfNeeded();
    }
}

void UserPreferences::saveGuiScaleAutoSaveEnabled (bool enabled)
{
    if (auto* settings = getInitialisedUserSettings())
    {
        settings->setValue ("guiScaleAutoSaveEnabled", enabled);
        settings->saveIfNeeded();
    }
}
