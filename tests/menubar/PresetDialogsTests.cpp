/*
 * Drives the preset bar's save, rename and delete dialogs, and the success and failure messages
 * that follow them, in real windows, then checks the preset files on disk and the processor's
 * state. The PresetDialogs fixture supplies helpers that write presets, read one stored value
 * back, open a dialog, type into it and check the message after it; derived fixtures add openers
 * for the rename and delete items and rows of parameters. Each test follows the same order: open a
 * dialog, fetch it with waitForDialog, type, press a button, answer any prompt, then expect the
 * closing message and compare files, listing or snapshot with what came before. The file ends with
 * the menu at a very large preset count, the self-closing timer, dialog sizing, and dialogs left
 * open after the editor closes.
 */
#include "CaseNames.h"
#include "menubar/MenuBarTestSupport.h"
#include "menubar/RenderTestSupport.h"

#include <functional>
#include <limits>
#include <map>
#include <set>

// Dialogs are windows of their own: these run under a display.
namespace
{
// Base fixture for every test here: each helper either acts through the bar as a user would or
// reads state from disk, so a test can compare before and after.
class PresetDialogs : public EditorWindowTest
{
protected:
    // A preset on disk whose "tight" value tells it apart.
    void savePreset (const juce::String& name, float tight)
    {
        // The value is set before the save so the written file captures it; callers give each
        // preset its own value to tell the files apart later.
        setPlainValue (processor, "tight", tight);
        // A failed assert returns from this helper only; the calling test carries on.
        ASSERT_TRUE (processor.saveUserPreset (name));
    }

    // The "tight" value stored in a preset file, or NaN when there is no such file.
    float storedTight (const juce::String& fileName) const
    {
        // The file name is the given name plus ".xml" with no naming rule applied, so callers pass
        // the stored file's name ("AB"), not a typed name such as "A/B".
        const auto xml = juce::XmlDocument::parse (presetFolder().getChildFile (fileName + ".xml"));

        // A missing or unparsable file gives NaN, and EXPECT_FLOAT_EQ against NaN always fails, so
        // a file that is not there shows as a failure.
        if (xml == nullptr)
            return std::numeric_limits<float>::quiet_NaN();

        // The first PARAM whose id is "tight" decides the value; the hand-written folders below
        // use this same PARAMETERS/PARAM shape.
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "tight")
                return (float) param->getDoubleAttribute ("value");

        // A file that parses but holds no "tight" entry, such as "<PARAMETERS/>", also gives NaN.
        return std::numeric_limits<float>::quiet_NaN();
    }

    // The preset files on disk by name, in the listing's order.
    juce::StringArray files() const { return processor.getUserPresetNames(); }

    // Only the text before the first two-space gap is kept, so anything the label shows after the
    // name is left out of the comparison.
    juce::String presetButtonText()
    {
        return bar().presetButton.getLabel().upToFirstOccurrenceOf ("  ", false, false);
    }

    // Opens the save dialog as the Save button does and types the name.
    juce::AlertWindow* saveDialogWith (const juce::String& name)
    {
        // Clicking the button goes through the same path as a user's click, not straight to the
        // dialog code.
        bar().saveButton.triggerClick();
        auto* dialog = waitForDialog();

        // A null dialog is handed back untyped; every caller asserts it is non-null before
        // pressing.
        if (dialog != nullptr)
            type (*dialog, name);

        return dialog;
    }

    // Expects the self-closing confirmation with this message, and closes it.
    void expectSuccess (const juce::String& message)
    {
        // The message must be the only button "OK"; after it is pressed no further modal window
        // may follow.
        auto* dialog = waitForDialog();
        ASSERT_NE (dialog, nullptr) << "no success message";
        EXPECT_EQ (titleOf (*dialog), "Success");
        EXPECT_EQ (messageOf (*dialog), message);
        EXPECT_EQ (buttonsOf (*dialog), juce::StringArray ("OK"));
        press (*dialog, "OK");
        // modalAfterCallbacks being null shows the press closed the message and nothing opened in
        // its place.
        EXPECT_EQ (modalAfterCallbacks(), nullptr);
    }

    // Failure messages are checked by title and text only, then closed with OK; no further window
    // may follow.
    void expectFailure (const juce::String& title, const juce::String& message)
    {
        auto* dialog = waitForDialog();
        ASSERT_NE (dialog, nullptr) << "no failure message";
        EXPECT_EQ (titleOf (*dialog), title);
        EXPECT_EQ (messageOf (*dialog), message);
        press (*dialog, "OK");
        EXPECT_EQ (modalAfterCallbacks(), nullptr);
    }

    // The prompt is left open: callers fetch it again with waitForDialog and press their own
    // answer, so one check serves both the Overwrite and the Cancel paths.
    void expectOverwritePrompt (const juce::String& name)
    {
        auto* dialog = waitForDialog();
        ASSERT_NE (dialog, nullptr) << "no overwrite prompt";
        EXPECT_EQ (titleOf (*dialog), "Overwrite Preset?");
        // The name shown is the stored preset's name, which may differ in letter case or spelling
        // from the one typed.
        EXPECT_EQ (messageOf (*dialog),
                   "A preset named \"" + name + "\" already exists.\nDo you want to overwrite it?");
        EXPECT_EQ (buttonsOf (*dialog), juce::StringArray ("Overwrite", "Cancel"));
    }
};

// --- Saving -----------------------------------------------------------------------------------------------

TEST_F (PresetDialogs, SaveDialogAsksForANameWithSaveOnReturnAndCancelOnEscape)
{
    bar().saveButton.triggerClick();
    auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);

    // The dialog is a name prompt whose two buttons are bound to Return and Escape, and which uses
    // the bar's look.
    EXPECT_EQ (titleOf (*dialog), "Save Preset");
    EXPECT_EQ (messageOf (*dialog), "Enter a name:");
    EXPECT_EQ (buttonsOf (*dialog), juce::StringArray ("Save", "Cancel"));
    EXPECT_TRUE (
        buttonOf (*dialog, "Save")->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (
        buttonOf (*dialog, "Cancel")->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Compared by address: the dialog must use the bar's own look-and-feel object, not a copy or
    // the default.
    EXPECT_EQ (&dialog->getLookAndFeel(), bar().dialogLookAndFeel.get());

    // Typing replaces the proposed name at once.
    auto* name = dialog->getTextEditor ("presetName");
    ASSERT_NE (name, nullptr);
    // The name box has focus with its whole proposed name selected, so the first key typed
    // replaces it.
    EXPECT_TRUE (name->hasKeyboardFocus (false));
    EXPECT_EQ (name->getHighlightedText(), "MyPreset");

    // Centred on the editor, not on the bar at its top.
    EXPECT_NEAR (dialog->getScreenBounds().getCentreX(), editor->getScreenBounds().getCentreX(), 1);
    EXPECT_NEAR (dialog->getScreenBounds().getCentreY(), editor->getScreenBounds().getCentreY(), 1);
}

// One row: presets saved first, the current user preset (null means a factory preset is loaded
// instead), and the name the save dialog should propose.
struct ProposalCase
{
    const char* name;
    std::vector<const char*> existing;
    const char* currentUserPreset;
    const char* proposed;
};

// Empty class that only binds the fixture to the row type for TEST_P.
class ProposedName : public PresetDialogs, public ::testing::WithParamInterface<ProposalCase>
{
};

TEST_P (ProposedName, IsTheCurrentUserPresetOrTheFirstFreeMyPreset)
{
    const auto& c = GetParam();

    // Each row's existing presets are written with the same value; only their names matter here.
    for (const auto* name : c.existing)
        savePreset (name, 1.0f);

    // Either makes the row's name current or loads a factory preset, so there is no user preset to
    // propose.
    if (c.currentUserPreset != nullptr)
        processor.setCurrentPresetInfo (c.currentUserPreset, true, true);
    else
        processor.applyFactoryPreset ("Full Stack");

    bar().saveButton.triggerClick();
    auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);
    // typedText reads the name box's contents before anything is typed: the proposal itself.
    EXPECT_EQ (typedText (*dialog), c.proposed);
}

// Traces: with "MyPreset" and "mypreset1" taken ignoring case, 1 is taken too, so 2 is proposed;
// with "mypreset" and "MyPreset2", the gap at 1 is used; "  Lead  " is proposed trimmed as "Lead";
// a current name of spaces only falls back to "MyPreset".
INSTANTIATE_TEST_SUITE_P (
    Presets,
    ProposedName,
    ::testing::Values (
        ProposalCase { "none", {}, nullptr, "MyPreset" },
        ProposalCase { "takenIgnoringCase", { "MyPreset", "mypreset1" }, nullptr, "MyPreset2" },
        ProposalCase { "gapInTheNumbers", { "mypreset", "MyPreset2" }, nullptr, "MyPreset1" },
        ProposalCase { "currentUserPresetTrimmed", { "Lead" }, "  Lead  ", "Lead" },
        ProposalCase { "currentUserPresetOfSpaces", {}, "   ", "MyPreset" }),
    caseName);

TEST_F (PresetDialogs, SavingANewNameWritesThePresetAndConfirmsIt)
{
    // The value is set first so the new file can be checked to hold -4.5.
    setPlainValue (processor, "tight", -4.5f);
    // Leading and trailing spaces are typed on purpose: every result below expects the trimmed
    // "Crunch Lead".
    auto* dialog = saveDialogWith ("  Crunch Lead ");
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Save");

    expectSuccess ("Preset \"Crunch Lead\" has been saved.");
    EXPECT_EQ (files(), juce::StringArray ("Crunch Lead"));
    EXPECT_FLOAT_EQ (storedTight ("Crunch Lead"), -4.5f);
    // A successful save makes the new name the current user preset and shows it on the preset
    // button.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Crunch Lead");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (presetButtonText(), "Crunch Lead");
}

// A name typed and the button then pressed.
struct ChoiceCase
{
    const char* name;
    const char* typed;
    const char* button;
};

class NothingSaved : public PresetDialogs, public ::testing::WithParamInterface<ChoiceCase>
{
};

TEST_P (NothingSaved, WhenCancelledOrTheNameIsBlank)
{
    const auto& c = GetParam();
    // The snapshot is taken before the dialog opens; an equal snapshot afterwards shows neither
    // parameters nor preset info changed.
    const auto before = takeSnapshot (processor);

    auto* dialog = saveDialogWith (c.typed);
    ASSERT_NE (dialog, nullptr);
    press (*dialog, c.button);

    // Neither a cancel nor a blank name leads to any message.
    EXPECT_EQ (modalAfterCallbacks(), nullptr) << "no message follows";
    EXPECT_TRUE (files().isEmpty());
    EXPECT_EQ (takeSnapshot (processor), before);
}

// "Cancel" with a usable name, "Save" with nothing, and "Save" with spaces that trim to nothing
// all end the same way.
INSTANTIATE_TEST_SUITE_P (Choices,
                          NothingSaved,
                          ::testing::Values (ChoiceCase { "cancelled", "Lead", "Cancel" },
                                             ChoiceCase { "empty", "", "Save" },
                                             ChoiceCase { "spacesOnly", "   ", "Save" }),
                          caseName);

// Each case: the preset on disk, the name typed, the name the prompt shows, and the one preset left after
// "Overwrite" with the new values.
struct OverwriteCase
{
    const char* name;
    const char* existing;
    const char* typed;
    const char* prompted;
    const char* left;
};

class SaveOverwrite : public PresetDialogs, public ::testing::WithParamInterface<OverwriteCase>
{
};

TEST_P (SaveOverwrite, AsksFirstAndLeavesOnlyTheSavedPreset)
{
    const auto& c = GetParam();
    // A second preset, "Other", is saved too so the test shows only the matching preset is
    // replaced.
    savePreset (c.existing, 5.0f);
    savePreset ("Other", 1.0f);
    // The new value, -3, differs from both files' 5 and 1, so the overwritten file can be told
    // apart.
    setPlainValue (processor, "tight", -3.0f);

    auto* dialog = saveDialogWith (c.typed);
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Save");

    expectOverwritePrompt (c.prompted);
    // While the prompt is open the old file still holds 5.
    EXPECT_FLOAT_EQ (storedTight (c.existing), 5.0f) << "nothing is written before the answer";
    press (*waitForDialog(), "Overwrite");

    // The message repeats the name as typed, not the name the prompt showed.
    expectSuccess (juce::String ("Preset \"") + c.typed + "\" has been saved.");
    // The listing must hold the written file and "Other": the file the prompt named is gone when
    // its name differs from the written one.
    EXPECT_EQ (files(), juce::StringArray (c.left, "Other"));
    EXPECT_FLOAT_EQ (storedTight (c.left), -3.0f);
    // The display name is the typed name even where the file's name differs, as with "A/B" stored
    // in "AB".
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), c.typed);
}

TEST_P (SaveOverwrite, CancelledLeavesThePresetsAsTheyWere)
{
    const auto& c = GetParam();
    savePreset (c.existing, 5.0f);
    setPlainValue (processor, "tight", -3.0f);
    // Snapshot after the setup values so the cancelled path can be compared with it exactly.
    const auto before = takeSnapshot (processor);

    auto* dialog = saveDialogWith (c.typed);
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Save");
    expectOverwritePrompt (c.prompted);
    press (*waitForDialog(), "Cancel");

    EXPECT_EQ (modalAfterCallbacks(), nullptr);
    // After Cancel only the old preset is listed and it still holds 5.
    EXPECT_EQ (files(), juce::StringArray (c.existing));
    EXPECT_FLOAT_EQ (storedTight (c.existing), 5.0f);
    EXPECT_EQ (takeSnapshot (processor), before);
}

// Traces: typing "myPreset" over "MyPreset" prompts "MyPreset" and leaves "myPreset"; "A/B" and
// "a/b" both map to the file of "AB", prompt "AB", and leave "AB" and "ab".
INSTANTIATE_TEST_SUITE_P (
    Names,
    SaveOverwrite,
    ::testing::Values (OverwriteCase { "sameName", "Lead", "Lead", "Lead", "Lead" },
                       // The file system tells the two apart; the user was told the old one goes.
                       OverwriteCase { "otherLetterCase", "MyPreset", "myPreset", "MyPreset", "myPreset" },
                       // Both names are stored in one file.
                       OverwriteCase { "sameFile", "AB", "A/B", "AB", "AB" },
                       OverwriteCase { "sameFileOtherLetterCase", "AB", "a/b", "AB", "ab" }),
    caseName);

// Saving into a folder path taken by a plain file must end in the failure message.
TEST_F (PresetDialogs, SaveThatFailsSaysSo)
{
    // A plain file where the preset folder has to go.
    ASSERT_TRUE (presetFolder().getParentDirectory().createDirectory());
    // A plain file now sits at the preset folder's path, so no preset can be written there.
    ASSERT_TRUE (presetFolder().replaceWithText ("in the way"));
    // The two flags here give a display name of "Before *", which the failed save must leave as it
    // was.
    processor.setCurrentPresetInfo ("Before", false, true);

    auto* dialog = saveDialogWith ("Lead");
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Save");

    expectFailure ("Preset Not Saved", "Preset \"Lead\" could not be saved.");
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Before *");
}

// --- Renaming ---------------------------------------------------------------------------------------------

class RenameDialog : public PresetDialogs
{
protected:
    // Opens the rename dialog from the preset menu's "Rename" item and types the new name.
    juce::AlertWindow* renameDialogFor (const juce::String& presetName, const juce::String& newName)
    {
        // The rename item's result id is taken as 5000 plus the preset's index in the listing; a
        // name not listed gives -1, so 4999.
        const auto index = files().indexOf (presetName);
        bar().handlePresetMenuResult (5000 + index);
        auto* dialog = waitForDialog();

        if (dialog != nullptr)
        {
            // The rename dialog starts filled with the preset's current name; the typed name then
            // replaces it.
            EXPECT_EQ (typedText (*dialog), presetName);
            type (*dialog, newName);
        }

        return dialog;
    }
};

// Presets made by hand or copied from another machine, beside each other: names equal but for letter case,
// and a name whose file name is another preset's.
struct ReplacementCase
{
    const char* name;
    std::vector<const char*> presets; // each holds its own tight value: 1, 2, 3...
    const char* renamed; // the preset renamed, or null for a save of the current values
    const char* typed;
    const char* prompted;
    const char* replaced; // the one preset that goes, or null when the save writes over it in place
    const char* written; // the file that then holds the saved or renamed preset
};

// Fixture whose folder is written by hand from the row, so it can hold names the bar would never
// make side by side.
class ReplacingSaveAndRename : public RenameDialog, public ::testing::WithParamInterface<ReplacementCase>
{
protected:
    void SetUp() override
    {
        RenameDialog::SetUp();
        // The folder is created here because the files are written directly, not through a save.
        ASSERT_TRUE (presetFolder().createDirectory());
        float tight = 1.0f;

        // Names become file names with only ".xml" added, and values count up in row order, so
        // each file's bytes differ.
        for (const auto* name : GetParam().presets)
            ASSERT_TRUE (presetFolder()
                             .getChildFile (juce::String (name) + ".xml")
                             .replaceWithText ("<PARAMETERS><PARAM id=\"tight\" value=\""
                                               + juce::String (tight++) + "\"/></PARAMETERS>"));

        // -3 matches none of the files' values, so the file a save writes can be found by its
        // content.
        setPlainValue (processor, "tight", -3.0f);
    }

    // Opens the save or rename dialog, types the name and answers the prompt that must follow.
    void answerPrompt (const char* button)
    {
        const auto& c = GetParam();
        // A row with a preset to rename opens the rename dialog; otherwise the save dialog.
        auto* dialog = c.renamed != nullptr ? renameDialogFor (c.renamed, c.typed) : saveDialogWith (c.typed);
        ASSERT_NE (dialog, nullptr);
        // The confirming button is named after the operation, so it differs between the two
        // dialogs.
        press (*dialog, c.renamed != nullptr ? "Rename" : "Save");
        expectOverwritePrompt (c.prompted);
        press (*waitForDialog(), button);
    }
};

TEST_P (ReplacingSaveAndRename, OverwriteReplacesOnlyThePresetThePromptNamed)
{
    const auto& c = GetParam();
    // The expected folder starts as the folder before the answer; only the changes the row names
    // are then applied to it.
    auto expected = folderContents (presetFolder());
    const auto renamedBytes =
        c.renamed != nullptr ? expected[std::string (c.renamed) + ".xml"] : std::string();

    answerPrompt ("Overwrite");

    auto* message = waitForDialog();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (titleOf (*message), "Success");
    press (*message, "OK");

    // The preset the prompt named is the one that goes; a null here means the save writes over
    // that same file.
    if (c.replaced != nullptr)
        expected.erase (std::string (c.replaced) + ".xml");

    const auto written = std::string (c.written) + ".xml";

    if (c.renamed != nullptr)
    {
        // The renamed file leaves its old name and its exact bytes appear under the written name.
        expected.erase (std::string (c.renamed) + ".xml");
        expected[written] = renamedBytes;
    }
    else
    {
        // A save's bytes are not predicted: the written file is checked for the new value, then
        // its bytes are taken from disk.
        EXPECT_FLOAT_EQ (storedTight (c.written), -3.0f);
        expected[written] = folderContents (presetFolder())[written];
    }

    // The whole folder is compared, so a stray backup or any other file changed makes this fail.
    EXPECT_EQ (folderContents (presetFolder()), expected);
}

TEST_P (ReplacingSaveAndRename, CancelLeavesEveryFileAsItWas)
{
    const auto expected = folderContents (presetFolder());

    answerPrompt ("Cancel");

    EXPECT_EQ (modalAfterCallbacks(), nullptr);
    EXPECT_EQ (folderContents (presetFolder()), expected);
}

// Traces: "LEAD" among "Lead" and "lead" prompts "Lead", removes it and writes "LEAD.xml" with
// "lead.xml" untouched; "Lead" among "LEAD" and "lead" prompts "LEAD"; "rock+metal" prompts
// "Rock+Metal", removes it and writes "rockmetal.xml" while "RockMetal.xml" stays.
INSTANTIATE_TEST_SUITE_P (
    Folders,
    ReplacingSaveAndRename,
    ::testing::Values (
        ReplacementCase { "saveOverItself", { "Lead", "lead" }, nullptr, "Lead", "Lead", nullptr, "Lead" },
        ReplacementCase { "saveInCapitals", { "Lead", "lead" }, nullptr, "LEAD", "Lead", "Lead", "LEAD" },
        ReplacementCase { "saveInCapitalsOverTheSecond",
                          { "LEAD", "lead" },
                          nullptr,
                          "Lead",
                          "LEAD",
                          "LEAD",
                          "Lead" },
        ReplacementCase { "saveLookAlike",
                          { "Rock+Metal", "RockMetal" },
                          nullptr,
                          "rock+metal",
                          "Rock+Metal",
                          "Rock+Metal",
                          "rockmetal" },
        ReplacementCase { "renameOntoOne",
                          { "Lead", "lead", "Other" },
                          "Other",
                          "Lead",
                          "Lead",
                          "Lead",
                          "Lead" },
        ReplacementCase { "renameInCapitals",
                          { "Lead", "lead", "Other" },
                          "Other",
                          "LEAD",
                          "Lead",
                          "Lead",
                          "LEAD" },
        ReplacementCase { "renameLookAlike",
                          { "Rock+Metal", "RockMetal", "Other" },
                          "Other",
                          "rock+metal",
                          "Rock+Metal",
                          "Rock+Metal",
                          "rockmetal" }),
    caseName);

// Presets copied in from elsewhere under names the naming rule never makes: a file named only ".xml", a
// name with a character the rule drops (with and without the file it maps to), and one name in both
// Unicode normalisations (with and without the composed one). In each folder "X.xml" is the preset
// renamed. Each row: the folder, a save of the current values or a rename of X, the name typed and the
// file that then holds the saved or renamed preset. No other file may change.
struct CopiedInCase
{
    const char* name;
    std::vector<std::string> files; // each holds its own tight value: 1, 2, 3...
    bool rename; // else a save
    std::string typed;
    std::string written;
};

class CopiedInPresets : public RenameDialog, public ::testing::WithParamInterface<CopiedInCase>
{
protected:
    void SetUp() override
    {
        RenameDialog::SetUp();
        ASSERT_TRUE (presetFolder().createDirectory());

        // A file system that holds only one of two names differing in normalisation cannot host
        // the row, so it is skipped rather than failed.
        if (! writeCopiedInFolder (presetFolder(), GetParam().files))
            GTEST_SKIP() << "the file system keeps only one of names that differ only in normalisation";

        // As above, the new value matches no file, so a save's written file can be recognised.
        setPlainValue (processor, "tight", -3.0f);
    }

    // The row's names are UTF-8 bytes; converting them keeps composed and decomposed spellings
    // apart.
    static juce::String text (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data()); }

    // Types the name into the save or rename dialog and confirms it.
    void confirmTypedName()
    {
        const auto& c = GetParam();
        // Renames always act on the preset "X" each folder holds; saves write the current values.
        auto* dialog = c.rename ? renameDialogFor ("X", text (c.typed)) : saveDialogWith (text (c.typed));
        ASSERT_NE (dialog, nullptr);
        press (*dialog, c.rename ? "Rename" : "Save");
    }

    // The folder as it was, with the saved or renamed preset in the written file.
    std::map<std::string, std::string> expectedAfterwards (std::map<std::string, std::string> files)
    {
        const auto& c = GetParam();

        if (c.rename)
        {
            // For a rename, X's bytes move unchanged to the written file, which for "...Over" rows
            // replaces the bytes that were there.
            files[c.written] = files["X.xml"];
            files.erase ("X.xml");
        }
        else
        {
            // dropLastCharacters(4) takes off ".xml" because storedTight adds it back; e.g.
            // "Lead!.xml" is read as preset "Lead!".
            EXPECT_FLOAT_EQ (storedTight (text (c.written).dropLastCharacters (4)), -3.0f);
            // The saved file's exact bytes are taken from disk once its value has been checked.
            files[c.written] = folderContents (presetFolder())[c.written];
        }

        return files;
    }

    void expectSuccessMessage()
    {
        const auto& c = GetParam();
        // Rename messages name both old and new names; save messages only the new one, both as
        // typed.
        expectSuccess (c.rename ? "Preset \"X\" was renamed to \"" + text (c.typed) + "\"."
                                : "Preset \"" + text (c.typed) + "\" has been saved.");
    }
};

// Names that meet no listed preset: nothing is asked.
class NewNameAmongCopiedInPresets : public CopiedInPresets
{
};

TEST_P (NewNameAmongCopiedInPresets, IsWrittenToItsOwnFileWithoutAsking)
{
    // Taken after SetUp, so the folder holds exactly the row's files before the dialog opens.
    const auto before = folderContents (presetFolder());

    confirmTypedName();

    expectSuccessMessage();
    // The whole folder must match: no prompt appears, and only the written file differs.
    EXPECT_EQ (folderContents (presetFolder()), expectedAfterwards (before));
}

// Names that meet a listed preset: the prompt names it (the name typed) and the answer decides.
class OverwriteAmongCopiedInPresets : public CopiedInPresets
{
};

TEST_P (OverwriteAmongCopiedInPresets, ReplacesOnlyThePresetThePromptNamed)
{
    // The folder before the prompt; only the prompted preset's file may change after "Overwrite".
    const auto before = folderContents (presetFolder());

    confirmTypedName();
    // The prompt must name the preset by the name typed, as each row's typed name is a listed
    // preset.
    expectOverwritePrompt (text (GetParam().typed));
    press (*waitForDialog(), "Overwrite");

    expectSuccessMessage();
    EXPECT_EQ (folderContents (presetFolder()), expectedAfterwards (before));
}

TEST_P (OverwriteAmongCopiedInPresets, CancelledChangesNothing)
{
    const auto before = folderContents (presetFolder());

    confirmTypedName();
    expectOverwritePrompt (text (GetParam().typed));
    press (*waitForDialog(), "Cancel");

    EXPECT_EQ (modalAfterCallbacks(), nullptr) << "no message";
    // After Cancel every file, including X, must be byte for byte as before.
    EXPECT_EQ (folderContents (presetFolder()), before);
}

namespace copiedIn
{
// Folder lists shared by the rows below: a nameless file beside "Keep", "Lead!" with and without
// "Lead.xml", and both spellings or only the decomposed one.
const std::vector<std::string> nameless { ".xml", "Keep.xml" }, lookAlike { "Lead!.xml", "Lead.xml" },
    alone { "Lead!.xml" }, both { cafeComposed + ".xml", cafeDecomposed + ".xml" },
    decomposedOnly { cafeDecomposed + ".xml" };
// The files of the two spellings.
const std::string composed = cafeComposed + ".xml", decomposed = cafeDecomposed + ".xml";
} // namespace copiedIn

// Traces: "Lead" typed beside a lone "Lead!.xml" meets no listed name, so "Lead.xml" is written
// without a prompt; the composed spelling typed beside only the decomposed file is new and goes to
// the file the row names.
INSTANTIATE_TEST_SUITE_P (
    Folders,
    NewNameAmongCopiedInPresets,
    ::testing::Values (
        // A name never meets the file named only ".xml".
        CopiedInCase { "namelessSave", copiedIn::nameless, false, "Brand New", "Brand New.xml" },
        CopiedInCase { "namelessRename", copiedIn::nameless, true, "Brand New", "Brand New.xml" },
        CopiedInCase { "lookAlikeSave", copiedIn::lookAlike, false, "Brand New", "Brand New.xml" },
        CopiedInCase { "lookAlikeRename", copiedIn::lookAlike, true, "Brand New", "Brand New.xml" },
        CopiedInCase { "aloneSave", copiedIn::alone, false, "Lead", "Lead.xml" },
        CopiedInCase { "aloneRename", copiedIn::alone, true, "Lead", "Lead.xml" },
        // Typed in the other spelling, the name is a new one, stored under the naming rule.
        CopiedInCase { "otherSpellingSave", copiedIn::decomposedOnly, false, cafeComposed, "Caf.xml" },
        CopiedInCase { "otherSpellingRename", copiedIn::decomposedOnly, true, cafeComposed, "Caf.xml" }),
    caseName);

// Traces: typing "Keep" meets "Keep.xml" beside the nameless file; "Lead!" overwrites "Lead!.xml"
// itself; renaming X to "Lead" meets the hand-made "Lead.xml"; each spelling, where both exist,
// replaces only its own file.
INSTANTIATE_TEST_SUITE_P (
    Folders,
    OverwriteAmongCopiedInPresets,
    ::testing::Values (
        CopiedInCase { "namelessSaveOver", copiedIn::nameless, false, "Keep", "Keep.xml" },
        CopiedInCase { "namelessRenameOver", copiedIn::nameless, true, "Keep", "Keep.xml" },
        // "Lead!" is its own file, never the "Lead.xml" the naming rule would make of it.
        CopiedInCase { "lookAlikeSaveOver", copiedIn::lookAlike, false, "Lead!", "Lead!.xml" },
        CopiedInCase { "lookAlikeRenameOver", copiedIn::lookAlike, true, "Lead!", "Lead!.xml" },
        CopiedInCase { "lookAlikeRenameOverTheMappedFile", copiedIn::lookAlike, true, "Lead", "Lead.xml" },
        CopiedInCase { "aloneSaveOver", copiedIn::alone, false, "Lead!", "Lead!.xml" },
        CopiedInCase { "aloneRenameOver", copiedIn::alone, true, "Lead!", "Lead!.xml" },
        // Each spelling is its own preset where the file system keeps both.
        CopiedInCase { "composedSaveOver", copiedIn::both, false, cafeComposed, copiedIn::composed },
        CopiedInCase { "decomposedSaveOver", copiedIn::both, false, cafeDecomposed, copiedIn::decomposed },
        CopiedInCase { "composedRenameOver", copiedIn::both, true, cafeComposed, copiedIn::composed },
        CopiedInCase { "decomposedRenameOver", copiedIn::both, true, cafeDecomposed, copiedIn::decomposed }),
    caseName);

TEST_F (RenameDialog, AsksForTheNewNameWithRenameAndCancel)
{
    savePreset ("Lead", 1.0f);
    auto* dialog = renameDialogFor ("Lead", "Lead");
    ASSERT_NE (dialog, nullptr);

    // Rename has its own title and message, and Return confirms "Rename".
    EXPECT_EQ (titleOf (*dialog), "Rename Preset");
    EXPECT_EQ (messageOf (*dialog), "Enter a new name:");
    EXPECT_EQ (buttonsOf (*dialog), juce::StringArray ("Rename", "Cancel"));
    EXPECT_TRUE (
        buttonOf (*dialog, "Rename")->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST_F (RenameDialog, RenamingToAFreeNameMovesThePresetAndConfirmsIt)
{
    savePreset ("Lead", 4.0f);
    // The typed name has spaces around it; message, listing and button all expect the trimmed
    // "Solo".
    auto* dialog = renameDialogFor ("Lead", " Solo ");
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Rename");

    expectSuccess ("Preset \"Lead\" was renamed to \"Solo\".");
    EXPECT_EQ (files(), juce::StringArray ("Solo"));
    // The file moves with its contents: the renamed preset still holds 4.
    EXPECT_FLOAT_EQ (storedTight ("Solo"), 4.0f);
    EXPECT_EQ (presetButtonText(), "Solo");
}

class RenameNothing : public RenameDialog, public ::testing::WithParamInterface<ChoiceCase>
{
};

// None of these choices may rename, write or show a message.
TEST_P (RenameNothing, LeavesThePresetWhereItIs)
{
    const auto& c = GetParam();
    savePreset ("Lead", 4.0f);
    const auto before = takeSnapshot (processor);

    auto* dialog = renameDialogFor ("Lead", c.typed);
    ASSERT_NE (dialog, nullptr);
    press (*dialog, c.button);

    EXPECT_EQ (modalAfterCallbacks(), nullptr);
    EXPECT_EQ (files(), juce::StringArray ("Lead"));
    EXPECT_EQ (takeSnapshot (processor), before);
}

// Traces: "lead" differs from "Lead" only in letter case, "  " trims to nothing, and "Le/ad" maps
// to the file "Lead" is already in; each ends with "Lead" unchanged and no message.
INSTANTIATE_TEST_SUITE_P (Choices,
                          RenameNothing,
                          ::testing::Values (ChoiceCase { "cancelled", "Solo", "Cancel" },
                                             ChoiceCase { "letterCaseOnly", "lead", "Rename" },
                                             ChoiceCase { "spacesOnly", "  ", "Rename" },
                                             // Stored in the file the preset is already in.
                                             ChoiceCase { "sameFile", "Le/ad", "Rename" }),
                          caseName);

// Each case: the preset in the way, the backup names already taken, and the name typed.
struct RenameOverwriteCase
{
    const char* name;
    const char* existing;
    std::vector<const char*> takenBackups;
    const char* typed;
};

class RenameOverwrite : public RenameDialog, public ::testing::WithParamInterface<RenameOverwriteCase>
{
};

TEST_P (RenameOverwrite, ReplacesTheOtherPresetThroughABackupThatIsThenRemoved)
{
    const auto& c = GetParam();
    // A holds 2, the preset in the way 7, and any backup-named presets 9, so each file can be told
    // by its value.
    savePreset ("A", 2.0f);
    savePreset (c.existing, 7.0f);

    for (const auto* backup : c.takenBackups)
        savePreset (backup, 9.0f);

    // A is made current so the display name can be checked to follow the rename.
    processor.setCurrentPresetInfo ("A", true, true);

    auto* dialog = renameDialogFor ("A", c.typed);
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Rename");
    // The prompt names the stored preset, e.g. "B" when "b" was typed.
    expectOverwritePrompt (c.existing);
    press (*waitForDialog(), "Overwrite");

    expectSuccess (juce::String ("Preset \"A\" was renamed to \"") + c.typed + "\".");

    // Expected listing: the typed name plus the backup-named presets that were already there,
    // sorted ignoring case as the listing is.
    juce::StringArray expected (c.typed);

    for (const auto* backup : c.takenBackups)
        expected.add (backup);

    expected.sort (true);
    // No extra backup file may be left over, and existing ones, even in other letter case like
    // "b__BACKUP", must survive.
    EXPECT_EQ (files(), expected) << "only the renamed preset and the backups that were there before";
    // The renamed preset keeps A's 2, not the 7 of the preset it replaced.
    EXPECT_FLOAT_EQ (storedTight (c.typed), 2.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), c.typed);
}

INSTANTIATE_TEST_SUITE_P (
    Names,
    RenameOverwrite,
    ::testing::Values (RenameOverwriteCase { "sameName", "B", {}, "B" },
                       RenameOverwriteCase { "backupNameTaken", "B", { "B__backup" }, "B" },
                       RenameOverwriteCase { "backupNamesTaken", "B", { "b__BACKUP", "B__backup1" }, "B" },
                       RenameOverwriteCase { "otherLetterCase", "B", {}, "b" }),
    caseName);

// Renaming onto a preset must leave that preset in place when A cannot follow.
TEST_F (RenameDialog, OverwritingRenameThatFailsPutsTheOtherPresetBack)
{
    savePreset ("A", 2.0f);
    savePreset ("B", 7.0f);

    auto* dialog = renameDialogFor ("A", "B");
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Rename");
    expectOverwritePrompt ("B");

    // Another instance removes A while the prompt is open: B is moved aside, A cannot follow.
    ASSERT_TRUE (presetFolder().getChildFile ("A.xml").deleteFile());
    // Overwrite is pressed only after A's file has gone from disk.
    press (*waitForDialog(), "Overwrite");

    expectFailure ("Preset Not Renamed", "Preset \"A\" could not be renamed to \"B\".");
    EXPECT_EQ (files(), juce::StringArray ("B"));
    // B is back under its own name with its own 7, and no backup is left listed.
    EXPECT_FLOAT_EQ (storedTight ("B"), 7.0f);
}

// When B cannot be moved aside, neither preset may change.
TEST_F (RenameDialog, OverwritingRenameThatCannotMoveTheOtherPresetAsideTouchesNothing)
{
    savePreset ("A", 2.0f);
    savePreset ("B", 7.0f);

    auto* dialog = renameDialogFor ("A", "B");
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Rename");
    expectOverwritePrompt ("B");

    // A folder (not a preset) takes the backup's file name before the answer: B cannot be moved aside,
    // so A must not take its place.
    ASSERT_TRUE (presetFolder().getChildFile ("B__backup.xml").createDirectory());
    // A file inside the folder means the folder named like B's backup is not empty.
    ASSERT_TRUE (presetFolder().getChildFile ("B__backup.xml/inside").replaceWithText ("x"));
    press (*waitForDialog(), "Overwrite");

    expectFailure ("Preset Not Renamed", "Preset \"A\" could not be renamed to \"B\".");
    // The folder at the backup's name is not listed as a preset; A and B stay with values 2 and 7.
    EXPECT_EQ (files(), juce::StringArray ("A", "B"));
    EXPECT_FLOAT_EQ (storedTight ("A"), 2.0f);
    EXPECT_FLOAT_EQ (storedTight ("B"), 7.0f);
}

// Renaming onto a preset whose name is already as long as a file name can be must still succeed.
TEST_F (RenameDialog, OverwritingRenameOntoTheLongestNameWorks)
{
    // 251 bytes and ".xml": the longest file name the file system takes.
    const auto longest = juce::String::repeatedString ("L", 251);
    savePreset ("A", 2.0f);
    savePreset (longest, 7.0f);

    auto* dialog = renameDialogFor ("A", longest);
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Rename");
    expectOverwritePrompt (longest);
    press (*waitForDialog(), "Overwrite");

    expectSuccess ("Preset \"A\" was renamed to \"" + longest + "\".");
    EXPECT_EQ (files(), juce::StringArray (longest));
    // A's value now lives under the long name, and only that one preset is listed.
    EXPECT_FLOAT_EQ (storedTight (longest), 2.0f);
}

// A listed preset whose file goes while its dialog is open, beside the file its name would map to.
struct VanishedCase
{
    const char* name;
    bool renamed; // else deleted
    const char* button;
    const char* failureTitle;
    const char* failureMessage;
};

class VanishedPreset : public RenameDialog, public ::testing::WithParamInterface<VanishedCase>
{
};

// A listed preset's file vanishing while its dialog is open must make the operation fail and leave
// the file its name maps to untouched.
TEST_P (VanishedPreset, FailsAndLeavesTheOtherFile)
{
    const auto& c = GetParam();
    // "RockMetal.xml" is written by a save; "Rock+Metal.xml" is written by hand beside it, a name
    // the naming rule would map onto "RockMetal".
    savePreset ("RockMetal", 7.0f);
    ASSERT_TRUE (presetFolder().getChildFile ("Rock+Metal.xml").replaceWithText ("<PARAMETERS/>"));

    if (c.renamed)
    {
        ASSERT_NE (renameDialogFor ("Rock+Metal", "Moved"), nullptr);
    }
    else
    {
        // Delete's result id is 8000 plus the preset's index in the listing.
        bar().handlePresetMenuResult (8000 + files().indexOf ("Rock+Metal"));
        ASSERT_NE (waitForDialog(), nullptr);
    }

    // The file is removed after the dialog opens and before the answer, and the folder is captured
    // only then.
    ASSERT_TRUE (presetFolder().getChildFile ("Rock+Metal.xml").deleteFile());
    const auto before = folderContents (presetFolder());
    press (*waitForDialog(), c.button);

    expectFailure (c.failureTitle, c.failureMessage);
    // The failure must not touch "RockMetal.xml" or anything else.
    EXPECT_EQ (folderContents (presetFolder()), before);
}

// One row each for rename and delete, with the failure title and message each must show.
INSTANTIATE_TEST_SUITE_P (
    Operations,
    VanishedPreset,
    ::testing::Values (VanishedCase { "rename",
                                      true,
                                      "Rename",
                                      "Preset Not Renamed",
                                      "Preset \"Rock+Metal\" could not be renamed to \"Moved\"." },
                       VanishedCase { "delete",
                                      false,
                                      "Delete",
                                      "Preset Not Deleted",
                                      "Preset \"Rock+Metal\" could not be deleted." }),
    caseName);

// --- Deleting ---------------------------------------------------------------------------------------------

class DeleteConfirmation : public PresetDialogs
{
protected:
    // Opens the delete confirmation from the menu's delete item for the named preset.
    juce::AlertWindow* deleteDialogFor (const juce::String& presetName)
    {
        bar().handlePresetMenuResult (8000 + files().indexOf (presetName));
        return waitForDialog();
    }
};

TEST_F (DeleteConfirmation, AsksFirstThenDeletesAndConfirms)
{
    savePreset ("Lead", 1.0f);
    savePreset ("Solo", 2.0f);

    auto* dialog = deleteDialogFor ("Lead");
    ASSERT_NE (dialog, nullptr);
    // Delete asks first, with Return bound to "Delete" and Escape to "Cancel".
    EXPECT_EQ (titleOf (*dialog), "Delete Preset?");
    EXPECT_EQ (messageOf (*dialog), "Are you sure you want to delete \"Lead\"?");
    EXPECT_EQ (buttonsOf (*dialog), juce::StringArray ("Delete", "Cancel"));
    EXPECT_TRUE (
        buttonOf (*dialog, "Delete")->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (
        buttonOf (*dialog, "Cancel")->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));

    press (*dialog, "Delete");
    // Only the chosen preset goes; "Solo" stays listed.
    expectSuccess ("Preset \"Lead\" has been deleted.");
    EXPECT_EQ (files(), juce::StringArray ("Solo"));
}

TEST_F (DeleteConfirmation, CancelledKeepsThePreset)
{
    savePreset ("Lead", 1.0f);

    auto* dialog = deleteDialogFor ("Lead");
    ASSERT_NE (dialog, nullptr);
    press (*dialog, "Cancel");

    // Cancel closes without a message and the file stays.
    EXPECT_EQ (modalAfterCallbacks(), nullptr);
    EXPECT_EQ (files(), juce::StringArray ("Lead"));
}

TEST_F (DeleteConfirmation, DeleteThatFailsSaysSo)
{
    savePreset ("Lead", 1.0f);
    // "Lead" is made current before its file vanishes.
    processor.setCurrentPresetInfo ("Lead", true, false);

    auto* dialog = deleteDialogFor ("Lead");
    ASSERT_NE (dialog, nullptr);
    // Gone before the answer, removed by another instance.
    ASSERT_TRUE (presetFolder().getChildFile ("Lead.xml").deleteFile());
    press (*dialog, "Delete");

    // A delete of a file that is already gone reports failure rather than success.
    expectFailure ("Preset Not Deleted", "Preset \"Lead\" could not be deleted.");
}

// --- The preset menu with very many presets -------------------------------------------------------------

TEST_F (PresetDialogs, FirstAndLastItemsOfEachSubMenuActOnTheirPresetWhateverTheCount)
{
    // The folder is filled directly with 10001 files, P00000 to P10000, each holding its index
    // modulo 10.
    ASSERT_TRUE (presetFolder().createDirectory());
    // The count goes past the 3000 gap between the 5000 and 8000 bases the helpers above use (5000
    // + 3000 is 8000 + 0), so this test reads each id from the menu instead of computing it.
    constexpr int count = 10001;

    for (int i = 0; i < count; ++i)
        ASSERT_TRUE (presetFolder()
                         .getChildFile ("P" + juce::String (i).paddedLeft ('0', 5) + ".xml")
                         .replaceWithText ("<PARAMETERS><PARAM id=\"tight\" value=\"" + juce::String (i % 10)
                                           + "\"/></PARAMETERS>"));

    // Each item's id by its sub-menu's name and its text, from the menu as it opens now; no id may stand
    // for two items.
    const auto itemIds = [this]
    {
        // ids maps "<sub-menu> <last word of the item>" to the item's id; distinct collects every
        // id to catch one given twice.
        std::map<std::string, int> ids;
        std::set<int> distinct;
        std::string subMenu;

        for (const auto& line : describeMenu (bar().createPresetMenu()))
        {
            // Sub-menu header lines start with "sub "; item lines start with two spaces and then
            // the id.
            if (line.rfind ("sub ", 0) == 0)
            {
                subMenu = line.substr (4);
            }
            else if (line.rfind ("  ", 0) == 0)
            {
                const auto id = std::stoi (line.substr (2));
                // The key uses the item text's last word, e.g. "P00000 Load".
                ids[subMenu + " " + line.substr (line.rfind (' ') + 1)] = id;
                EXPECT_TRUE (distinct.insert (id).second) << "id " << id << " given twice";
            }
        }

        // Each preset gives three items (Load, Rename, Delete), so 10001 presets must give 30003
        // distinct ids.
        EXPECT_EQ (distinct.size(), 3u * (size_t) files().size());
        return ids;
    };

    // The first and last presets test both ends of the numbering.
    for (const auto* name : { "P00000", "P10000" })
    {
        SCOPED_TRACE (name);
        // Ids are read again for each name because the menu is rebuilt after the first preset has
        // been deleted.
        const auto ids = itemIds();

        bar().handlePresetMenuResult (ids.at (std::string (name) + " Load"));
        // Loading opens no dialog and makes the preset current.
        EXPECT_EQ (modalAfterCallbacks(), nullptr);
        EXPECT_EQ (processor.getCurrentPresetName(), name);

        bar().handlePresetMenuResult (ids.at (std::string (name) + " Rename"));
        auto* dialog = waitForDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (titleOf (*dialog), "Rename Preset");
        EXPECT_EQ (typedText (*dialog), name);
        // Rename is only opened and cancelled, so the preset is still there for the delete item.
        press (*dialog, "Cancel");

        bar().handlePresetMenuResult (ids.at (std::string (name) + " Delete"));
        dialog = waitForDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (messageOf (*dialog), "Are you sure you want to delete \"" + juce::String (name) + "\"?");
        press (*dialog, "Delete");
        expectSuccess ("Preset \"" + juce::String (name) + "\" has been deleted.");
        EXPECT_FALSE (presetFolder().getChildFile (juce::String (name) + ".xml").exists());
    }

    // Exactly the two deleted presets are gone.
    EXPECT_EQ (files().size(), count - 2);
}

// --- The success message ----------------------------------------------------------------------------------

TEST_F (PresetDialogs, SuccessMessageClosesItselfAfterThreeSeconds)
{
    // The message is shown directly, so its timer is tested alone.
    bar().showSuccessMessage ("Success", "Preset \"Lead\" has been saved.");
    // A SafePointer becomes null when the window is freed, which the last checks rely on.
    juce::Component::SafePointer<juce::AlertWindow> dialog (waitForDialog());
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (
        buttonOf (*dialog, "OK")->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));

    // At 2700 ms the message is still open and modal.
    runMessageLoopFor (2700);
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());

    // After 600 ms more, 3300 in all, it must have closed itself and been freed.
    runMessageLoopFor (600);
    EXPECT_EQ (dialog, nullptr) << "closed and freed";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// --- Placement --------------------------------------------------------------------------------------------

struct PlacementCase
{
    const char* name;
    int width, height;
    juce::Point<int> expectedSize;
};

class DialogPlacement : public PresetDialogs, public ::testing::WithParamInterface<PlacementCase>
{
};

// Dialog sizes are clamped: at least 175 high, never larger than the editor, and centred on it.
TEST_P (DialogPlacement, CentredOnTheEditorAtLeast175HighAndNeverLargerThanIt)
{
    const auto& c = GetParam();
    // Editor size 900 by 300 sets the bounds the rows below are clamped to.
    editor->setSize (900, 300);
    juce::AlertWindow dialog ("Title", "Message", juce::MessageBoxIconType::NoIcon);
    dialog.setSize (c.width, c.height);

    bar().centerDialogInWindow (dialog);

    EXPECT_EQ (dialog.getWidth(), c.expectedSize.x);
    EXPECT_EQ (dialog.getHeight(), c.expectedSize.y);
    EXPECT_NEAR (dialog.getScreenBounds().getCentreX(), editor->getScreenBounds().getCentreX(), 1);
    EXPECT_NEAR (dialog.getScreenBounds().getCentreY(), editor->getScreenBounds().getCentreY(), 1);
}

// Traces: 400 by 200 fits and stays; 120 high is raised to 175; 500 high is cut to the editor's
// 300; 1200 wide is cut to the editor's 900.
INSTANTIATE_TEST_SUITE_P (Sizes,
                          DialogPlacement,
                          ::testing::Values (PlacementCase { "fits", 400, 200, { 400, 200 } },
                                             PlacementCase { "low", 400, 120, { 400, 175 } },
                                             PlacementCase { "tallerThanTheEditor", 400, 500, { 400, 300 } },
                                             PlacementCase { "widerThanTheEditor", 1200, 200, { 900, 200 } }),
                          caseName);

// --- The editor closed while a dialog is open -------------------------------------------------------------

// Each case opens one dialog; the editor then closes and the dialog's first button is pressed.
struct OpenDialogCase
{
    const char* name;
    std::function<void (MenuBar&)> open;
    const char* button;
};

class EditorClosedWhileOpen : public PresetDialogs, public ::testing::WithParamInterface<OpenDialogCase>
{
};

TEST_P (EditorClosedWhileOpen, DialogStillDrawsAndItsButtonsDoNothingButCloseIt)
{
    const auto& c = GetParam();
    // Two presets exist so a wrongly acted-on button would show in the listing or in Solo's value.
    savePreset ("Lead", 1.0f);
    savePreset ("Solo", 2.0f);
    // Snapshot before any dialog; processor state must equal it after the button is pressed.
    const auto before = takeSnapshot (processor);

    // Each row calls the bar's method directly.
    c.open (bar());
    juce::Component::SafePointer<juce::AlertWindow> dialog (waitForDialog());
    ASSERT_NE (dialog, nullptr);

    // Only dialogs with a name box (save, rename) get "Solo" typed, a name that would meet an
    // existing preset.
    if (dialog->getTextEditor ("presetName") != nullptr)
        type (*dialog, "Solo");

    // The editor is closed while the dialog stays open.
    closeEditor();

    // Its look is still there to draw with.
    dialog->repaint();
    // The message loop runs so the repaint happens before the snapshot is taken.
    runMessageLoopFor (50);
    const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds());
    // One pixel is checked against a fixed colour, within a tolerance of 2, to show the dialog
    // still paints with its look after the editor is gone.
    EXPECT_TRUE (pixelIs (image, 20, 4, juce::Colour (0xff131415), 2));

    // The first button of each dialog is pressed after the editor has gone.
    press (*dialog, c.button);

    // The dialog must have closed and been freed.
    EXPECT_EQ (dialog, nullptr) << "closed and freed";
    EXPECT_EQ (modalAfterCallbacks(), nullptr);
    // Neither file changed: both presets are listed and "Solo" still holds 2.
    EXPECT_EQ (files(), juce::StringArray ("Lead", "Solo"));
    EXPECT_FLOAT_EQ (storedTight ("Solo"), 2.0f);
    EXPECT_EQ (takeSnapshot (processor), before);
}

// Rows cover save, overwrite prompt, rename, delete and the success message, each pressed on its
// confirming button.
INSTANTIATE_TEST_SUITE_P (
    Dialogs,
    EditorClosedWhileOpen,
    ::testing::Values (
        OpenDialogCase { "save", [] (MenuBar& bar) { bar.showSavePresetDialog(); }, "Save" },
        OpenDialogCase { "overwrite",
                         [] (MenuBar& bar) { bar.saveUserPresetWithOverwritePrompt ("Solo"); },
                         "Overwrite" },
        OpenDialogCase { "rename", [] (MenuBar& bar) { bar.showRenamePresetDialog ("Lead"); }, "Rename" },
        OpenDialogCase { "delete", [] (MenuBar& bar) { bar.confirmDeletePreset ("Solo"); }, "Delete" },
        OpenDialogCase { "success",
                         [] (MenuBar& bar) { bar.showSuccessMessage ("Success", "Saved."); },
                         "OK" }),
    caseName);

} // namespace
