/*
 * Each input becomes the settings file, is parsed by the plug-in's own reader and is then opened
 * through the framework. The two reads must agree value by value; bytes the reader rejects must
 * instead be moved aside unchanged, leaving the defaults. The values the editor reads are then
 * sanitized and a scale preset is saved, and the written file must parse whole again.
 */
#include "FuzzSupport.h"

#include "menubar/SettingsFileReader.h"
#include "menubar/UserPreferences.h"

// Any bytes a user may leave in the settings file, opened as the editor opens it and then saved.

namespace
{
// Found once in initialisation from the framework's default storage file; every input is written
// to this same path.
juce::File settingsFile;

std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::start();
    UserPreferences preferences;
    preferences.initialiseAppProperties();
    // This preferences object serves only to find the path; each input builds its own.
    settingsFile = preferences.appProperties.getStorageParameters().getDefaultFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace FuzzSupport;

    // Each input starts alone in the folder, without the files earlier ones left set aside.
    const auto folder = settingsFile.getParentDirectory();
    folder.deleteRecursively();

    if (! folder.createDirectory() || ! settingsFile.replaceWithData (data, size))
        fail ("writing the settings file");

    // A copy of the input, compared later with the set-aside file's bytes.
    const juce::MemoryBlock original (data, size);
    const auto read = SettingsFileReader::readSettings (bytesOf (original));

    UserPreferences preferences;
    preferences.initialiseAppProperties();
    preferences.initialised = true;
    auto* settings = preferences.getInitialisedUserSettings();
    require (settings != nullptr, "the settings are available");

    const auto& properties = settings->getAllProperties();
    const auto setAside = settingsFile.getSiblingFile ("Kestrel.settings.unreadable");

    // An empty file counts as readable even when the reader returns nothing: with size 0 the
    // expected count is 0, and no file may be set aside.
    if (read.has_value() || size == 0)
    {
        require (! setAside.exists(), "a file the plug-in reads stays where it is");
        require (properties.size() == (read.has_value() ? (int) read->size() : 0),
                 "the framework reads every value");

        // Keys and values are compared by index, so the framework must list them in the order the
        // reader returns them.
        for (int i = 0; i < properties.size(); ++i)
            require (properties.getAllKeys()[i] == juce::String::fromUTF8 ((*read)[(size_t) i].name.c_str())
                         && properties.getAllValues()[i]
                                == juce::String::fromUTF8 ((*read)[(size_t) i].value.c_str()),
                     "the framework reads the values the plug-in reads");
    }
    else
    {
        juce::MemoryBlock kept;
        require (setAside.loadFileAsData (kept) && kept == original, "a file set aside keeps its bytes");
        require (! settingsFile.exists() && properties.size() == 0, "the defaults apply");
    }

    // What the editor reads, then a save, which writes every value held.
    preferences.sanitizeGraphicsMode (settings->getValue ("graphicsMode", "auto"));
    preferences.sanitizeGuiScalePreset (settings->getValue ("defaultGuiScalePreset", "100"));
    // The input size's parity picks the saved value: a 10-byte input saves "75", an 11-byte one
    // "150".
    preferences.saveDefaultGuiScalePreset (size % 2 == 0 ? "75" : "150");

    juce::MemoryBlock written;
    require (settingsFile.loadFileAsData (written), "the save writes the file");
    const auto readAgain = SettingsFileReader::readSettings (bytesOf (written));
    // The count is compared with the properties held before the save.
    require (readAgain.has_value() && (int) readAgain->size() == properties.size(),
             "the written file is read again whole");
    return 0;
}
