/*
 * Tests the settings menu without opening a window. describeMenu turns each built menu into text
 * lines, which settingsLines predicts. handleSettingsMenuResult is called directly with item ids,
 * as if the user had picked them. The SettingsMenu fixture wires each bar the way the editor does:
 * every scale passed to the change callback is recorded in chosen, and stored reads values
 * straight from the file on disk. An earlier session is imitated by saving through a separate
 * UserPreferences. Tests then construct and wire a new MenuBar only after that save, so it starts
 * from what was stored.
 */
#include "CaseNames.h"
#include "menubar/MenuBarTestSupport.h"

// The settings menu as data, its result handler and what it leaves in the preferences file; nothing here
// opens a window.
namespace
{
using Scale = MenuBar::GuiScalePreset;

class SettingsMenu : public PresetFolderTest
{
protected:
    void SetUp() override
    {
        PresetFolderTest::SetUp();
        wire (bar);
    }

    // As the editor wires its bar.
    void wire (MenuBar& menuBar)
    {
        menuBar.setAppInfo (AppInfo());
        // Each size choice is appended, so tests check both that a choice reached the editor and
        // that it reached it only once.
        menuBar.setOnGuiScalePresetChanged ([this] (Scale scale) { chosen.push_back (scale); });
    }

    static juce::File settingsFile()
    {
        // The path comes from a default AppInfo, the same one wire gives each bar, so stored reads
        // the file those bars write.
        return getVersionedDirectory (AppInfo()).getChildFile ("Kestrel.settings");
    }

    // What the file on disk holds for a key; "absent" without the key or the file.
    static juce::String stored (const juce::String& key)
    {
        // A missing or unparseable file gives null and falls through to "absent". Only VALUE
        // children are scanned, and the first one whose name matches wins.
        if (const auto xml = juce::XmlDocument::parse (settingsFile()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");

        return "absent";
    }

    // Settings as an earlier session left them, read by a bar made afterwards.
    void storeEarlierSettings (const juce::String& defaultSize, bool makeDefault)
    {
        UserPreferences earlier;
        // initialised is set by hand after initialiseAppProperties; without it the savers neither
        // read nor write, as the preferences tests show.
        earlier.initialiseAppProperties();
        earlier.initialised = true;
        earlier.saveDefaultGuiScalePreset (defaultSize);
        earlier.saveGuiScaleAutoSaveEnabled (makeDefault);
    }

    MenuBar bar;
    std::vector<Scale> chosen;
};

// Builds the expected menu: a header, sizes 920001 to 920005, a separator, then Make Default as
// 920007, with 920006 unused. tickedSize indexes sizes, so 2 ticks 100% and -1 ticks nothing;
// settingsLines (1, true) ticks "920002 75%" and Make Default.
std::vector<std::string> settingsLines (int tickedSize, bool makeDefault)
{
    std::vector<std::string> lines { "header Display Size" };
    const char* sizes[] = { "50%", "75%", "100%", "125%", "150%" };

    for (int i = 0; i < 5; ++i)
        lines.push_back (std::to_string (920001 + i) + " " + sizes[i] + (i == tickedSize ? " [ticked]" : ""));

    lines.push_back ("separator");
    lines.push_back (std::string ("920007 Make Default") + (makeDefault ? " [ticked]" : ""));
    return lines;
}

TEST_F (SettingsMenu, TicksTheCurrentSizeAndTheStoredMakeDefaultSwitch)
{
    // A fresh bar ticks 100% at index 2 and leaves Make Default off.
    EXPECT_EQ (describeMenu (bar.createSettingsMenu()), settingsLines (2, false));

    bar.setCurrentGuiScalePreset (Scale::percent75);
    EXPECT_EQ (describeMenu (bar.createSettingsMenu()), settingsLines (1, false));

    bar.setCurrentGuiScalePreset (Scale::fullscreen);
    EXPECT_EQ (describeMenu (bar.createSettingsMenu()), settingsLines (-1, false)) << "no size ticked";

    // Storing 150 with the switch on, then building a new bar, shows that both ticks come from the
    // file; 150% is index 4.
    storeEarlierSettings ("150", true);
    MenuBar later;
    wire (later);
    EXPECT_EQ (describeMenu (later.createSettingsMenu()), settingsLines (4, true));
}

// Each case: whether "Make Default" is on, the size chosen, and the default stored afterwards.
struct SizeCase
{
    const char* name;
    bool makeDefault;
    // Passed to handleSettingsMenuResult: 920001 plus the index into the size list.
    int itemId;
    Scale scale;
    // The defaultGuiScalePreset text expected on disk afterwards; it stays "75" whenever Make
    // Default is off.
    const char* storedDefault;
};

class SettingsMenuSize : public SettingsMenu, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P (SettingsMenuSize, ResizesTheEditorAndStoresTheDefaultOnlyWithMakeDefaultOn)
{
    const auto& c = GetParam();
    // Every case starts from a stored 75, so any other stored value can only come from the choice.
    storeEarlierSettings ("75", c.makeDefault);
    MenuBar menuBar;
    wire (menuBar);
    ASSERT_EQ (menuBar.getCurrentGuiScalePreset(), Scale::percent75);

    menuBar.handleSettingsMenuResult (c.itemId);

    EXPECT_EQ (chosen, std::vector<Scale> { c.scale });
    EXPECT_EQ (menuBar.getCurrentGuiScalePreset(), c.scale);
    EXPECT_EQ (stored ("defaultGuiScalePreset"), c.storedDefault);
    // The switch is written as 1 or 0, and choosing a size leaves it as it was.
    EXPECT_EQ (stored ("guiScaleAutoSaveEnabled"), c.makeDefault ? "1" : "0");

    // The editor opened next time starts from what is stored.
    MenuBar next;
    // next is not wired, so only its starting size is checked. That size follows the stored
    // default only when Make Default was on.
    next.setAppInfo (AppInfo());
    EXPECT_EQ (next.getCurrentGuiScalePreset(), c.makeDefault ? c.scale : Scale::percent75);
}

INSTANTIATE_TEST_SUITE_P (
    Sizes,
    SettingsMenuSize,
    ::testing::Values (SizeCase { "offChoosing125", false, 920004, Scale::percent125, "75" },
                       SizeCase { "onChoosing125", true, 920004, Scale::percent125, "125" },
                       SizeCase { "onChoosing50", true, 920001, Scale::percent50, "50" },
                       SizeCase { "onChoosing150", true, 920005, Scale::percent150, "150" },
                       // The size already ticked still reaches the editor.
                       SizeCase { "offChoosingTheCurrent", false, 920002, Scale::percent75, "75" },
                       SizeCase { "onChoosingTheCurrent", true, 920002, Scale::percent75, "75" }),
    caseName);

TEST_F (SettingsMenu, MakeDefaultStoresTheCurrentSizeWhenSwitchedOnAndKeepsItWhenSwitchedOff)
{
    bar.setCurrentGuiScalePreset (Scale::percent75);

    // Switching on writes the current 75 as the default, together with the switch.
    bar.handleSettingsMenuResult (920007);
    EXPECT_EQ (stored ("guiScaleAutoSaveEnabled"), "1");
    EXPECT_EQ (stored ("defaultGuiScalePreset"), "75");
    EXPECT_EQ (describeMenu (bar.createSettingsMenu()), settingsLines (1, true));

    bar.setCurrentGuiScalePreset (Scale::percent125);
    // Switching off writes only the switch: the default stays 75 although the size is now 125,
    // which the menu ticks at index 3.
    bar.handleSettingsMenuResult (920007);
    EXPECT_EQ (stored ("guiScaleAutoSaveEnabled"), "0");
    EXPECT_EQ (stored ("defaultGuiScalePreset"), "75");
    EXPECT_EQ (describeMenu (bar.createSettingsMenu()), settingsLines (3, false));

    EXPECT_TRUE (chosen.empty()) << "the window keeps its size";
}

TEST_F (SettingsMenu, OtherIdsAndDismissalChangeNothing)
{
    // A stored 125 with the switch on lets the checks notice any size change or any rewritten
    // value.
    storeEarlierSettings ("125", true);
    MenuBar menuBar;
    wire (menuBar);
    const auto before = settingsFile().loadFileAsString();

    // 0 is a dismissed menu; 920000, 920006 and 920008 lie next to the real ids, while -1 and 1000
    // lie far from them.
    for (const auto itemId : { 0, 920000, 920006, 920008, -1, 1000 })
        menuBar.handleSettingsMenuResult (itemId);

    EXPECT_TRUE (chosen.empty());
    EXPECT_EQ (menuBar.getCurrentGuiScalePreset(), Scale::percent125);
    EXPECT_EQ (settingsFile().loadFileAsString(), before);
}

TEST_F (SettingsMenu, WithoutPreferencesSizesStillResizeAndNothingIsStored)
{
    MenuBar unprepared;
    // No setAppInfo call, so this bar has no preferences to read or write; only the size callback
    // is wired.
    unprepared.setOnGuiScalePresetChanged ([this] (Scale scale) { chosen.push_back (scale); });

    EXPECT_EQ (describeMenu (unprepared.createSettingsMenu()), settingsLines (2, false));

    // 920003 is 100%, already current, yet it still reaches the callback; 920007 is then taken
    // without storing anything.
    unprepared.handleSettingsMenuResult (920003);
    unprepared.handleSettingsMenuResult (920007);

    EXPECT_EQ (chosen, std::vector<Scale> { Scale::percent100 });
    EXPECT_FALSE (settingsFile().exists());
}
} // namespace
