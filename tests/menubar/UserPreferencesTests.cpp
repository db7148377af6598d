/*
 * Tests UserPreferences, and the menu bar's use of it, against a real settings file under the
 * configuration folder named by XDG_CONFIG_HOME. The PreferencesFile fixture clears the maker's
 * folder before and after each test. Its helpers write raw bytes as the settings file, read the
 * stored values back in file order, and open a MenuBar to learn the size an editor would start
 * with. Preferences follows the order an owner must keep: initialiseAppProperties first, then
 * initialised set to true; without the flag the savers neither read nor write. Files that are
 * foreign, cut short, badly encoded or of the wrong kind are expected to be moved aside under
 * numbered names. The defaults then apply, and the next save writes a fresh file in their place.
 */
#include "CaseNames.h"
#include "ScopedEnvironmentVariable.h"
#include "menubar/MenuBar.h"
#include "menubar/SettingsFileReader.h"
#include "menubar/UserPreferences.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Preferences as an owner sets them up: the product record, the file options, then initialised.
struct Preferences : UserPreferences
{
    // Stands for an editor's preferences. Where the flag must stay false, tests use a plain
    // UserPreferences instead.
    Preferences()
    {
        initialiseAppProperties();
        initialised = true;
    }
};

// Each test starts without the maker's folder in the test process's own configuration folder.
class PreferencesFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the configuration folder is not inside the home directory, set-up stops at this
        // assertion before anything is deleted.
        ASSERT_TRUE (
            configFolder().isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
            << "the test process works in a home of its own";
        makerFolder().deleteRecursively();
    }

    // Clearing the folder again after each test keeps one test's file from reaching the next.
    void TearDown() override { makerFolder().deleteRecursively(); }

    static juce::File configFolder()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    }

    static juce::File makerFolder() { return configFolder().getChildFile ("WrenfieldAudio"); }

    static juce::File settingsFile()
    {
        // The expected location: maker folder, product, version folder, then the file. The
        // first-save test checks that the preferences object's file is this one.
        return makerFolder()
            .getChildFile ("Kestrel")
            .getChildFile ("version_1.0.0")
            .getChildFile ("Kestrel.settings");
    }

    // The first name a set-aside file gets; later ones add a number, see setAsideFile (int).
    static juce::File setAsideFile() { return settingsFile().getSiblingFile ("Kestrel.settings.unreadable"); }

    // An ASSERT in a void helper returns only from the helper. The test carries on after the
    // failure is recorded.
    static void writeSettings (const void* data, size_t size)
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (data, size));
    }

    // size() bytes are written, so zero bytes inside a string made by bytes() reach the file too.
    static void writeSettings (const std::string& text) { writeSettings (text.data(), text.size()); }

    static void writeStoredDefault (const juce::String& value)
    {
        // Writes the XML declaration and a PROPERTIES root holding one VALUE. The value is
        // inserted unescaped, so callers pass plain text such as " 125 " or "150%".
        writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE "
                       "name=\"defaultGuiScalePreset\" val=\""
                       + value.toStdString() + "\"/>\n</PROPERTIES>\n");
    }

    // The values in the file, in its order, as name=value.
    static juce::StringArray storedValues()
    {
        juce::StringArray values;

        // A missing or unparseable file gives no values rather than a failure. Any root or child
        // tag other than PROPERTIES and VALUE is flagged, but its values are still collected.
        if (const auto xml = juce::XmlDocument::parse (settingsFile()))
        {
            EXPECT_EQ (xml->getTagName(), "PROPERTIES");

            for (const auto* value : xml->getChildIterator())
            {
                EXPECT_EQ (value->getTagName(), "VALUE");
                values.add (value->getStringAttribute ("name") + "=" + value->getStringAttribute ("val"));
            }
        }

        return values;
    }

    // The display size a newly opened editor's menu bar starts with.
    static MenuBar::GuiScalePreset openingGuiScalePreset()
    {
        // A fresh bar given the default AppInfo reads the stored default. The check ties the size
        // it opens at to the saved default it reports.
        MenuBar bar;
        bar.setAppInfo ({});
        EXPECT_EQ (bar.getSavedDefaultGuiScalePreset(), bar.getCurrentGuiScalePreset());
        return bar.getCurrentGuiScalePreset();
    }

    struct Opening
    {
        // The size the menu bar opened with.
        MenuBar::GuiScalePreset guiScalePreset;
        // Already passed through sanitizeGraphicsMode.
        juce::String graphicsMode;
        // The raw getBoolValue of the stored switch.
        bool autoSaveEnabled;
    };

    // What an editor opens with, read by the menu bar's preferences and then by a second object as the
    // editor's, which then stores a default display size: the save writes every value its copy holds.
    static Opening openAndStoreDefault (const juce::String& preset)
    {
        // The mode and the switch start at their defaults, so they keep "auto" and false when no
        // settings object is available.
        Opening opening { openingGuiScalePreset(), "auto", false };
        Preferences preferences;

        // Null when the file could not be used, which leaves the defaults above in place.
        if (auto* settings = preferences.getInitialisedUserSettings())
        {
            opening.graphicsMode =
                preferences.sanitizeGraphicsMode (settings->getValue ("graphicsMode", "auto"));
            opening.autoSaveEnabled = settings->getBoolValue ("guiScaleAutoSaveEnabled", false);
        }

        preferences.saveDefaultGuiScalePreset (preset);
        return opening;
    }

    // Number 1 is the plain set-aside name. From 2 on a suffix is added, so 3 gives the plain name
    // followed by "-3".
    static juce::File setAsideFile (int number)
    {
        return number == 1
                   ? setAsideFile()
                   : settingsFile().getSiblingFile ("Kestrel.settings.unreadable-" + juce::String (number));
    }

    static juce::MemoryBlock contentsOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        // A failed load is recorded, but the empty block is still returned, so the comparison that
        // follows fails as well.
        EXPECT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
        return data;
    }

    // A settings file kept with the tests; the preferences fuzzer starts from the same files.
    static juce::MemoryBlock fixture (const char* name)
    {
        return contentsOf (juce::File (KESTREL_SETTINGS_FILES_DIR).getChildFile (name));
    }

    // Fixture bytes are written unchanged, so set-aside comparisons can match them byte for byte.
    static void writeSettings (const juce::MemoryBlock& data)
    {
        writeSettings (data.getData(), data.getSize());
    }
};

TEST_F (PreferencesFile, FirstSaveCreatesTheFoldersAndOneValue)
{
    // Set-up removed the maker's folder, so this save must create every folder down to the version
    // folder.
    ASSERT_FALSE (makerFolder().exists());

    Preferences preferences;
    preferences.saveDefaultGuiScalePreset ("75");

    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (preferences.appProperties.getUserSettings()->getFile(), settingsFile());
    EXPECT_EQ (storedValues(), juce::StringArray ("defaultGuiScalePreset=75"));
}

TEST_F (PreferencesFile, AllUsersFileIsASystemFileApartFromTheUsersOwn)
{
    Preferences preferences;
    preferences.saveDefaultGuiScalePreset ("125");
    preferences.saveGuiScaleAutoSaveEnabled (true);

    // The all-users file must lie outside home and stay absent after both saves, so only the
    // user's own file receives values.
    const auto common = preferences.appProperties.getCommonSettings (false)->getFile();

    EXPECT_NE (common, settingsFile());
    EXPECT_FALSE (common.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
    EXPECT_FALSE (common.exists());
    EXPECT_EQ (storedValues(),
               juce::StringArray ({ "defaultGuiScalePreset=125", "guiScaleAutoSaveEnabled=1" }));
}

// With the configuration folder outside home the framework's all-users file is the user's own, read when
// it is opened; a value removed from the user's settings must not come back from it.
TEST (PreferencesFallback, ARemovedValueStaysRemovedWhereverTheConfigurationFolderIs)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // A path in the temporary folder, not created here; createDirectory below makes it.
    const auto elsewhere = juce::File::createTempFile ("config");
    ASSERT_FALSE (elsewhere.isAChildOf (home)) << "a folder outside the test's home";

    // The same steps run once with the configuration folder inside home and once outside it.
    for (const auto& config : { home.getChildFile ("xdg-fallback-test"), elsewhere })
    {
        SCOPED_TRACE (config.getFullPathName());
        const ScopedEnvironmentVariable variable ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8());
        const auto file = config.getChildFile ("WrenfieldAudio/Kestrel/version_1.0.0/Kestrel.settings");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (
            file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE "
                                  "name=\"defaultGuiScalePreset\" val=\"125\"/>\n</PROPERTIES>\n"));

        {
            // The inner block ends the preferences object before the file is read, so anything it
            // writes on removal or when destroyed is on disk for the check below.
            Preferences preferences;
            auto* settings = preferences.getInitialisedUserSettings();
            ASSERT_NE (settings, nullptr);
            EXPECT_EQ (settings->getFile(), file);
            EXPECT_EQ (settings->getValue ("defaultGuiScalePreset"), "125");

            settings->removeValue ("defaultGuiScalePreset");

            EXPECT_FALSE (settings->containsKey ("defaultGuiScalePreset"));
            EXPECT_EQ (settings->getValue ("defaultGuiScalePreset", "none"), "none");
        }

        EXPECT_FALSE (file.loadFileAsString().contains ("defaultGuiScalePreset"));
        // This test has no fixture, so each pass removes its own folder, including the one outside
        // home.
        config.deleteRecursively();
    }
}

TEST_F (PreferencesFile, SavingTheStoredValueAgainWritesNothing)
{
    {
        Preferences preferences;
        preferences.saveDefaultGuiScalePreset ("75");
    }

    // An old modification time makes any rewrite visible, even one that writes identical bytes.
    const juce::Time longAgo (2001, 0, 1, 12, 0);
    ASSERT_TRUE (settingsFile().setLastModificationTime (longAgo));
    juce::MemoryBlock before;
    ASSERT_TRUE (settingsFile().loadFileAsData (before));

    {
        // A new editor's preferences: the file is read, the same text set and nothing written, not even
        // when the object goes.
        Preferences preferences;
        preferences.saveDefaultGuiScalePreset ("75");
        // " 75 " trims to the stored 75, so it too counts as no change.
        preferences.saveDefaultGuiScalePreset (" 75 ");
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (settingsFile().loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (settingsFile().getLastModificationTime(), longAgo);

    Preferences preferences;
    // A different value does write, which shows the time check is able to fail.
    preferences.saveDefaultGuiScalePreset ("150");
    EXPECT_NE (settingsFile().getLastModificationTime(), longAgo);
}

struct SanitizeCase
{
    const char* name;
    const char* text;
    const char* graphicsMode;
    const char* guiScalePreset;
};

class PreferenceValues : public ::testing::TestWithParam<SanitizeCase>
{
};

TEST_P (PreferenceValues, TrimmedLowerCasedAndAnythingElseTheDefault)
{
    const auto& c = GetParam();
    const UserPreferences preferences;

    EXPECT_EQ (preferences.sanitizeGraphicsMode (c.text), c.graphicsMode);
    EXPECT_EQ (preferences.sanitizeGuiScalePreset (c.text), c.guiScalePreset);
}

// Each text goes through both sanitisers. A graphics mode is trimmed and lower-cased, and an
// unknown word or empty text becomes auto. A size is accepted only as one of the menu's plain
// numbers after trimming, so "150%", "075" and "1 50" give 100.
INSTANTIATE_TEST_SUITE_P (Texts,
                          PreferenceValues,
                          ::testing::Values (SanitizeCase { "auto", "auto", "auto", "100" },
                                             SanitizeCase { "capitalised", "Medium", "medium", "100" },
                                             SanitizeCase { "spacedUpperCase", " HIGH ", "high", "100" },
                                             SanitizeCase { "tabAndLineBreak", "\tlow\n", "low", "100" },
                                             SanitizeCase { "unknownWord", "ultra", "auto", "100" },
                                             SanitizeCase { "empty", "", "auto", "100" },
                                             SanitizeCase { "fifty", "50", "auto", "50" },
                                             SanitizeCase { "spacedSize", " 125 ", "auto", "125" },
                                             SanitizeCase { "percentSign", "150%", "auto", "100" },
                                             SanitizeCase { "fullscreen", "fullscreen", "auto", "100" },
                                             SanitizeCase { "leadingZero", "075", "auto", "100" },
                                             SanitizeCase { "spaceInside", "1 50", "auto", "100" }),
                          caseName);

TEST_F (PreferencesFile, SaversStoreSanitisedTextAndTheSwitchAsOneOrZero)
{
    Preferences preferences;

    // fullscreen is not a storable default, so 100 is saved; the switch is stored as 1.
    preferences.saveDefaultGuiScalePreset ("fullscreen");
    preferences.saveGuiScaleAutoSaveEnabled (true);
    EXPECT_EQ (storedValues(),
               juce::StringArray ({ "defaultGuiScalePreset=100", "guiScaleAutoSaveEnabled=1" }));

    preferences.saveDefaultGuiScalePreset (" 150 ");
    preferences.saveGuiScaleAutoSaveEnabled (false);
    EXPECT_EQ (storedValues(),
               juce::StringArray ({ "defaultGuiScalePreset=150", "guiScaleAutoSaveEnabled=0" }));
}

TEST_F (PreferencesFile, BeforeInitialisationNothingIsReadOrWritten)
{
    writeStoredDefault ("50");
    juce::MemoryBlock before;
    ASSERT_TRUE (settingsFile().loadFileAsData (before));

    UserPreferences preferences;
    // initialised stays false, so both saves and getInitialisedUserSettings act as if there were
    // no file, and the 50 on disk stays untouched.
    preferences.initialiseAppProperties();
    preferences.saveDefaultGuiScalePreset ("150");
    preferences.saveGuiScaleAutoSaveEnabled (true);
    EXPECT_EQ (preferences.getInitialisedUserSettings(), nullptr);

    juce::MemoryBlock after;
    ASSERT_TRUE (settingsFile().loadFileAsData (after));
    EXPECT_EQ (after, before);

    // A bar never given AppInfo ignores the stored 50 and reports 100.
    const MenuBar bar;
    EXPECT_EQ (bar.getSavedDefaultGuiScalePreset(), MenuBar::GuiScalePreset::percent100);
}

struct StoredDefaultCase
{
    const char* name;
    const char* stored;
    MenuBar::GuiScalePreset preset;
};

class StoredDefaultGuiScale : public PreferencesFile, public ::testing::WithParamInterface<StoredDefaultCase>
{
};

TEST_P (StoredDefaultGuiScale, OpensAtTheStoredSizeOrAtOneHundredPercent)
{
    // The text is written unescaped, so the case strings reach the file exactly.
    writeStoredDefault (GetParam().stored);

    EXPECT_EQ (openingGuiScalePreset(), GetParam().preset);
}

// Only the menu's size numbers, trimmed, open at their size; anything else opens at 100.
INSTANTIATE_TEST_SUITE_P (
    Values,
    StoredDefaultGuiScale,
    ::testing::Values (
        StoredDefaultCase { "fifty", "50", MenuBar::GuiScalePreset::percent50 },
        StoredDefaultCase { "seventyFive", "75", MenuBar::GuiScalePreset::percent75 },
        StoredDefaultCase { "spacedOneTwentyFive", " 125 ", MenuBar::GuiScalePreset::percent125 },
        StoredDefaultCase { "oneFifty", "150", MenuBar::GuiScalePreset::percent150 },
        StoredDefaultCase { "percentSign", "150%", MenuBar::GuiScalePreset::percent100 },
        StoredDefaultCase { "fullscreen", "fullscreen", MenuBar::GuiScalePreset::percent100 },
        StoredDefaultCase { "empty", "", MenuBar::GuiScalePreset::percent100 }),
    caseName);

TEST_F (PreferencesFile, NoFileOrNoKeyOpensAtOneHundredPercent)
{
    EXPECT_EQ (openingGuiScalePreset(), MenuBar::GuiScalePreset::percent100);

    // The file exists but lacks the key, which is expected to give 100 just as no file does.
    writeSettings ("<PROPERTIES><VALUE name=\"graphicsMode\" val=\"high\"/></PROPERTIES>");
    EXPECT_EQ (openingGuiScalePreset(), MenuBar::GuiScalePreset::percent100);
}

// The bytes of a literal, zero bytes inside included.
template <size_t size>
std::string bytes (const char (&literal)[size])
{
    // size counts the literal's closing zero, so size - 1 keeps every byte before it, including
    // zero bytes at which a const char* constructor would stop.
    return std::string (literal, size - 1);
}

struct DamagedFileCase
{
    const char* name;
    std::string bytes;
    // Whether the file is expected to be moved aside; an empty file is not, and the save simply
    // replaces it.
    bool setAside;
};

class DamagedPreferencesFile : public PreferencesFile, public ::testing::WithParamInterface<DamagedFileCase>
{
};

TEST_P (DamagedPreferencesFile, GivesTheDefaultsAndTheNextSaveWritesAGoodFile)
{
    const auto& c = GetParam();
    writeSettings (c.bytes);

    // Whatever the file held, the editor opens at 100.
    EXPECT_EQ (openingGuiScalePreset(), MenuBar::GuiScalePreset::percent100);

    Preferences preferences;
    // After the damaged file is handled, a settings object exists and the switch reads as off.
    EXPECT_FALSE (preferences.getInitialisedUserSettings()->getBoolValue ("guiScaleAutoSaveEnabled", false));
    preferences.saveDefaultGuiScalePreset ("75");
    // The new file holds only the saved value; nothing from the old one is carried over.
    EXPECT_EQ (storedValues(), juce::StringArray ("defaultGuiScalePreset=75"));

    // Anything but the shape the plug-in writes is kept aside as it was.
    EXPECT_EQ (setAsideFile().existsAsFile(), c.setAside);

    if (c.setAside)
    {
        juce::MemoryBlock kept;
        ASSERT_TRUE (setAsideFile().loadFileAsData (kept));
        EXPECT_EQ (kept, juce::MemoryBlock (c.bytes.data(), c.bytes.size()));
    }
}

// The cases cover bytes that are not text, text cut inside a character or an entity, XML items
// other than VALUE elements, a file cut short, and a different root. bytes() keeps the zero bytes
// of the first case.
INSTANTIATE_TEST_SUITE_P (
    Files,
    DamagedPreferencesFile,
    ::testing::Values (
        DamagedFileCase { "binaryJunk", bytes ("\x89PNG\r\n\x1a\n\xff\xfe\x00\x01<PROPERTIES>\xc3"), true },
        DamagedFileCase { "cutUtf8",
                          "<PROPERTIES><VALUE name=\"guiScaleAutoSaveEnabled\" val=\"1\xe2\x96",
                          true },
        DamagedFileCase { "cutNumericEntity",
                          "<PROPERTIES><VALUE name=\"guiScaleAutoSaveEnabled\" val=\"&#x",
                          true },
        DamagedFileCase { "instructionBeforeText", "<PROPERTIES><?p?>y</PROPERTIES>", true },
        DamagedFileCase { "documentType", "<!DOCTYPE x [<!ENTITY a \"1\">]><PROPERTIES/>", true },
        DamagedFileCase { "cutShort",
                          "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"guiScaleAuto",
                          true },
        DamagedFileCase { "otherDocument",
                          "<SETTINGS><VALUE name=\"guiScaleAutoSaveEnabled\" val=\"1\"/></SETTINGS>",
                          true },
        DamagedFileCase { "empty", "", false }),
    caseName);

TEST_F (PreferencesFile, FrameworkBinaryFileIsSetAsideWithItsBytes)
{
    {
        juce::PropertiesFile::Options options;
        // Written in the framework's binary form rather than XML, so the plug-in sets it aside
        // even though it holds a stored 75.
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        juce::PropertiesFile binary (settingsFile(), options);
        binary.setValue ("defaultGuiScalePreset", "75");
        ASSERT_TRUE (binary.save());
    }

    const auto bytes = contentsOf (settingsFile());

    EXPECT_EQ (openingGuiScalePreset(), MenuBar::GuiScalePreset::percent100);
    EXPECT_EQ (contentsOf (setAsideFile()), bytes);
}

TEST_F (PreferencesFile, FolderWhereTheFileShouldBeGivesDefaultsAndKeepsValuesInMemory)
{
    // A directory stands at the file's path. It is expected to stay a directory while the saves
    // only change values held in memory.
    ASSERT_TRUE (settingsFile().createDirectory());

    EXPECT_EQ (openingGuiScalePreset(), MenuBar::GuiScalePreset::percent100);

    Preferences preferences;
    preferences.saveDefaultGuiScalePreset ("125");
    preferences.saveGuiScaleAutoSaveEnabled (true);

    EXPECT_TRUE (settingsFile().isDirectory());
    EXPECT_EQ (preferences.getInitialisedUserSettings()->getValue ("defaultGuiScalePreset"), "125");
    EXPECT_TRUE (preferences.getInitialisedUserSettings()->getBoolValue ("guiScaleAutoSaveEnabled", false));
}

// --- Settings files from outside ----------------------------------------------------------------------

struct SettingsFileCase
{
    const char* name;
    const char* fixture;
    MenuBar::GuiScalePreset guiScalePreset;
    const char* graphicsMode;
    bool autoSaveEnabled;
    // After the save of 75 % as the default; empty when the file is set aside.
    std::vector<const char*> savedValues;
};

class SettingsFileFromOutside : public PreferencesFile, public ::testing::WithParamInterface<SettingsFileCase>
{
};

// The shape the plug-in writes is read and kept, with whatever else it holds; any other file is set aside
// byte for byte, the defaults apply and the next save writes a good file in its place.
TEST_P (SettingsFileFromOutside, OpensWithItsValuesOrIsSetAsideAndTheDefaultsApply)
{
    const auto& c = GetParam();
    const auto bytes = fixture (c.fixture);
    writeSettings (bytes);

    // Reads the opening values, then saves 75, so both the reading and the rewrite of each fixture
    // are checked.
    const auto opening = openAndStoreDefault ("75");

    EXPECT_EQ (opening.guiScalePreset, c.guiScalePreset);
    EXPECT_EQ (opening.graphicsMode, c.graphicsMode);
    EXPECT_EQ (opening.autoSaveEnabled, c.autoSaveEnabled);

    // An empty list means the fixture is expected to be set aside: its bytes are kept, and the new
    // file holds only the saved default.
    if (c.savedValues.empty())
    {
        EXPECT_EQ (contentsOf (setAsideFile()), bytes);
        EXPECT_EQ (storedValues(), juce::StringArray ("defaultGuiScalePreset=75"));
    }
    else
    {
        EXPECT_FALSE (setAsideFile().exists());
        juce::StringArray saved;

        for (const auto* value : c.savedValues)
            saved.add (juce::String::fromUTF8 (value));

        // Joining both sides gives one readable difference when the order or text of any value
        // differs.
        EXPECT_EQ (storedValues().joinIntoString ("\n"), saved.joinIntoString ("\n"));
    }

    // What the framework wrote is read back as it stands the next time.
    EXPECT_TRUE (
        SettingsFileReader::readSettings (settingsFile().loadFileAsString().toStdString()).has_value());
}

constexpr auto percent100 = MenuBar::GuiScalePreset::percent100;

// Files in the plug-in's shape keep every value on save, exactly as written. editedByHand keeps
// "Medium" and "2" on disk, although they open as medium and as on.
INSTANTIATE_TEST_SUITE_P (
    Fixtures,
    SettingsFileFromOutside,
    ::testing::Values (
        SettingsFileCase { "storedValues",
                           "stored-values.settings",
                           MenuBar::GuiScalePreset::percent125,
                           "high",
                           true,
                           { "defaultGuiScalePreset=75", "guiScaleAutoSaveEnabled=1", "graphicsMode=high" } },
        SettingsFileCase { "editedByHand",
                           "edited-by-hand.settings",
                           MenuBar::GuiScalePreset::percent150,
                           "medium",
                           true,
                           { "defaultGuiScalePreset=75",
                             "graphicsMode=Medium",
                             "guiScaleAutoSaveEnabled=2",
                             "rig=Tom & Ann's \"\xc3\x9c"
                             "ber\" amp" } },
        // The framework writes the value back as text when it loads: a crash on opening.
        SettingsFileCase { "valueWithElements",
                           "value-with-elements.settings",
                           percent100,
                           "auto",
                           false,
                           {} },
        // The framework parses each value again when it saves: an endless loop, a stack overflow and a
        // read past the end of the text.
        SettingsFileCase { "instructionInValue",
                           "instruction-in-value.settings",
                           percent100,
                           "auto",
                           false,
                           {} },
        SettingsFileCase { "deeplyNestedValue",
                           "deeply-nested-value.settings",
                           percent100,
                           "auto",
                           false,
                           {} },
        SettingsFileCase { "cutEntityInValue",
                           "cut-entity-in-value.settings",
                           percent100,
                           "auto",
                           false,
                           {} },
        // The binary form, never checked: a value read past its end, a count that overflows.
        SettingsFileCase { "binaryLoneLeadByte",
                           "binary-lone-lead-byte.settings",
                           percent100,
                           "auto",
                           false,
                           {} },
        SettingsFileCase { "binaryCountBelowZero",
                           "binary-count-below-zero.settings",
                           percent100,
                           "auto",
                           false,
                           {} },
        // The compressed form: 16 KiB that expand to 16 MiB.
        SettingsFileCase { "compressed", "compressed-expanding.settings", percent100, "auto", false, {} },
        SettingsFileCase { "invalidUtf8", "invalid-utf8.settings", percent100, "auto", false, {} }),
    caseName);

TEST_F (PreferencesFile, EachFileSetAsideKeepsANameOfItsOwn)
{
    const char* fixtures[] = { "instruction-between-values.settings",
                               "invalid-utf8.settings",
                               "binary-lone-lead-byte.settings" };

    // Each pass writes a new unusable file and saves, so three files are moved aside in turn.
    for (const auto* name : fixtures)
    {
        writeSettings (fixture (name));
        EXPECT_EQ (openAndStoreDefault ("150").guiScalePreset, MenuBar::GuiScalePreset::percent100) << name;
    }

    // Pass i took name i + 1, the first pass taking the plain name.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (contentsOf (setAsideFile (i + 1)), fixture (fixtures[i])) << fixtures[i];

    EXPECT_EQ (storedValues(), juce::StringArray ("defaultGuiScalePreset=150"));
}

// More than the largest settings file read, whatever it holds.
TEST_F (PreferencesFile, FileOverOneMebibyteIsSetAside)
{
    auto bytes = fixture ("stored-values.settings");
    // Pads the fixture to 1 MiB plus one byte. (1 << 20) is 1048576, so a 300-byte fixture gets
    // 1048277 spaces; trailing spaces leave the XML well-formed, so size alone decides.
    const std::string padding ((1 << 20) + 1 - bytes.getSize(), ' ');
    bytes.append (padding.data(), padding.size());
    writeSettings (bytes);

    EXPECT_EQ (openAndStoreDefault ("75").guiScalePreset, MenuBar::GuiScalePreset::percent100);

    EXPECT_EQ (contentsOf (setAsideFile()), bytes);
    EXPECT_EQ (storedValues(), juce::StringArray ("defaultGuiScalePreset=75"));
}

TEST_F (PreferencesFile, FifoIsSetAsideWithoutBeingOpened)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    // A named pipe at the file's path. Opening it for reading would wait for a writer, so the test
    // finishing shows it was moved without being opened.
    ASSERT_EQ (mkfifo (settingsFile().getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_EQ (openAndStoreDefault ("75").guiScalePreset, MenuBar::GuiScalePreset::percent100);

    struct stat info
    {
    };
    // lstat looks at the moved entry itself, not at anything it names, to confirm it is still a
    // pipe.
    ASSERT_EQ (lstat (setAsideFile().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_EQ (storedValues(), juce::StringArray ("defaultGuiScalePreset=75"));
}

// Moving aside with the framework's move failed on a folder of that name, and the file reached its parser.
TEST_F (PreferencesFile, FolderInTheSetAsideNameIsKeptAndTheFileTakesTheNextName)
{
    // A directory holding a file takes the first set-aside name; the file inside must survive.
    const auto kept = setAsideFile().getChildFile ("kept.txt");
    ASSERT_TRUE (kept.getParentDirectory().createDirectory());
    ASSERT_TRUE (kept.replaceWithText ("mine"));
    writeSettings (fixture ("instruction-between-values.settings"));

    EXPECT_EQ (openAndStoreDefault ("75").guiScalePreset, MenuBar::GuiScalePreset::percent100);

    // The unusable file moves to the second name instead.
    EXPECT_EQ (contentsOf (setAsideFile (2)), fixture ("instruction-between-values.settings"));
    EXPECT_EQ (kept.loadFileAsString(), "mine");
    EXPECT_EQ (storedValues(), juce::StringArray ("defaultGuiScalePreset=75"));
}

// A file that cannot be read, or set aside, is neither read nor written over: the savers do nothing.
class SettingsFileKeptInPlace : public PreferencesFile
{
protected:
    // Both the menu bar's reading and a second preferences object see no settings. The switch save
    // is expected to change nothing, and each test then checks the file in place.
    static void expectDefaultsAndNoSettings()
    {
        EXPECT_EQ (openAndStoreDefault ("75").guiScalePreset, MenuBar::GuiScalePreset::percent100);

        Preferences preferences;
        EXPECT_EQ (preferences.getInitialisedUserSettings(), nullptr);
        preferences.saveGuiScaleAutoSaveEnabled (true);
    }
};

TEST_F (SettingsFileKeptInPlace, WhenEverySetAsideNameIsTaken)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());

    // All hundred numbered names are taken with distinct contents, so the file cannot be moved and
    // must stay where it is.
    for (int number = 1; number <= 100; ++number)
        ASSERT_TRUE (setAsideFile (number).replaceWithText (juce::String (number)));

    const auto bytes = fixture ("cut-entity-in-value.settings");
    writeSettings (bytes);

    expectDefaultsAndNoSettings();

    EXPECT_EQ (contentsOf (settingsFile()), bytes);

    for (int number = 1; number <= 100; ++number)
        EXPECT_EQ (setAsideFile (number).loadFileAsString(), juce::String (number));

    // Name 101 is not created.
    EXPECT_FALSE (setAsideFile (101).exists());
}

// A link that leads back to itself cannot be read even by root, who reads a file of mode 000.
TEST_F (SettingsFileKeptInPlace, WhenItCannotBeRead)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    // The link names itself, so resolving it loops and reading it fails.
    ASSERT_EQ (symlink ("Kestrel.settings", settingsFile().getFullPathName().toRawUTF8()), 0);

    expectDefaultsAndNoSettings();

    EXPECT_TRUE (settingsFile().isSymbolicLink());
    EXPECT_EQ (settingsFile().getNativeLinkedTarget(), "Kestrel.settings");
    // Nothing is moved aside: the link stays, still pointing at its own name.
    EXPECT_FALSE (setAsideFile().exists());
}
} // namespace
