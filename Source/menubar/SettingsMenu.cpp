/*
 * Builds the settings popup of the menu bar and acts on the user's choice. The popup lists five
 * display-size items, with the current preset ticked, then a "Make Default" switch ticked from the
 * stored preference. A chosen size becomes the current preset and is passed to the editor's
 * callback. It is stored as the default only while the switch is on. Toggling the switch stores
 * its new state and opens the menu again.
 */
#include "MenuBar.h"

namespace
{
// The five sizes are 920001 to 920005 in the order of the enumeration; "Make Default" skips 920006.
constexpr int firstSizeId = 920001;
constexpr int lastSizeId = 920005;
constexpr int makeDefaultId = 920007;

const char* const sizeNames[] = { "50%", "75%", "100%", "125%", "150%" };

// How the preferences store a display size: anything but the five sizes as 100 %.
juce::String preferenceString (MenuBar::GuiScalePreset preset)
{
    switch (preset)
    {
        case MenuBar::GuiScalePreset::percent50:
            return "50";
        case MenuBar::GuiScalePreset::percent75:
            return "75";
        case MenuBar::GuiScalePreset::percent100:
            return "100";
        case MenuBar::GuiScalePreset::percent125:
            return "125";
        case MenuBar::GuiScalePreset::percent150:
            return "150";
        case MenuBar::GuiScalePreset::fullscreen:
            return "fullscreen";
    }

    // Reached only for a value outside the enumerators, which is then stored as 100 %.
    return "100";
}
} // namespace

void MenuBar::showSettingsMenu()
{
    // Without an editor to resize, the menu would change nothing.
    if (onGuiScalePresetChanged == nullptr)
        return;

    const auto options = menuOptionsAt (settingsButton, 2.8f, 130.0f);
    showMenu (createSettingsMenu(), options, &MenuBar::handleSettingsMenuResult);
}

juce::PopupMenu MenuBar::createSettingsMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (menuLookAndFeel.get());
    const auto makeDefault = isGuiScaleAutoSaveEnabled();

    menu.addSectionHeader ("Display Size");

    // An item is ticked when the preset's number equals its index, so a preset past the five sizes
    // ticks none.
    for (int i = 0; i < (int) std::size (sizeNames); ++i)
        menu.addItem (firstSizeId + i, sizeNames[i], true, (int) currentGuiScalePreset == i);

    menu.addSeparator();
    menu.addItem (makeDefaultId, "Make Default", true, makeDefault);
    return menu;
}

void MenuBar::handleSettingsMenuResult (int itemId)
{
    if (itemId >= firstSizeId && itemId <= lastSizeId)
    {
        // The offset is the enumerator: item 920003 gives 2, the third size, "100%".
        const auto preset = (GuiScalePreset) (itemId - firstSizeId);
        currentGuiScalePreset = preset;

        if (isGuiScaleAutoSaveEnabled())
            userPreferences.saveDefaultGuiScalePreset (preferenceString (preset));

        if (onGuiScalePresetChanged != nullptr)
            onGuiScalePresetChanged (preset);
    }
    else if (itemId == makeDefaultId)
    {
        // Without the settings file the switch cannot change, and the menu simply opens again
        // unchanged.
        if (userPreferences.getInitialisedUserSettings() != nullptr)
        {
            const auto wasOn = isGuiScaleAutoSaveEnabled();
            userPreferences.saveGuiScaleAutoSaveEnabled (! wasOn);

            // Switching it off keeps the stored default.
            if (! wasOn)
                userPreferences.saveDefaultGuiScalePreset (preferenceString (currentGuiScalePreset));
        }

        // Shown again so the user sees the new tick.
        juce::MessageManager::callAsync (
            [bar = SafePointer<MenuBar> (this)]
            {
                // Null when the bar was deleted before the queued call runs.
                if (bar != nullptr)
                    bar->showSettingsMenu();
            });
    }
}

bool MenuBar::isGuiScaleAutoSaveEnabled() const
{
    if (auto* settings = userPreferences.getInitialisedUserSettings())
        return settings->getBoolValue ("guiScaleAutoSaveEnabled", false);

    return false;
}
