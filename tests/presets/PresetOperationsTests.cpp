/*
 * Tests how the processor's user preset operations (load, save, delete, rename and replacing
 * rename) treat the preset folder and the current preset information. Each test writes files
 * straight into the fixture's preset folder, calls the processor, and compares folder contents and
 * processor snapshots taken before and after. Several tests put a file whose name the naming rule
 * would not produce beside the file that name maps to, and check that each operation touches only
 * the file the listing named. Others feed broken, partial or special files to loadUserPreset and
 * check that it fails without changing state, blocking, or leaving processing suspended.
 */
#include "CaseNames.h"
#include "PresetTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using UserPresets = PresetFolderTest;

namespace
{
// Creates the parent folder first, because the preset folder may not exist yet. A fatal assertion
// in this void helper returns only from the helper, so the calling test carries on after a failure
// here.
void writePresetFile (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (text));
}

// Tests later compare whole file contents with this same string, so a file that still equals it
// was never rewritten.
juce::String presetWithTight (float value)
{
    return "<PARAMETERS><PARAM id=\"tight\" value=\"" + juce::String (value) + "\"/></PARAMETERS>";
}

// A preset whose file name holds characters the naming rule drops, beside the file its name maps to.
struct LookAlikes
{
    juce::String listed, mapped;
};

const std::vector<LookAlikes>& lookAlikes()
{
    // The vector is built once, on the first call, and returned by reference, so every loop reads
    // the same pairs without copying them.
    static const std::vector<LookAlikes> pairs {
        { "Rock+Metal", "RockMetal" },
        { juce::String (juce::CharPointer_UTF8 ("\xc3\x9c"
                                                "ber")),
          "ber" },
        { "???", "Preset" },
    };

    return pairs;
}
} // namespace

class ListedUserPresets : public PresetFolderTest
{
protected:
    // Names the file exactly name.xml and bypasses the naming rule, so tests can write and check a
    // listed file whose name the rule would change.
    juce::File fileOf (const juce::String& name) const { return presetFolder().getChildFile (name + ".xml"); }

    // The listed preset holds Tight at -1, the one its name maps to Tight at 1.
    void writeBoth (const LookAlikes& pair)
    {
        // Each loop iteration starts from an empty folder; otherwise files such as "Moved.xml"
        // left by an earlier pair would still be there.
        presetFolder().deleteRecursively();
        writePresetFile (fileOf (pair.listed), presetWithTight (-1.0f));
        writePresetFile (fileOf (pair.mapped), presetWithTight (1.0f));
    }
};

// Loading must read the listed file's -1, not the mapped file's 1, and saving under the listed
// name must write back into that same file.
TEST_F (ListedUserPresets, LoadAndSaveUseExactlyTheListedFile)
{
    for (const auto& pair : lookAlikes())
    {
        SCOPED_TRACE (pair.listed);
        writeBoth (pair);

        ASSERT_TRUE (processor.loadUserPreset (pair.listed));
        EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -1.0f);
        EXPECT_EQ (processor.getCurrentPresetName(), pair.listed);

        setPlainValue (processor, "tight", -5.0f);
        ASSERT_TRUE (processor.saveUserPreset (pair.listed));

        // A substring check, because the saved file holds every parameter and not just Tight.
        EXPECT_TRUE (fileOf (pair.listed).loadFileAsString().contains ("value=\"-5.0\""));
        EXPECT_EQ (fileOf (pair.mapped).loadFileAsString(), presetWithTight (1.0f));
        // A count of 2 shows that the save did not add a third file under the mapped name.
        EXPECT_EQ (processor.getUserPresetNames().size(), 2);
    }
}

TEST_F (ListedUserPresets, DeleteRemovesExactlyTheListedFile)
{
    for (const auto& pair : lookAlikes())
    {
        SCOPED_TRACE (pair.listed);
        writeBoth (pair);
        ASSERT_TRUE (processor.loadUserPreset (pair.listed));

        // Deleting by the mapped name removes only the mapped file, and the current listed preset
        // survives because its own file is still there.
        ASSERT_TRUE (processor.deleteUserPreset (pair.mapped));
        EXPECT_FALSE (fileOf (pair.mapped).exists());
        EXPECT_TRUE (fileOf (pair.listed).existsAsFile());
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), pair.listed) << "its file is still there";

        // Once its file is gone, the deleted name maps to the current preset's file: that file is not
        // the one deleted.
        writePresetFile (fileOf (pair.mapped), presetWithTight (1.0f));
        ASSERT_TRUE (processor.loadUserPreset (pair.mapped));
        ASSERT_TRUE (processor.deleteUserPreset (pair.listed));
        EXPECT_FALSE (fileOf (pair.listed).exists());
        EXPECT_EQ (fileOf (pair.mapped).loadFileAsString(), presetWithTight (1.0f));
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), pair.mapped);

        // With both files gone, the current preset falls back to "Presets", the display name used
        // when no preset is current.
        ASSERT_TRUE (processor.deleteUserPreset (pair.mapped));
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    }
}

TEST_F (ListedUserPresets, RenameMovesExactlyTheListedFileAndNeverOntoTheMappedOne)
{
    for (const auto& pair : lookAlikes())
    {
        SCOPED_TRACE (pair.listed);
        writeBoth (pair);
        ASSERT_TRUE (processor.loadUserPreset (pair.listed));

        // The rename moves the listed file's own contents (-1) to "Moved.xml", and the current
        // preset follows it.
        ASSERT_TRUE (processor.renameUserPreset (pair.listed, "Moved"));
        EXPECT_FALSE (fileOf (pair.listed).exists());
        EXPECT_EQ (fileOf ("Moved").loadFileAsString(), presetWithTight (-1.0f));
        EXPECT_EQ (fileOf (pair.mapped).loadFileAsString(), presetWithTight (1.0f));
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Moved");

        // No longer listed, the old name maps to the other preset's file, which the rename must not replace.
        EXPECT_FALSE (processor.renameUserPreset ("Moved", pair.listed));
        // The refused rename left both files byte for byte as they were.
        EXPECT_EQ (fileOf (pair.mapped).loadFileAsString(), presetWithTight (1.0f));
        EXPECT_EQ (fileOf ("Moved").loadFileAsString(), presetWithTight (-1.0f));

        // Renaming the listed preset leaves a current preset stored in the file its name maps to.
        writePresetFile (fileOf (pair.listed), presetWithTight (-1.0f));
        // Makes the mapped preset current, so the next rename of the listed one must leave the
        // current preset alone.
        ASSERT_TRUE (processor.loadUserPreset (pair.mapped));
        ASSERT_TRUE (processor.renameUserPreset (pair.listed, "Again"));
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), pair.mapped);
    }
}

TEST_F (ListedUserPresets, OperationsOnAPresetWhoseFileHasGoneFailAndTouchNothing)
{
    // Pairs a label for the trace with the call, so one loop can run every operation against the
    // same setup.
    struct Operation
    {
        const char* name;
        std::function<bool (KestrelAudioProcessor&, const juce::String&)> act;
    };

    const std::vector<Operation> operations {
        { "load",
          [] (KestrelAudioProcessor& p, const juce::String& name) { return p.loadUserPreset (name); } },
        { "delete",
          [] (KestrelAudioProcessor& p, const juce::String& name) { return p.deleteUserPreset (name); } },
        { "rename",
          [] (KestrelAudioProcessor& p, const juce::String& name)
          { return p.renameUserPreset (name, "Moved"); } },
    };

    for (const auto& pair : lookAlikes())
    {
        for (const auto& operation : operations)
        {
            SCOPED_TRACE (pair.listed + " " + operation.name);
            writeBoth (pair);
            // Confirms the name really was listed before its file disappears, as it would have
            // been in an open menu.
            ASSERT_TRUE (processor.getUserPresetNames().contains (pair.listed));

            // Removed by another instance or a sync tool while the menu or a dialog is open.
            ASSERT_TRUE (fileOf (pair.listed).deleteFile());
            // Both records are taken after the removal, so a failing operation must leave exactly
            // this folder and this state.
            const auto files = folderContents (presetFolder());
            const auto before = takeSnapshot (processor);

            // The mapped file still exists, yet each operation must fail instead of acting on it
            // in place of the vanished listed file.
            EXPECT_FALSE (operation.act (processor, pair.listed));
            EXPECT_EQ (folderContents (presetFolder()), files);
            EXPECT_EQ (takeSnapshot (processor), before);
        }
    }
}

TEST_F (UserPresets, AFileNamedOnlyXmlIsNeverListedReadReplacedOrRemoved)
{
    // No name before the extension: the naming rule never makes it, but a copy from elsewhere can.
    const auto nameless = presetFolder().getChildFile (".xml");
    writePresetFile (nameless, presetWithTight (-1.0f));
    writePresetFile (presetFolder().getChildFile ("Keep.xml"), presetWithTight (1.0f));

    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Keep"));
    // An empty name resolves to no listed preset, and the listed-file lookup returns a default
    // File, so nothing can reach ".xml".
    EXPECT_EQ (processor.findExistingUserPresetName (""), std::nullopt);
    EXPECT_EQ (processor.presetManager.getListedPresetFile (""), juce::File());

    const auto before = takeSnapshot (processor);
    EXPECT_FALSE (processor.loadUserPreset (""));
    EXPECT_FALSE (processor.deleteUserPreset (""));
    EXPECT_FALSE (processor.renameUserPreset ("", "Moved"));
    // The replacing rename also refuses an empty source, even when its target is a real preset.
    EXPECT_FALSE (processor.renameUserPresetReplacing ("", "Keep", "Keep"));
    EXPECT_EQ (takeSnapshot (processor), before);

    // These saves and renames go through the naming rule and must never land on ".xml": "   " is
    // stored as "Preset".
    ASSERT_TRUE (processor.saveUserPreset ("Brand New"));
    ASSERT_TRUE (processor.saveUserPreset ("   ")) << "a name of nothing is stored as \"Preset\"";
    ASSERT_TRUE (processor.saveUserPreset ("Keep"));
    ASSERT_TRUE (processor.renameUserPreset ("Brand New", "Moved"));
    ASSERT_TRUE (processor.renameUserPresetReplacing ("Moved", "Keep", "Keep"));

    EXPECT_EQ (nameless.loadFileAsString(), presetWithTight (-1.0f));
    // Trace: "Brand New" was renamed to "Moved", and then "Moved" replaced "Keep", so only "Keep"
    // and the blank save's "Preset" remain.
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Keep", "Preset"));
}

// Presets copied in under names the naming rule would not make, beside the files those names map to.
struct ReplacingRenameCase
{
    // Labels the case for the instantiation below.
    const char* name;
    std::vector<std::string> files; // besides "X.xml", the preset renamed
    std::string replaced; // the new name, exactly the listed name of the preset it replaces
};

class ReplacingRename : public PresetFolderTest, public ::testing::WithParamInterface<ReplacingRenameCase>
{
protected:
    // The folder must exist before the copied-in files are written into it.
    void SetUp() override
    {
        PresetFolderTest::SetUp();
        ASSERT_TRUE (presetFolder().createDirectory());

        // GTEST_SKIP in SetUp skips the test body, so a file system that folds the two
        // normalisation forms into one name skips these cases instead of failing them.
        if (! writeCopiedInFolder (presetFolder(), GetParam().files))
            GTEST_SKIP() << "the file system keeps only one of names that differ only in normalisation";
    }

    juce::File renamedFile() const { return presetFolder().getChildFile ("X.xml"); }
    // replaced holds UTF-8 bytes in a std::string, so it is decoded explicitly, which keeps
    // composed and decomposed forms distinct.
    juce::String replaced() const { return juce::String::fromUTF8 (GetParam().replaced.data()); }
};

TEST_P (ReplacingRename, MovesThePresetToTheReplacedPresetsOwnFileAndLeavesTheOthers)
{
    // The expected folder is the current one with X's contents moved under the replaced name's own
    // file. In the first case, "Lead!.xml" gets X's contents while "Lead.xml" keeps its own.
    auto expected = folderContents (presetFolder());
    expected[GetParam().replaced + ".xml"] = expected["X.xml"];
    expected.erase ("X.xml");

    // The third argument names the preset being replaced; here it matches the new name exactly.
    ASSERT_TRUE (processor.renameUserPresetReplacing ("X", replaced(), replaced()));

    EXPECT_EQ (folderContents (presetFolder()), expected);
    EXPECT_TRUE (processor.getUserPresetNames().contains (replaced()));
}

TEST_P (ReplacingRename, ThatFailsPutsTheReplacedPresetBackUnderItsOwnFile)
{
    // In capitals, the new name meets the preset in another letter case and is stored in the naming rule's
    // file; a folder stands there, so the rename fails once the replaced preset has moved aside.
    const auto newName = replaced().toUpperCase();
    // The capitalised name must resolve to the replaced preset, so the test really reaches the
    // replacing path.
    ASSERT_EQ (processor.findExistingUserPresetName (newName), replaced());
    // A folder at the naming rule's file for that name makes the final move fail.
    ASSERT_TRUE (processor.presetManager.getPresetFile (newName).createDirectory());
    // Taken after the folder is created, so the restored folder must include it as well.
    const auto expected = folderContents (presetFolder());

    EXPECT_FALSE (processor.renameUserPresetReplacing ("X", newName, replaced()));

    EXPECT_EQ (folderContents (presetFolder()), expected);
}

TEST_P (ReplacingRename, OfAPresetWhoseFileHasGoneTouchesNothing)
{
    // Removed by another instance while the prompt was open.
    ASSERT_TRUE (renamedFile().deleteFile());
    const auto expected = folderContents (presetFolder());

    // With X gone, the replaced preset must not be moved aside or removed.
    EXPECT_FALSE (processor.renameUserPresetReplacing ("X", replaced(), replaced()));

    EXPECT_EQ (folderContents (presetFolder()), expected);
}

TEST_P (ReplacingRename, RefusesWhenTheNewNameMeetsAnotherPresetThanTheOneNamed)
{
    const auto expected = folderContents (presetFolder());
    const auto before = takeSnapshot (processor);

    // Named in another spelling than the listing's, meeting none, and onto itself.
    EXPECT_FALSE (processor.renameUserPresetReplacing ("X", replaced(), replaced().toUpperCase()));
    EXPECT_FALSE (processor.renameUserPresetReplacing ("X", "Brand New", replaced()));
    // A preset replacing itself is refused as well.
    EXPECT_FALSE (processor.renameUserPresetReplacing (replaced(), replaced(), replaced()));

    EXPECT_EQ (folderContents (presetFolder()), expected);
    EXPECT_EQ (takeSnapshot (processor), before);
}

// The last two cases use the same pair of files and differ only in which normalisation form is the
// one replaced.
INSTANTIATE_TEST_SUITE_P (
    Folders,
    ReplacingRename,
    ::testing::Values (
        ReplacingRenameCase { "besideTheFileItsNameMapsTo", { "Lead!.xml", "Lead.xml" }, "Lead!" },
        ReplacingRenameCase { "alone", { "Lead!.xml" }, "Lead!" },
        ReplacingRenameCase { "composedBesideDecomposed",
                              { cafeComposed + ".xml", cafeDecomposed + ".xml" },
                              cafeComposed },
        ReplacingRenameCase { "decomposedBesideComposed",
                              { cafeComposed + ".xml", cafeDecomposed + ".xml" },
                              cafeDecomposed }),
    caseName);

TEST_F (UserPresets, OverwritingRenameTakesTheCurrentPresetAlongOrDropsTheReplacedOne)
{
    ASSERT_TRUE (processor.saveUserPreset ("A"));
    ASSERT_TRUE (processor.saveUserPreset ("B"));
    ASSERT_TRUE (processor.saveUserPreset ("C"));

    // Makes "A" the current preset before it is renamed onto "B".
    processor.setCurrentPresetInfo ("A", true, true);
    // The current preset follows "A" into "B" and stays a user preset.
    ASSERT_TRUE (processor.renameUserPresetReplacing ("A", "B", "B"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "B");
    EXPECT_TRUE (processor.isCurrentPresetUser());

    // Renaming "C" onto "B" throws away what the current preset "B" held, so the current preset
    // resets.
    ASSERT_TRUE (processor.renameUserPresetReplacing ("C", "B", "B"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets") << "what it held is gone";
    EXPECT_FALSE (processor.isCurrentPresetUser());
    // Only "B" is left, because both "A" and "C" were moved onto it.
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("B"));
}

TEST_F (UserPresets, SpecialFilesNamedLikePresetsFailToLoadWithoutBlocking)
{
    const auto path = [this] (const char* name)
    { return presetFolder().getChildFile (name).getFullPathName(); };
    ASSERT_TRUE (presetFolder().createDirectory());
    // Opening a FIFO for reading waits until a writer opens it, so a load that opens this file as
    // a plain file would hang.
    ASSERT_EQ (mkfifo (path ("Pipe.xml").toRawUTF8(), 0600), 0);
    // One link reads as endless zero bytes and the other as empty; neither is a regular file.
    ASSERT_EQ (symlink ("/dev/zero", path ("Zero.xml").toRawUTF8()), 0);
    ASSERT_EQ (symlink ("/dev/null", path ("Null.xml").toRawUTF8()), 0);
    // A factory preset plus a recorded edit gives the snapshot some state that a bad load could
    // disturb.
    processor.applyFactoryPreset ("Chugs");
    recordEdit (processor, "air", 5.0f);
    const auto before = takeSnapshot (processor);

    for (const auto* name : { "Pipe", "Zero", "Null" })
    {
        SCOPED_TRACE (name);

        // Should the load block on the FIFO, a writer opening it after a while lets it go on, and the test
        // fails instead of hanging.
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false, blocked = false;

        // Waits up to 10 seconds for the load to finish. If it has not finished, the watchdog
        // marks it blocked and opens the FIFO for writing, which releases a reader blocked in
        // open. A non-blocking open for writing fails when there is no reader, so nothing is left
        // hanging.
        std::thread watchdog (
            [&]
            {
                std::unique_lock lock (mutex);

                // The predicate form handles spurious wakeups and also the case where finished was
                // set before the wait began.
                if (done.wait_for (lock, std::chrono::seconds (10), [&] { return finished; }))
                    return;

                blocked = true;

                if (const auto fd = open (path ("Pipe.xml").toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    close (fd);
            });

        const bool loaded = processor.loadUserPreset (name);

        {
            // Setting finished under the mutex means the watchdog cannot miss it between checking
            // the predicate and starting to wait.
            const std::lock_guard lock (mutex);
            finished = true;
        }

        done.notify_one();
        // Joining before blocked is read makes the watchdog's write to it visible and finished.
        watchdog.join();

        EXPECT_FALSE (blocked);
        EXPECT_FALSE (loaded);
        EXPECT_EQ (takeSnapshot (processor), before);
    }
}

TEST_F (UserPresets, SavingMakesThePresetCurrentAndRecordsNoStep)
{
    setPlainValue (processor, "tight", -4.0f);
    // The edit marks the default "Presets" as modified with " *".
    ASSERT_EQ (processor.getCurrentPresetDisplayName(), "Presets *");

    ASSERT_TRUE (processor.saveUserPreset ("My Lead"));

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "My Lead");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    // Saving adds no undo step and keeps the edited value of -4.
    EXPECT_FALSE (processor.canUndo());
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("My Lead"));
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -4.0f);
}

TEST_F (UserPresets, FailedSaveLeavesThePresetInformation)
{
    ASSERT_TRUE (presetFolder().getParentDirectory().createDirectory());
    // A file standing where the folder should be makes the save fail.
    ASSERT_TRUE (presetFolder().replaceWithText ("in the way"));
    processor.setCurrentPresetInfo ("Before", false, true);

    EXPECT_FALSE (processor.saveUserPreset ("My Lead"));
    // The name and the modified mark set before the save are unchanged.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Before *");
}

TEST_F (UserPresets, LoadingSetsEverythingButOutputAsOneStep)
{
    const std::vector<std::pair<const char*, float>> saved {
        { "power", 0.0f }, { "mode", 0.0f }, { "tight", -4.5f }, { "body", 7.25f }, { "bite", -12.0f },
        { "fizz", 11.5f }, { "air", 0.5f },  { "width", 35.5f }, { "room", 99.9f }, { "mix", 12.3f },
    };

    for (const auto& [id, value] : saved)
        setPlainValue (processor, id, value);

    // Output is set before saving and changed again afterwards, so the load can be shown to leave
    // it alone.
    setPlainValue (processor, "output", -6.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Saved"));

    processor.applyFactoryPreset ("Palm Mute");
    setPlainValue (processor, "output", 3.0f);
    // Clearing the history makes the load the only undo step.
    processor.undoManager.clearUndoHistory();
    const auto before = takeSnapshot (processor);

    ASSERT_TRUE (processor.loadUserPreset ("Saved"));

    for (const auto& [id, value] : saved)
        EXPECT_NEAR (plainValue (processor, id), value, 1e-4f) << id;

    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 3.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Saved");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load User Preset");

    const auto loaded = takeSnapshot (processor);
    ASSERT_TRUE (processor.performUndo());
    // Undo restores the state from before the load exactly, except that redo is now available.
    auto expected = before;
    expected.canRedo = true;
    EXPECT_EQ (takeSnapshot (processor), expected);

    ASSERT_TRUE (processor.performRedo());
    EXPECT_EQ (takeSnapshot (processor), loaded);
}

TEST_F (UserPresets, FileWithoutOutputOrSomeParametersChangesOnlyWhatItNames)
{
    writePresetFile (
        presetFolder().getChildFile ("Partial.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS>\n  <PARAM id=\"tight\" value=\"-2\"/>\n"
        "  <PARAM id=\"mix\" value=\"33\"/>\n</PARAMETERS>\n");
    setPlainValue (processor, "output", 4.0f);
    setPlainValue (processor, "body", -3.0f);

    // Parameters the file does not name keep their current values, including Output.
    ASSERT_TRUE (processor.loadUserPreset ("Partial"));

    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -2.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "mix"), 33.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 4.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "body"), -3.0f);
    EXPECT_TRUE (processor.parameterState.state.getChildWithProperty ("id", "output").isValid())
        << "the current Output was added to the loaded state";
}

TEST_F (UserPresets, FileWithAnOutputPropertyOnItsRootTakesTheCurrentOne)
{
    writePresetFile (
        presetFolder().getChildFile ("Rooted.xml"),
        "<PARAMETERS output=\"odd\"><PARAM id=\"output\" value=\"-12\" extra=\"1\"/></PARAMETERS>");
    setPlainValue (processor, "output", 2.0f);

    // Both the root's output attribute and the child's extra attribute are dropped, and the
    // current Output is kept.
    ASSERT_TRUE (processor.loadUserPreset ("Rooted"));

    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 2.0f);
    EXPECT_FALSE (processor.parameterState.state.hasProperty ("output"));
    EXPECT_FALSE (processor.parameterState.state.getChildWithProperty ("id", "output").hasProperty ("extra"));
}

TEST_F (UserPresets, FilesThatCannotBeReadChangeNothingAndDoNotInterruptTheAudio)
{
    struct Case
    {
        const char* description;
        std::string content;
    };

    // Each case must fail to load. "far too large" holds 2 << 20 = 2,097,152 spaces.
    const std::vector<Case> cases {
        { "empty", "" },
        { "not XML", "tight = -2" },
        { "cut short", "<?xml version=\"1.0\"?>\n<PARAMETERS>\n<PARAM id=\"tight\" value=\"-2\"/>\n" },
        { "invalid UTF-8", "<PARAMETERS>\xff" },
        { "entity cut short", "<PARAMETERS a=\"&#x" },
        { "processing instruction then text", "<PARAMETERS><?p?>y</PARAMETERS>" },
        { "UTF-16", std::string ("\xff\xfe<\0P\0/\0>\0", 10) },
        { "far too large", "<PARAMETERS>" + std::string (2 << 20, ' ') + "</PARAMETERS>" },
        { "attribute named base64",
          "<PARAMETERS><PARAM id=\"tight\" value=\"-2\" base64:value=\"-6.5\"/></PARAMETERS>" },
        { "Output named twice",
          "<PARAMETERS><PARAM id=\"output\" value=\"-6.5\"/><PARAM id=\"output\" value=\"9.0\"/>"
          "</PARAMETERS>" },
    };

    // Leaves an edit in the current transaction, so the check below can show that a failed load
    // neither adds an action nor starts a new transaction.
    recordEdit (processor, "tight", 7.0f);
    processor.setCurrentPresetInfo ("Current", true, true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const auto file = presetFolder().getChildFile ("Broken.xml");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // replaceWithData writes the exact bytes. The UTF-16 string is built with a length of 10,
        // so it keeps its zero bytes.
        ASSERT_TRUE (file.replaceWithData (c.content.data(), c.content.size()));
        const auto before = takeSnapshot (processor);

        EXPECT_FALSE (processor.loadUserPreset ("Broken"));

        EXPECT_EQ (takeSnapshot (processor), before);
        // The edit's single action is still the only one in the current transaction.
        EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 1);
        EXPECT_FALSE (processor.isSuspended());
    }

    // A missing file and a folder named like a preset also fail, and neither leaves processing
    // suspended.
    EXPECT_FALSE (processor.loadUserPreset ("Missing"));
    ASSERT_TRUE (presetFolder().getChildFile ("Folder.xml").createDirectory());
    EXPECT_FALSE (processor.loadUserPreset ("Folder"));
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (UserPresets, ValuesThatAreNotFiniteNumbersInAFileAreIgnored)
{
    // "nan", "abc" and "12abc" are all ignored, while the valid "-1" for Body is applied.
    writePresetFile (presetFolder().getChildFile ("Odd.xml"),
                     "<PARAMETERS><PARAM id=\"tight\" value=\"nan\"/><PARAM id=\"mode\" value=\"abc\"/>"
                     "<PARAM id=\"bite\" value=\"12abc\"/><PARAM id=\"body\" value=\"-1\"/></PARAMETERS>");
    setPlainValue (processor, "tight", 6.0f);
    setPlainValue (processor, "bite", -3.0f);
    // Mode starts at 1, so a wrongly parsed "abc" would show up as a change.
    ASSERT_FLOAT_EQ (plainValue (processor, "mode"), 1.0f);

    ASSERT_TRUE (processor.loadUserPreset ("Odd"));
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 6.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "mode"), 1.0f) << "Rock, not Clean";
    EXPECT_FLOAT_EQ (plainValue (processor, "bite"), -3.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "body"), -1.0f);
}

TEST_F (UserPresets, FileWithByteOrderMarkLoads)
{
    // The text begins with the byte order mark named in the test, ahead of the XML.
    writePresetFile (presetFolder().getChildFile ("Marked.xml"),
                     juce::String (juce::CharPointer_UTF8 (
                         "\xef\xbb\xbf<PARAMETERS><PARAM id=\"air\" value=\"-4\"/></PARAMETERS>")));
    ASSERT_TRUE (processor.loadUserPreset ("Marked"));
    EXPECT_FLOAT_EQ (plainValue (processor, "air"), -4.0f);
}

TEST_F (UserPresets, LoadingSilencesTheAudioOnlyWhileItRuns)
{
    ASSERT_TRUE (processor.saveUserPreset ("Quiet"));

    // The listener fires while the restore is running and records whether processing was suspended
    // at that moment.
    struct SuspensionWatcher : juce::AudioProcessorValueTreeState::Listener
    {
        explicit SuspensionWatcher (KestrelAudioProcessor& p)
            : processor (p)
        {
        }
        void parameterChanged (const juce::String&, float) override
        {
            suspendedDuringRestore = processor.isSuspended();
        }
        KestrelAudioProcessor& processor;
        bool suspendedDuringRestore = false;
    } watcher (processor);

    // Tight is moved away from the saved value, so the load changes it and the listener fires.
    setPlainValue (processor, "tight", -8.0f);
    processor.parameterState.addParameterListener ("tight", &watcher);
    ASSERT_TRUE (processor.loadUserPreset ("Quiet"));
    processor.parameterState.removeParameterListener ("tight", &watcher);

    EXPECT_TRUE (watcher.suspendedDuringRestore);
    EXPECT_FALSE (processor.isSuspended());

    // Processing that someone else suspended stays suspended.
    processor.suspendProcessing (true);
    ASSERT_TRUE (processor.loadUserPreset ("Quiet"));
    EXPECT_TRUE (processor.isSuspended());
    processor.suspendProcessing (false);
}

TEST_F (UserPresets, DeletingTheCurrentPresetsFileResetsTheCurrentPreset)
{
    ASSERT_TRUE (processor.saveUserPreset ("Other"));
    ASSERT_TRUE (processor.saveUserPreset ("My Preset"));
    setPlainValue (processor, "tight", -1.0f);
    recordEdit (processor, "body", -1.0f);

    // Deleting another preset keeps the current one, together with its modified mark.
    ASSERT_TRUE (processor.deleteUserPreset ("Other"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "My Preset *");

    ASSERT_TRUE (processor.deleteUserPreset ("My Preset"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_TRUE (processor.getUserPresetNames().isEmpty());
    // Deleting a preset leaves the parameter values and the undo history as they were.
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -1.0f);
    EXPECT_TRUE (processor.canUndo()) << "history untouched";

    EXPECT_FALSE (processor.deleteUserPreset ("My Preset")) << "already gone";
}

TEST_F (UserPresets, CurrentPresetIsMatchedIgnoringCaseOrByItsFile)
{
    // Saved as "A/B", the preset is listed (and deleted) as "AB": the same file.
    ASSERT_TRUE (processor.saveUserPreset ("A/B"));
    ASSERT_EQ (processor.getUserPresetNames(), juce::StringArray ("AB"));
    ASSERT_TRUE (processor.deleteUserPreset ("AB"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");

    ASSERT_TRUE (processor.saveUserPreset ("C/D"));
    ASSERT_TRUE (processor.renameUserPreset ("CD", "E"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "E");

    // Names that differ only in case name the current preset, whether or not the file system keeps
    // them apart.
    ASSERT_TRUE (processor.saveUserPreset ("My Preset"));
    // On a case-insensitive file system, "my preset" already names the saved file; otherwise a
    // separate file is written, so the delete acts on a real file either way.
    if (! processor.presetManager.getPresetFile ("my preset").existsAsFile())
    {
        ASSERT_TRUE (processor.presetManager.savePreset ("my preset", processor.parameterState.copyState()));
    }

    // Either way, deleting a name that differs from the current preset only in case resets the
    // current preset.
    ASSERT_TRUE (processor.deleteUserPreset ("my preset"));
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());

    ASSERT_TRUE (processor.saveUserPreset ("Lead"));
    if (! processor.presetManager.getPresetFile ("LEAD").existsAsFile())
    {
        ASSERT_TRUE (processor.presetManager.savePreset ("LEAD", processor.parameterState.copyState()));
    }

    // The rename by the capitalised name follows the current "Lead" to "Solo".
    ASSERT_TRUE (processor.renameUserPreset ("LEAD", "Solo"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Solo");
}

TEST_F (UserPresets, DeletingAFactoryPresetsNameLeavesTheCurrentPreset)
{
    processor.applyFactoryPreset ("Chugs");
    ASSERT_TRUE (processor.saveUserPreset ("Chugs"));
    // Applying the factory preset again makes it current, with the same name as the user preset
    // just saved.
    processor.applyFactoryPreset ("Chugs");
    ASSERT_FALSE (processor.isCurrentPresetUser());

    // The user "Chugs" is deleted, but the current factory preset of the same name stays.
    ASSERT_TRUE (processor.deleteUserPreset ("Chugs"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Chugs");
}

TEST_F (UserPresets, RenamingTheCurrentPresetFollowsItAndClearsTheModifiedMark)
{
    ASSERT_TRUE (processor.saveUserPreset ("My Preset"));
    ASSERT_TRUE (processor.saveUserPreset ("Other"));
    ASSERT_TRUE (processor.loadUserPreset ("My Preset"));

    // Renaming another preset leaves the current one and its name alone.
    ASSERT_TRUE (processor.renameUserPreset ("Other", "Else"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "My Preset");

    ASSERT_TRUE (processor.renameUserPreset ("My Preset", "Renamed"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Renamed");
    EXPECT_TRUE (processor.isCurrentPresetUser());

    setPlainValue (processor, "tight", -3.0f);
    // Renaming the modified current preset clears its " *" mark.
    ASSERT_TRUE (processor.renameUserPreset ("Renamed", "Final"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Final");

    setPlainValue (processor, "tight", -2.0f);
    // Refused because "Else" already exists, so the modified mark stays.
    EXPECT_FALSE (processor.renameUserPreset ("Final", "Else"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Final *") << "a refused rename changes nothing";
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Else", "Final"));
}
