#include "UserPreferences.h"

#include "../presets/PresetManager.h"
#include "../presets/StateReader.h"

#include <cstring>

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

// Whether the framework can read the file without reaching its XML parser's faults: its binary formats
// never reach the parser, and text does only once it is known to be safe for it.
bool isSafeToRead (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*> (data.getData());
    auto size = data.getSize();

    if (size >= 4 && (std::memcmp (bytes, "PROP", 4) == 0 || std::memcmp (bytes, "CPRP", 4) == 0))
        return true;

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }

    return StateReader::isSafeXmlText (bytes, size);
}

// The file can be edited by hand or damaged. One the framework could not read safely is moved aside, so
// the defaults apply and the next save writes a good file in its place while the old bytes are kept.
void setAsideUnsafeFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return;

    juce::MemoryBlock data;

    // One byte more than allowed tells a file that is too large from one that fits exactly.
    if (in.readIntoMemoryBlock (data, (ssize_t) maxFileBytes + 1) <= maxFileBytes && isSafeToRead (data))
        return;

    file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable"));
}
} // namespace

void UserPreferences::initialiseAppProperties()
{
    juce::PropertiesFile::Options options;
    options.applicationName = appInfo.productName;
    options.filenameSuffix = ".settings";
    options.folderName = folderNameFor (appInfo);
    options.osxLibrarySubFolder = "Application Support";

    setAsideUnsafeFile (options.getDefaultFile());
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
    if (! initialised)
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
