#include "CaseNames.h"
#include "menubar/MenuBarTestSupport.h"

// The preset and settings menus opened by their buttons: real windows, so these run under a display.
namespace
{
class MenuWindows : public EditorWindowTest
{
protected:
    // The bar is 18 % of the editor's height: 228 gives 41 pixels, 478 gives 86.
    void sizeBar (int width, int barHeight)
    {
        editor->setSize (width, (int) std::ceil (barHeight / 0.18));
        ASSERT_EQ (bar().getHeight(), barHeight);
        focusEditor();
    }

    // The window of the menu that the button opens.
    juce::Component* openMenuWith (juce::Button& button)
    {
        button.triggerClick();
        return modalAfterCallbacks();
    }

    // A choice made in the open menu: its window closes with the item's id.
    static void choose (juce::Component& menuWindow, int itemId)
    {
        menuWindow.exitModalState (itemId);
        runMessageLoopFor (50);
    }

    // Notes each size the editor is asked for, and passes it on.
    void wireSettings()
    {
        bar().setOnGuiScalePresetChanged (
            [this, resizeEditor = bar().onGuiScalePresetChanged] (MenuBar::GuiScalePreset scale)
            {
                chosen.push_back (scale);
                resizeEditor (scale);
            });
    }

    std::vector<MenuBar::GuiScalePreset> chosen;
};

struct WidthCase
{
    const char* name;
    int barWidth, barHeight;
    int presetMenuWidth, settingsMenuWidth;
};

class MenuWidth : public MenuWindows, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P (MenuWidth, MenusOpenAtTheirButtonsAtLeastAsWideAsTheBarAsks)
{
    const auto& c = GetParam();
    sizeBar (c.barWidth, c.barHeight);
    wireSettings();

    for (auto [button, minimumWidth] : { std::pair (&bar().presetButton, c.presetMenuWidth),
                                         std::pair (&bar().settingsButton, c.settingsMenuWidth) })
    {
        auto* menu = openMenuWith (*button);
        ASSERT_NE (menu, nullptr) << button->getName();
        EXPECT_EQ (dynamic_cast<juce::AlertWindow*> (menu), nullptr);
        EXPECT_EQ (&menu->getLookAndFeel(), bar().menuLookAndFeel.get());

        const auto window = menu->getScreenBounds();
        const auto at = button->getScreenBounds();
        EXPECT_GE (window.getWidth(), minimumWidth) << button->getName();
        EXPECT_LE (std::abs (window.getY() - at.getBottom()), 4) << "just below the button";
        EXPECT_TRUE (window.getHorizontalRange().intersects (at.getHorizontalRange()));

        choose (*menu, 0);
        ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P (BarSizes,
                          MenuWidth,
                          ::testing::Values (WidthCase { "bar800x41", 800, 41, 180, 130 },
                                             WidthCase { "bar1700x86", 1700, 86, 344, 241 }),
                          caseName);

TEST_F (MenuWindows, FactoryPresetChosenInTheMenuIsApplied)
{
    auto* menu = openMenuWith (bar().presetButton);
    ASSERT_NE (menu, nullptr);

    choose (*menu, 1001);

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Full Stack");
    EXPECT_TRUE (bar().presetButton.getLabel().startsWith ("Full Stack  "));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the menu does not come back";
}

TEST_F (MenuWindows, PresetMenuNeedsAProcessor)
{
    bar().setPresettableProcessor (nullptr);

    EXPECT_EQ (openMenuWith (bar().presetButton), nullptr);
}

TEST_F (MenuWindows, MakeDefaultReopensTheMenuWithTheNewTick)
{
    wireSettings();
    bar().setCurrentGuiScalePreset (MenuBar::GuiScalePreset::percent75);
    juce::Component::SafePointer<juce::Component> first (openMenuWith (bar().settingsButton));
    ASSERT_NE (first, nullptr);

    choose (*first, 920007);
    auto* reopened = modalAfterCallbacks();

    EXPECT_EQ (first, nullptr);
    ASSERT_NE (reopened, nullptr) << "the menu is shown again";
    EXPECT_LE (std::abs (reopened->getScreenY() - bar().settingsButton.getScreenBounds().getBottom()), 4);
    EXPECT_TRUE (bar().isGuiScaleAutoSaveEnabled());
    EXPECT_TRUE (chosen.empty());

    // A size chosen from the reopened menu closes it for good, resizes the editor and is the new default.
    const auto widthBefore = editor->getWidth();
    choose (*reopened, 920004);
    EXPECT_EQ (modalAfterCallbacks(), nullptr);
    EXPECT_EQ (chosen, std::vector<MenuBar::GuiScalePreset> { MenuBar::GuiScalePreset::percent125 });
    EXPECT_GT (editor->getWidth(), widthBefore);
    EXPECT_EQ (bar().getSavedDefaultGuiScalePreset(), MenuBar::GuiScalePreset::percent125);
}

TEST_F (MenuWindows, DismissingTheSettingsMenuChangesNothing)
{
    wireSettings();
    auto* menu = openMenuWith (bar().settingsButton);
    ASSERT_NE (menu, nullptr);

    choose (*menu, 0);

    EXPECT_EQ (modalAfterCallbacks(), nullptr);
    EXPECT_TRUE (chosen.empty());
    EXPECT_FALSE (bar().isGuiScaleAutoSaveEnabled());
    EXPECT_EQ (bar().getCurrentGuiScalePreset(), MenuBar::GuiScalePreset::percent100);
}

TEST_F (MenuWindows, SettingsMenuNeedsTheEditorsSizeHandler)
{
    bar().setOnGuiScalePresetChanged (nullptr);
    ASSERT_TRUE (bar().settingsButton.isVisible());

    EXPECT_EQ (openMenuWith (bar().settingsButton), nullptr);
}

// The editor closed while a menu is open: the menu may stay until the pointer moves, still in its look, and
// a choice made in it then does nothing; nor does the reopen after "Make Default".
TEST_F (MenuWindows, MenusLeftOpenWhenTheEditorClosesDoNothing)
{
    wireSettings();
    const auto before = takeSnapshot (processor);

    juce::Component::SafePointer<juce::Component> presetMenu (openMenuWith (bar().presetButton));
    ASSERT_NE (presetMenu, nullptr);
    closeEditor();
    runMessageLoopFor (50);

    if (presetMenu != nullptr)
    {
        presetMenu->repaint();
        runMessageLoopFor (50);
        choose (*presetMenu, 1001);
    }

    EXPECT_EQ (modalAfterCallbacks(), nullptr);
    EXPECT_EQ (takeSnapshot (processor), before);

    openEditor();
    wireSettings();
    bar().handleSettingsMenuResult (920007);
    closeEditor();
    EXPECT_EQ (modalAfterCallbacks(), nullptr) << "no menu reopens";
}
} // namespace
