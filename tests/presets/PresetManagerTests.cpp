/*
 * Tests the preset manager, which keeps user presets as XML files in one folder under the user's
 * config folder, and the processor's preset lookups built on it. A preset name is reduced to a
 * file name: it is trimmed, characters the rule disallows are dropped, "Preset" is used if nothing
 * is left, and ".xml" is added. The listing reads back only regular files and links to them whose
 * names are text, sorted ignoring case. A lookup accepts a listed name, one equal to it but for
 * letter case, or one whose reduced file is listed. A failed save keeps the older file, and a
 * rename refuses to replace an existing file, so two instances renaming at once keep both presets.
 */
#include "PresetTestSupport.h"
#include "ScopedEnvironmentVariable.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using PresetManagerTest = PresetFolderTest;

TEST_F (PresetManagerTest, PresetsLiveInTheVersionedFolderOfTheUsersConfigFolder)
{
    const auto config = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Both guards stop the test before anything is written unless the config folder is a scratch
    // path under /tmp and not the home's .config.
    ASSERT_TRUE (config.getFullPathName().startsWith ("/tmp/")) << "tests must never reach the real home";
    ASSERT_NE (config, home.getChildFile (".config")) << "the test main keeps the two apart";

    // The base folder is a fixed versioned path inside the config folder, and presets sit one
    // level below it in Presets.
    EXPECT_EQ (processor.presetManager.getBaseDirectory(),
               config.getChildFile ("WrenfieldAudio/Kestrel/version_1.0.0"));
    EXPECT_EQ (presetFolder(), config.getChildFile ("WrenfieldAudio/Kestrel/version_1.0.0/Presets"));
}

TEST (ConfigFolder, IsXdgConfigHomeWhenThatIsAnAbsolutePathElseDotConfigInTheHome)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    ASSERT_TRUE (home.getFullPathName().startsWith ("/tmp/"));

    struct Case
    {
        const char* value; // null: unset
        juce::File expected;
    };

    // Only an absolute path counts, with a trailing slash dropped. Unset, empty, relative and "~"
    // values all fall back to .config in the home, since the tilde is not expanded.
    for (const auto& c :
         { Case { "/tmp/kestrel-elsewhere/config", juce::File ("/tmp/kestrel-elsewhere/config") },
           Case { "/tmp/kestrel-elsewhere/config/", juce::File ("/tmp/kestrel-elsewhere/config") },
           Case { nullptr, home.getChildFile (".config") },
           Case { "", home.getChildFile (".config") },
           Case { "relative/config", home.getChildFile (".config") },
           Case { "~/config", home.getChildFile (".config") } })
    {
        SCOPED_TRACE (c.value != nullptr ? "\"" + std::string (c.value) + "\"" : std::string ("unset"));
        const ScopedEnvironmentVariable variable ("XDG_CONFIG_HOME", c.value);

        EXPECT_EQ (getApplicationSupportDirectory(), c.expected);
        // The preset folder follows the same choice, with the versioned path below it.
        EXPECT_EQ (PresetManager (AppInfo()).getPresetDirectory(),
                   c.expected.getChildFile ("WrenfieldAudio/Kestrel/version_1.0.0/Presets"));
    }
}

TEST_F (PresetManagerTest, NamesBecomeSafeFileNames)
{
    // Names are trimmed; slashes, colons, dots, punctuation and non-ASCII characters are dropped,
    // while letters, digits, spaces, underscores and dashes stay. Dropping happens after trimming,
    // so "a !" keeps its inner space as "a .xml". "../../etc/passwd" loses its dots and slashes
    // and cannot leave the folder, and anything that reduces to nothing becomes Preset.xml.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "  My Preset  ", "My Preset.xml" },
        { "Rock/Metal: 2", "RockMetal 2.xml" },
        { "a !", "a .xml" },
        { "", "Preset.xml" },
        { "   ", "Preset.xml" },
        { "???", "Preset.xml" },
        { "../../etc/passwd", "etcpasswd.xml" },
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Lead")), "Caf Lead.xml" },
        { "under_score-dash", "under_score-dash.xml" },
    };

    for (const auto& [name, fileName] : cases)
    {
        const auto file = processor.presetManager.getPresetFile (name);
        EXPECT_EQ (file.getFileName(), fileName) << "name \"" << name << "\"";
        // Whatever slashes or dots the name held, the file sits directly in the preset folder.
        EXPECT_EQ (file.getParentDirectory(), presetFolder());
    }
}

TEST_F (PresetManagerTest, SaveWritesTheTreeAsAnXmlDocumentAndCreatesTheFolder)
{
    ASSERT_FALSE (presetFolder().exists());

    ASSERT_TRUE (processor.presetManager.savePreset ("Lead", processor.parameterState.copyState()));

    const auto text = presetFolder().getChildFile ("Lead.xml").loadFileAsString();
    // The header and CRLF line ends are those of the framework's XML writer; tight appears with
    // the fresh processor's 3.0.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS>\r\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"tight\" value=\"3.0\"/>"));
    EXPECT_TRUE (text.endsWith ("</PARAMETERS>\r\n"));
    // Counting with hidden files both excluded and included catches a hidden temporary file left
    // behind.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (
                   juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               1);
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file is left behind";
}

TEST_F (PresetManagerTest, NamesThatReduceToTheSameFileShareIt)
{
    auto state = processor.parameterState.copyState();
    // "A/B" and "AB" both reduce to AB.xml, so the second save overwrites the first and one entry
    // holding -7.0 is left.
    ASSERT_TRUE (processor.presetManager.savePreset ("A/B", state));
    state.getChildWithProperty ("id", "tight").setProperty ("value", -7.0, nullptr);
    ASSERT_TRUE (processor.presetManager.savePreset ("AB", state));

    EXPECT_EQ (processor.presetManager.getUserPresetNames(), juce::StringArray ("AB"));
    EXPECT_TRUE (presetFolder().getChildFile ("AB.xml").loadFileAsString().contains ("value=\"-7.0\""));
}

TEST_F (PresetManagerTest, InvalidTreeIsNotSaved)
{
    // An invalid tree is refused before any file is made.
    EXPECT_FALSE (processor.presetManager.savePreset ("Lead", {}));
    EXPECT_FALSE (presetFolder().getChildFile ("Lead.xml").exists());
}

TEST_F (PresetManagerTest, SaveFailsWhenTheFolderCannotBeMade)
{
    // A plain file where the preset folder has to go: nothing can be created under it, even by root.
    const auto blocker = presetFolder();
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    // With a plain file where the folder belongs, creating the folder fails whatever the
    // permissions.
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    EXPECT_FALSE (processor.presetManager.savePreset ("Lead", processor.parameterState.copyState()));
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    // The blocker is not a folder, so nothing is listed.
    EXPECT_TRUE (processor.presetManager.getUserPresetNames().isEmpty());
}

TEST_F (PresetManagerTest, SaveThatFailsPartWayLeavesTheOlderPresetAsItWas)
{
    ASSERT_TRUE (processor.presetManager.savePreset ("Lead", processor.parameterState.copyState()));
    const auto file = presetFolder().getChildFile ("Lead.xml");
    const auto original = file.loadFileAsString();
    // The file is over 200 bytes, so the 100-byte limit below cuts the new write short.
    ASSERT_GT (original.length(), 200);

    // A full disk, made with a file size limit (root ignores permissions, not this limit): the write
    // stops after 100 bytes.
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; ignoring it makes
    // the write fail with an error instead.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    auto changed = processor.parameterState.copyState();
    changed.getChildWithProperty ("id", "tight").setProperty ("value", -7.0, nullptr);
    const bool saved = processor.presetManager.savePreset ("Lead", changed);

    // Limit and handler are put back before the checks, so a failed check does not leave them in
    // force for later tests.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    // The old file is intact, so the new bytes were written elsewhere first; the single entry
    // shows that partial file was removed.
    EXPECT_EQ (file.loadFileAsString(), original);
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "the unfinished file is removed";
}

TEST_F (PresetManagerTest, ListingIsSortedIgnoringCaseAndHoldsOnlyXmlFilesOfTheFolder)
{
    EXPECT_TRUE (processor.presetManager.getUserPresetNames().isEmpty()) << "no folder yet";

    ASSERT_TRUE (presetFolder().createDirectory());
    EXPECT_TRUE (processor.presetManager.getUserPresetNames().isEmpty()) << "empty folder";

    // Only the three .xml files directly in the folder may count: notes.txt has another extension,
    // Sub.xml is a folder, and deep.xml is a level down. Sorting ignores case, so A comes before
    // b.
    for (const auto* name : { "b.xml", "A.xml", "c.xml", "notes.txt", "Sub.xml/inner.xml", "Sub/deep.xml" })
    {
        ASSERT_TRUE (presetFolder().getChildFile (name).create());
        ASSERT_TRUE (presetFolder().getChildFile (name).appendText ("x"));
    }

    EXPECT_EQ (processor.presetManager.getUserPresetNames(), juce::StringArray ("A", "b", "c"));
}

TEST_F (PresetManagerTest, RenameMovesTheFileUnlessTheNewNameIsTakenOrEmpty)
{
    const auto state = processor.parameterState.copyState();
    ASSERT_TRUE (processor.presetManager.savePreset ("One", state));
    ASSERT_TRUE (processor.presetManager.savePreset ("Two", state));
    const auto oneText = presetFolder().getChildFile ("One.xml").loadFileAsString();

    struct Case
    {
        const char* oldName;
        const char* newName;
    };

    // Each must be refused and change nothing: the target is taken, the new name is blank after
    // trimming or empty, the source is missing, or the name is unchanged.
    for (const auto& c : { Case { "One", "Two" },
                           Case { "One", "   " },
                           Case { "One", "" },
                           Case { "Missing", "Three" },
                           Case { "One", "One" } })
    {
        EXPECT_FALSE (processor.presetManager.renamePreset (c.oldName, c.newName))
            << c.oldName << " -> \"" << c.newName << "\"";
        EXPECT_EQ (processor.presetManager.getUserPresetNames(), juce::StringArray ("One", "Two"));
    }

    // The new name is trimmed, and the file moves with its bytes unchanged.
    EXPECT_TRUE (processor.presetManager.renamePreset ("One", "  Three "));
    EXPECT_EQ (processor.presetManager.getUserPresetNames(), juce::StringArray ("Three", "Two"));
    EXPECT_EQ (presetFolder().getChildFile ("Three.xml").loadFileAsString(), oneText);
}

TEST_F (PresetManagerTest, ListedNamesAreTheirOwnFilesAndOtherNamesFollowTheNamingRule)
{
    const juce::String uber (juce::CharPointer_UTF8 ("\xc3\x9c"
                                                     "ber"));

    // Files made by hand or on another machine, each beside the file its name maps to.
    ASSERT_TRUE (presetFolder().createDirectory());

    for (const auto& name : { juce::String ("Rock+Metal"),
                              juce::String ("RockMetal"),
                              uber,
                              juce::String ("ber"),
                              juce::String ("???"),
                              juce::String ("Preset"),
                              juce::String ("AB") })
        ASSERT_TRUE (presetFolder().getChildFile (name + ".xml").replaceWithText (name));

    struct Case
    {
        juce::String name, fileName;
        std::optional<juce::String> existingName;
    };

    // Fields: the name asked for, the file it resolves to, and the listed name it meets or
    // nullopt. A listed name keeps its own file, so "Rock+Metal" stays Rock+Metal.xml, while "
    // Rock+Metal" is not listed, reduces to RockMetal and meets that preset.
    const std::vector<Case> cases {
        { "Rock+Metal", "Rock+Metal.xml", "Rock+Metal" },
        { "RockMetal", "RockMetal.xml", "RockMetal" },
        { uber, uber + ".xml", uber },
        { "ber", "ber.xml", "ber" },
        { "???", "???.xml", "???" },
        { "Preset", "Preset.xml", "Preset" },
        // Not listed: the naming rule's file, which may hold a listed preset.
        { "A/B", "AB.xml", "AB" },
        { " Rock+Metal", "RockMetal.xml", "RockMetal" },
        { "Rock Metal!", "Rock Metal.xml", std::nullopt },
        { "Metal/Rock", "MetalRock.xml", std::nullopt },
    };

    // The processor's lookup through its PresettableProcessor interface must agree with the
    // manager's in every case.
    const auto& presets = static_cast<const PresettableProcessor&> (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("name \"" + c.name + "\"");
        EXPECT_EQ (processor.presetManager.getPresetFile (c.name), presetFolder().getChildFile (c.fileName));
        EXPECT_EQ (processor.presetManager.findExistingPresetName (c.name), c.existingName);
        EXPECT_EQ (presets.findExistingUserPresetName (c.name), c.existingName);
    }
}

TEST_F (PresetManagerTest, NamesThatDifferOnlyInLetterCaseMeetTheListedPreset)
{
    ASSERT_TRUE (presetFolder().createDirectory());

    for (const auto* file : { "MyPreset.xml", "AB.xml", "Lead.xml" })
        ASSERT_TRUE (presetFolder().getChildFile (file).replaceWithText ("<PARAMETERS/>"));

    // Matching ignores letter case and surrounding spaces after the naming rule is applied, so
    // "a/b" reaches AB. "Lead 2" and "My Preset" reduce to files that are not listed and meet
    // nothing.
    const std::vector<std::pair<juce::String, std::optional<juce::String>>> cases {
        { "Lead", "Lead" },
        { "MYPRESET", "MyPreset" },
        { " mypreset ", "MyPreset" },
        // The file "ab.xml" would be a name of its own only where the file system tells case apart.
        { "a/b", "AB" },
        { "ab", "AB" },
        { "Lead 2", std::nullopt },
        { "My Preset", std::nullopt },
    };

    const auto& presets = static_cast<const PresettableProcessor&> (processor);

    for (const auto& [name, existing] : cases)
    {
        SCOPED_TRACE ("name \"" + name + "\"");
        EXPECT_EQ (processor.presetManager.findExistingPresetName (name), existing);
        EXPECT_EQ (presets.findExistingUserPresetName (name), existing);
    }
}

TEST_F (PresetManagerTest, SavingANameInAnotherLetterCaseReplacesOnlyThePresetItMeets)
{
    auto state = processor.parameterState.copyState();
    ASSERT_TRUE (processor.presetManager.savePreset ("MyPreset", state));
    ASSERT_TRUE (presetFolder().getChildFile ("MYPRESET.xml").replaceWithText ("<PARAMETERS/>"));
    ASSERT_TRUE (processor.presetManager.savePreset ("Other", state));
    // Bytes of every file before the save in another letter case, so the check can show that only
    // MYPRESET.xml is replaced.
    auto expected = folderContents (presetFolder());

    // The first of the names equal but for letter case, in the listing's order.
    ASSERT_EQ (processor.presetManager.findExistingPresetName ("myPreset"), "MYPRESET");
    state.getChildWithProperty ("id", "tight").setProperty ("value", -7.0, nullptr);
    // The save replaces MYPRESET.xml, the preset the name meets, and writes the new bytes under
    // the name as typed; MyPreset.xml and Other.xml keep theirs.
    ASSERT_TRUE (processor.presetManager.savePreset ("myPreset", state));

    EXPECT_EQ (processor.presetManager.getUserPresetNames(),
               juce::StringArray ("MyPreset", "myPreset", "Other"));
    EXPECT_TRUE (presetFolder().getChildFile ("myPreset.xml").loadFileAsString().contains ("value=\"-7.0\""));
    expected.erase ("MYPRESET.xml");
    expected["myPreset.xml"] = presetFolder().getChildFile ("myPreset.xml").loadFileAsString().toStdString();
    EXPECT_EQ (folderContents (presetFolder()), expected) << "the other presets keep their bytes";
}

TEST_F (PresetManagerTest, NamesWhoseFileFitsTheFileSystemAreSavedOverwrittenAndRenamed)
{
    // 251 bytes and ".xml": the longest file name the file system takes.
    const auto longest = juce::String::repeatedString ("L", 251);
    // A second name of the longest length, so renaming from one long name to another is checked,
    // then to a short name and back.
    const auto alsoLong = juce::String::repeatedString ("M", 251);
    auto state = processor.parameterState.copyState();

    ASSERT_TRUE (processor.presetManager.savePreset (longest, state));
    state.getChildWithProperty ("id", "tight").setProperty ("value", -7.0, nullptr);
    ASSERT_TRUE (processor.presetManager.savePreset (longest, state)) << "overwritten";
    ASSERT_TRUE (processor.presetManager.renamePreset (longest, alsoLong));
    ASSERT_TRUE (processor.presetManager.renamePreset (alsoLong, "Short"));
    ASSERT_TRUE (processor.presetManager.renamePreset ("Short", longest));

    EXPECT_EQ (processor.presetManager.getUserPresetNames(), juce::StringArray (longest));
    EXPECT_TRUE (
        presetFolder().getChildFile (longest + ".xml").loadFileAsString().contains ("value=\"-7.0\""));
    // Only one file remains: the overwrite and three renames left no stray or temporary file, even
    // at the length limit.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file is left behind";
}

TEST_F (PresetManagerTest, TwoInstancesRenamingToOneNameNeverLoseAPreset)
{
    // Two instances of the plug-in (in two hosts) rename their presets to the same new name at once: one
    // rename wins, the other is refused, and both presets are still there.
    PresetManager first (processor.presetManager.appInfo), second (processor.presetManager.appInfo);
    ASSERT_TRUE (presetFolder().createDirectory());
    const auto a = presetFolder().getChildFile ("A.xml"), b = presetFolder().getChildFile ("B.xml");
    const auto c = presetFolder().getChildFile ("C.xml");

    // A hundred rounds give the two renames many chances to overlap; the loop stops once a failure
    // has been recorded.
    for (int round = 0; round < 100 && ! HasFailure(); ++round)
    {
        ASSERT_TRUE (a.replaceWithText ("A") && b.replaceWithText ("B"));
        std::atomic<int> ready { 0 };
        bool renamedA = false, renamedB = false;

        const auto rename = [&] (PresetManager& manager, const char* from, bool& result)
        {
            // Each thread waits until both have arrived, so the two renames start as close
            // together as possible.
            ++ready;

            while (ready.load() < 2)
                std::this_thread::yield();

            result = manager.renamePreset (from, "C");
        };

        std::thread one (rename, std::ref (first), "A", std::ref (renamedA));
        std::thread other (rename, std::ref (second), "B", std::ref (renamedB));
        one.join();
        other.join();

        // Exactly one rename succeeds, C holds the winner's text, and the loser's file still holds
        // its own.
        EXPECT_NE (renamedA, renamedB) << "round " << round;
        EXPECT_EQ (c.loadFileAsString(), renamedA ? "A" : "B") << "round " << round;
        EXPECT_EQ ((renamedA ? b : a).loadFileAsString(), renamedA ? "B" : "A") << "round " << round;
        c.deleteFile();
    }
}

// Entries made with the C library, as another program or machine leaves them: names are bytes, and not
// every entry is a file.
class PresetFolderEntries : public PresetManagerTest
{
protected:
    // The folder is made up front, because every test writes entries straight into it with C
    // library calls.
    void SetUp() override
    {
        PresetManagerTest::SetUp();
        ASSERT_TRUE (presetFolder().createDirectory());
    }

    // By name bytes: the framework's own removal walks the folder with the iterator that breaks on them.
    void TearDown() override
    {
        const auto folder = presetFolder().getFullPathName().toStdString();

        if (auto* directory = opendir (folder.c_str()))
        {
            // unlink removes files and links without following them; when it fails the entry is
            // taken as a folder and removed with rmdir.
            while (const auto* entry = readdir (directory))
                if (std::string (entry->d_name) != "." && std::string (entry->d_name) != ".."
                    && unlink (pathOf (entry->d_name).c_str()) != 0)
                    rmdir (pathOf (entry->d_name).c_str());

            closedir (directory);
        }

        PresetManagerTest::TearDown();
    }

    std::string pathOf (const std::string& name) const
    {
        return presetFolder().getFullPathName().toStdString() + "/" + name;
    }

    void writeFile (const std::string& name, const std::string& text = "<PARAMETERS/>")
    {
        // O_EXCL makes creation fail if the name already exists, so each test sees only the
        // entries it made.
        const auto fd = open (pathOf (name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE (fd, 0) << name;
        ASSERT_EQ (write (fd, text.data(), text.size()), (ssize_t) text.size());
        close (fd);
    }

    void makeLink (const std::string& target, const std::string& name)
    {
        // symlink does not check its target, so a link can point at a device, at itself, at a
        // missing name or at another preset.
        ASSERT_EQ (symlink (target.c_str(), pathOf (name).c_str()), 0) << name;
    }
};

TEST_F (PresetFolderEntries, ListingHoldsOnlyRegularFilesWhoseNamesAreText)
{
    writeFile ("Lead.xml");
    // No name before the extension: a file the plug-in never makes, and nothing to show in the menu.
    writeFile (".xml");
    writeFile ("Caf\xc3\xa9.xml");
    // Not UTF-8: 0x80 (the euro sign in Windows-1252) before more bytes, and a Latin-1 e acute.
    writeFile ("A\x80" + std::string (100, 'b') + ".xml");
    writeFile ("Caf\xe9.xml");
    // A named pipe ends in .xml too; opening it for reading would wait for a writer, so the
    // listing has to skip it by its type.
    ASSERT_EQ (mkfifo (pathOf ("Pipe.xml").c_str(), 0600), 0);
    makeLink ("/dev/zero", "Zero.xml");
    makeLink ("/dev/null", "Null.xml");
    // Loop.xml points at itself and Gone.xml at a missing file, so neither resolves to a file.
    makeLink (pathOf ("Loop.xml"), "Loop.xml");
    makeLink (pathOf ("Nothing"), "Gone.xml");
    makeLink (pathOf ("Lead.xml"), "Linked.xml");
    ASSERT_EQ (mkdir (pathOf ("Sub.xml").c_str(), 0700), 0);

    // Only the UTF-8 name, Lead and Linked are listed, Linked being a link to a regular file;
    // sorting ignoring case puts "Caf" first.
    EXPECT_EQ (processor.presetManager.getUserPresetNames(),
               juce::StringArray (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")), "Lead", "Linked"));

    // Nor is a path to a listed preset, nor to a file inside a folder.
    for (const auto* name :
         { "Pipe", "Zero", "Null", "Loop", "Gone", "Sub", "", "../Presets/Lead", "Sub.xml/Lead" })
    {
        // Each rejected name gives an empty File and no match, including the empty name, a path
        // that leaves the folder and comes back, and a path into a folder.
        EXPECT_EQ (processor.presetManager.getListedPresetFile (name), juce::File()) << name;
        EXPECT_EQ (processor.presetManager.findExistingPresetName (name), std::nullopt) << name;
    }

    // The listed file for Linked is the link's own path, not the file it points to.
    EXPECT_EQ (processor.presetManager.getListedPresetFile ("Linked"),
               presetFolder().getChildFile ("Linked.xml"));
}

TEST_F (PresetFolderEntries, DeletingALinkRemovesOnlyTheLinkWhateverItsTargetIsNamed)
{
    // The target's name is not text, and so is not listed itself.
    const auto target = "A\x80" + std::string (100, 'b') + ".xml";
    writeFile (target);
    makeLink (pathOf (target), "Linked.xml");
    // Only Linked is listed, because its target's name is not valid UTF-8.
    ASSERT_EQ (processor.getUserPresetNames(), juce::StringArray ("Linked"));

    // Deleting goes by the link's own path, so only the link is removed.
    EXPECT_TRUE (processor.deleteUserPreset ("Linked"));
    EXPECT_TRUE (processor.getUserPresetNames().isEmpty());
    struct stat info
    {
    };
    // stat on the target's own path shows the file is still there.
    EXPECT_EQ (stat (pathOf (target).c_str(), &info), 0) << "the file it pointed to stays";
}
