#include "CaseNames.h"
#include "ScopedEnvironmentVariable.h"
#include "menubar/MenuBar.h"
#include "menubar/UserPreferences.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Preferences as an owner sets them up: the product record, the file options, then initialised.
struct Preferences : UserPreferences
{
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
        ASSERT_TRUE (
            configFolder().isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
            << "the test process works in a home of its own";
        makerFolder().deleteRecursively();
    }

    void TearDown() override { makerFolder().deleteRecursively(); }

    static juce::File configFolder()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    }

    static juce::File makerFolder() { return configFolder().getChildFile ("WrenfieldAudio"); }

    static juce::File settingsFile()
    {
        return makerFolder()
            .getChildFile ("Kestrel")
            .getChildFile ("version_1.0.0")
            .getChildFile ("Kestrel.settings");
    }

    static juce::File setAsideFile() { return settingsFile().getSiblingFile ("Kestrel.settings.unreadable"); }

    static void writeSettings (const void* data, size_t size)
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (data, size));
    }

    static void writeSettings (const std::string& text) { writeSettings (text.data(), text.size()); }

    static void writeStoredDefault (const juce::String& value)
    {
        writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE "
                       "name=\"defaultGuiScalePreset\" val=\""
                       + value.toStdString() + "\"/>\n</PROPERTIES>\n");
    }

    // The values in the file, in its order, as name=value.
    static juce::StringArray storedValues()
    {
        juce::StringArray values;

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
        MenuBar bar;
        bar.setAppInfo ({});
        EXPECT_EQ (bar.getSavedDefaultGuiScalePreset(), bar.getCurrentGuiScalePreset());
        return bar.getCurrentGuiScalePreset();
    }
};

TEST_F (PreferencesFile, FirstSaveCreatesTheFoldersAndOneValue)
{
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
    const auto elsewhere = juce::File::createTempFile ("config");
    ASSERT_FALSE (elsewhere.isAChildOf (home)) << "a folder outside the test's home";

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
        config.deleteRecursively();
    }
}

TEST_F (PreferencesFile, SavingTheStoredValueAgainWritesNothing)
{
    {
        Preferences preferences;
        preferences.saveDefaultGuiScalePreset ("75");
    }

    const juce::Time longAgo (2001, 0, 1, 12, 0);
    ASSERT_TRUE (settingsFile().setLastModificationTime (longAgo));
    juce::MemoryBlock before;
    ASSERT_TRUE (settingsFile().loadFileAsData (before));

    {
        // A new editor's preferences: the file is read, the same text set and nothing written, not even
        // when the object goes.
        Preferences preferences;
        preferences.saveDefaultGuiScalePreset ("75");
        preferences.saveDefaultGuiScalePreset (" 75 ");
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (settingsFile().loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (settingsFile().getLastModificationTime(), longAgo);

    Preferences preferences;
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
    preferences.initialiseAppProperties();
    preferences.saveDefaultGuiScalePreset ("150");
    preferences.saveGuiScaleAutoSaveEnabled (true);
    EXPECT_EQ (preferences.getInitialisedUserSettings(), nullptr);

    juce::MemoryBlock after;
    ASSERT_TRUE (settingsFile().loadFileAsData (after));
    EXPECT_EQ (after, before);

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
    writeStoredDefault (GetParam().stored);

    EXPECT_EQ (openingGuiScalePreset(), GetParam().preset);
}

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

    writeSettings ("<PROPERTIES><VALUE name=\"graphicsMode\" val=\"high\"/></PROPERTIES>");
    EXPECT_EQ (openingGuiScalePreset(), MenuBar::GuiScalePreset::percent100);
}

// The bytes of a literal, zero bytes inside included.
template <size_t size>
std::string bytes (const char (&literal)[size])
{
    return std::string (literal, size - 1);
}

struct DamagedFileCase
{
    const char* name;
    std::string bytes;
    bool setAside;
};

class DamagedPreferencesFile : public PreferencesFile, public ::testing::WithParamInterface<DamagedFileCase>
{
};

TEST_P (DamagedPreferencesFile, GivesTheDefaultsAndTheNextSaveWritesAGoodFile)
{
    const auto& c = GetParam();
    writeSettings (c.bytes);

    EXPECT_EQ (openingGuiScalePreset(), MenuBar::GuiScalePreset::percent100);

    Preferences preferences;
    EXPECT_FALSE (preferences.getInitialisedUserSettings()->getBoolValue ("guiScaleAutoSaveEnabled", false));
    preferences.saveDefaultGuiScalePreset ("75");
    EXPECT_EQ (storedValues(), juce::StringArray ("defaultGuiScalePreset=75"));

    // Text the framework's parser would choke on is kept aside as it was.
    EXPECT_EQ (setAsideFile().existsAsFile(), c.setAside);

    if (c.setAside)
    {
        juce::MemoryBlock kept;
        ASSERT_TRUE (setAsideFile().loadFileAsData (kept));
        EXPECT_EQ (kept, juce::MemoryBlock (c.bytes.data(), c.bytes.size()));
    }
}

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
                          false },
        DamagedFileCase { "otherDocument",
                          "<SETTINGS><VALUE name=\"guiScaleAutoSaveEnabled\" val=\"1\"/></SETTINGS>",
                          false },
        DamagedFileCase { "empty", "", false }),
    caseName);

TEST_F (PreferencesFile, FrameworkBinaryFileIsStillRead)
{
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        juce::PropertiesFile binary (settingsFile(), options);
        binary.setValue ("defaultGuiScalePreset", "75");
        ASSERT_TRUE (binary.save());
    }

    EXPECT_EQ (openingGuiScalePreset(), MenuBar::GuiScalePreset::percent75);
    EXPECT_FALSE (setAsideFile().exists());
}

TEST_F (PreferencesFile, FolderWhereTheFileShouldBeGivesDefaultsAndKeepsValuesInMemory)
{
    ASSERT_TRUE (settingsFile().createDirectory());

    EXPECT_EQ (openingGuiScalePreset(), MenuBar::GuiScalePreset::percent100);

    Preferences preferences;
    preferences.saveDefaultGuiScalePreset ("125");
    preferences.saveGuiScaleAutoSaveEnabled (true);

    EXPECT_TRUE (settingsFile().isDirectory());
    EXPECT_EQ (preferences.getInitialisedUserSettings()->getValue ("defaultGuiScalePreset"), "125");
    EXPECT_TRUE (preferences.getInitialisedUserSettings()->getBoolValue ("guiScaleAutoSaveEnabled", false));
}
} // namespace
