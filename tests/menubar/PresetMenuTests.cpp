/*
 * Checks the preset menu that a MenuBar builds from the fixture's processor, and what the bar does
 * with the id the user picks. Menus are compared as the line lists that describeMenu returns, and
 * factoryLines supplies the expected factory part. The result tests save user presets, apply a
 * factory preset and pick an id. They then expect either a new current preset with an undo step,
 * or an unchanged snapshot and button label. Ids are resolved against the preset list as it is
 * when handlePresetMenuResult runs.
 */
#include "CaseNames.h"
#include "menubar/MenuBarTestSupport.h"

// The preset menu as data and its result handler; nothing here opens a window.
namespace
{
class PresetMenu : public PresetFolderTest
{
protected:
    void SetUp() override
    {
        PresetFolderTest::SetUp();
        // Without this wiring the bar builds an empty menu and ignores choices, as the last test
        // shows.
        bar.setPresettableProcessor (&processor);
    }

    // The value of "tight" tells the saved presets apart when one is loaded later.
    void savePreset (const juce::String& name, float tight)
    {
        setPlainValue (processor, "tight", tight);
        ASSERT_TRUE (processor.saveUserPreset (name));
    }

    // The factory part of the menu, with the given name ticked.
    std::vector<std::string> factoryLines (const juce::String& ticked = {}) const
    {
        // Factory ids start at 1000 in list order, so the third preset is "1002 <name>". The tick
        // is added only on an exact, case-sensitive name match.
        std::vector<std::string> lines { "header Factory Presets" };
        const auto names = processor.getFactoryPresetNames();

        for (int i = 0; i < names.size(); ++i)
            lines.push_back (std::to_string (1000 + i) + " " + names[i].toStdString()
                             + (names[i] == ticked ? " [ticked]" : ""));

        return lines;
    }

    int factoryIndex (const juce::String& name) const
    {
        return processor.getFactoryPresetNames().indexOf (name);
    }

    MenuBar bar;
};

TEST_F (PresetMenu, WithoutUserPresetsHoldsOnlyTheEighteenFactoryPresets)
{
    processor.applyFactoryPreset ("Full Stack");

    const auto lines = describeMenu (bar.createPresetMenu());

    // One header and eighteen presets: with no user presets there is no separator and no user
    // section.
    EXPECT_EQ (lines.size(), 19u);
    EXPECT_EQ (lines, factoryLines ("Full Stack"));
}

TEST_F (PresetMenu, UserPresetsFollowASeparatorEachWithLoadRenameAndDelete)
{
    savePreset ("lead", 1.0f);
    savePreset ("Ambient", 2.0f);
    savePreset ("B", 3.0f);
    // B is now the current preset, yet the expected lines below carry no tick.
    ASSERT_TRUE (processor.loadUserPreset ("B"));

    auto expected = factoryLines();

    // User presets follow sorted by name, each as a submenu whose ids share the preset's index.
    // Ambient is index 0, so 2000, 5000 and 8000; lead is index 2, so 2002, 5002 and 8002.
    for (const auto* line : { "separator",
                              "header User Presets",
                              "sub Ambient",
                              "  2000 Load",
                              "  5000 Rename",
                              "  8000 Delete",
                              "sub B",
                              "  2001 Load",
                              "  5001 Rename",
                              "  8001 Delete",
                              "sub lead",
                              "  2002 Load",
                              "  5002 Rename",
                              "  8002 Delete" })
        expected.push_back (line);

    EXPECT_EQ (describeMenu (bar.createPresetMenu()), expected) << "the loaded user preset is not ticked";
}

struct TickCase
{
    const char* name;
    const char* currentName;
    bool isUser;
    bool modified;
    const char* ticked;
};

class PresetMenuTick : public PresetMenu, public ::testing::WithParamInterface<TickCase>
{
};

TEST_P (PresetMenuTick, MarksTheCurrentFactoryPresetByItsExactName)
{
    const auto& c = GetParam();
    // Sets the current name and its flags directly, with nothing loaded, so only the ticking rule
    // is tested.
    processor.setCurrentPresetInfo (c.currentName, c.isUser, c.modified);

    EXPECT_EQ (describeMenu (bar.createPresetMenu()), factoryLines (c.ticked));
}

// A modified factory preset keeps its tick. A user preset with a factory name, a name that differs
// only in letter case, and the placeholder "Presets" tick nothing.
INSTANTIATE_TEST_SUITE_P (
    CurrentPresets,
    PresetMenuTick,
    ::testing::Values (TickCase { "factory", "Palm Mute", false, false, "Palm Mute" },
                       TickCase { "modifiedFactory", "Palm Mute", false, true, "Palm Mute" },
                       TickCase { "userPresetOfAFactoryName", "Palm Mute", true, false, "" },
                       TickCase { "otherLetterCase", "palm mute", false, false, "" },
                       TickCase { "noPreset", "Presets", false, false, "" }),
    caseName);

// Each case: the id chosen and the preset that is current afterwards; none for ids that do nothing.
struct ResultCase
{
    const char* name;
    int itemId;
    const char* currentAfterwards;
};

class PresetMenuResult : public PresetMenu, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P (PresetMenuResult, AppliesOrLoadsThePresetAtTheIdsIndexInTheFreshList)
{
    const auto& c = GetParam();
    savePreset ("Lead", 1.0f);
    savePreset ("Solo", -2.0f);
    processor.applyFactoryPreset ("Glass Top");
    // With the history empty, canUndo afterwards can only come from the chosen id.
    processor.undoManager.clearUndoHistory();
    // Brings the label up to date with Glass Top, so an unchanged label after a no-op choice means
    // something.
    bar.refreshPresetButtonText();
    const auto before = takeSnapshot (processor);
    const auto buttonBefore = bar.presetButton.getLabel();

    bar.handlePresetMenuResult (c.itemId);

    if (c.currentAfterwards == nullptr)
    {
        EXPECT_EQ (takeSnapshot (processor), before);
        EXPECT_EQ (bar.presetButton.getLabel(), buttonBefore);
        return;
    }

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), c.currentAfterwards);
    EXPECT_TRUE (bar.presetButton.getLabel().startsWith (c.currentAfterwards))
        << "the button follows at once";
    EXPECT_TRUE (processor.canUndo()) << "one step";
}

// Ids 1000 to 1017 cover the eighteen factory presets. With only Lead and Solo saved, index 2 of
// load, rename or delete points at nothing. The same holds for 1018 to 1999, for ids outside every
// range, for negatives and for 0 from a dismissed menu.
INSTANTIATE_TEST_SUITE_P (Ids,
                          PresetMenuResult,
                          ::testing::Values (ResultCase { "firstFactoryPreset", 1000, "Studio Tight" },
                                             ResultCase { "factoryPreset", 1015, "Palm Mute" },
                                             ResultCase { "lastFactoryPreset", 1017, "Mix Ready" },
                                             ResultCase { "pastTheFactoryPresets", 1018, nullptr },
                                             ResultCase { "endOfTheFactoryRange", 1999, nullptr },
                                             ResultCase { "loadFirst", 2000, "Lead" },
                                             ResultCase { "loadSecond", 2001, "Solo" },
                                             ResultCase { "loadPastTheList", 2002, nullptr },
                                             ResultCase { "renamePastTheList", 5002, nullptr },
                                             ResultCase { "deletePastTheList", 8002, nullptr },
                                             ResultCase { "endOfTheDeleteRange", 910000, nullptr },
                                             ResultCase { "pastEveryRange", 910001, nullptr },
                                             ResultCase { "belowEveryRange", 999, nullptr },
                                             ResultCase { "negative", -1, nullptr },
                                             ResultCase { "dismissed", 0, nullptr }),
                          caseName);

TEST_F (PresetMenu, IdsActOnTheListAsItIsWhenTheChoiceArrives)
{
    savePreset ("A", 1.0f);
    savePreset ("B", 2.0f);
    savePreset ("C", 3.0f);
    // The menu's ids were given out while A, B and C existed.
    const auto menu = bar.createPresetMenu();

    // Removed outside the program while the menu is open.
    ASSERT_TRUE (presetFolder().getChildFile ("A.xml").deleteFile());
    const auto before = takeSnapshot (processor);

    // With A gone the fresh list is B, C, so index 2 is past its end and nothing changes.
    bar.handlePresetMenuResult (2002);
    EXPECT_EQ (takeSnapshot (processor), before) << "past the end of the fresh list";

    // Index 1 is now C, not B as in the open menu; tight at 3 confirms which file was loaded.
    bar.handlePresetMenuResult (2001);
    EXPECT_EQ (processor.getCurrentPresetName(), "C");
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 3.0f);
}

TEST_F (PresetMenu, LoadThatFailsLeavesEverythingAsItWas)
{
    ASSERT_TRUE (presetFolder().createDirectory());
    // Truncated XML as the only user preset, so id 2000 points at it and loading it fails.
    ASSERT_TRUE (presetFolder().getChildFile ("Broken.xml").replaceWithText ("<PARAMETERS><PARAM"));
    processor.applyFactoryPreset ("Chugs");
    // The edit makes the state modified, which a failed load must leave as it is.
    recordEdit (processor, "air", 5.0f);
    bar.refreshPresetButtonText();
    const auto before = takeSnapshot (processor);
    const auto buttonBefore = bar.presetButton.getLabel();

    bar.handlePresetMenuResult (2000);

    EXPECT_EQ (takeSnapshot (processor), before);
    EXPECT_EQ (bar.presetButton.getLabel(), buttonBefore);
}

TEST_F (PresetMenu, WithoutAProcessorIsEmptyAndChoicesDoNothing)
{
    MenuBar unwired;
    EXPECT_TRUE (describeMenu (unwired.createPresetMenu()).empty());

    unwired.handlePresetMenuResult (1000);
    unwired.handlePresetMenuResult (2000);
    // The fixture's processor keeps the placeholder name, so neither choice reached it.
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
}
} // namespace
