#include "MenuBar.h"

namespace
{
// Item ids count from each list's first name, in the order the menu was built from.
constexpr int factoryPresetIds = 1000;
constexpr int loadIds = 2000;
constexpr int renameIds = 5000;
constexpr int deleteIds = 8000;
constexpr int lastDeleteId = 910000;
} // namespace

void MenuBar::showPresetMenu()
{
    if (presettableProcessor == nullptr)
        return;

    // Built after the metrics are set, so its items take the bar's current size.
    const auto options = menuOptionsAt (presetButton, 4.0f, 180.0f);
    showMenu (createPresetMenu(), options, &MenuBar::handlePresetMenuResult);
}

juce::PopupMenu MenuBar::createPresetMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (menuLookAndFeel.get());

    if (presettableProcessor == nullptr)
        return menu;

    const auto currentName = presettableProcessor->getCurrentPresetName();
    const auto currentIsUser = presettableProcessor->isCurrentPresetUser();

    menu.addSectionHeader ("Factory Presets");
    const auto factoryNames = presettableProcessor->getFactoryPresetNames();

    // The tick follows the name, not the modified mark: an edited factory preset stays ticked.
    for (int i = 0; i < factoryNames.size(); ++i)
        menu.addItem (
            factoryPresetIds + i, factoryNames[i], true, ! currentIsUser && factoryNames[i] == currentName);

    const auto userNames = presettableProcessor->getUserPresetNames();

    if (userNames.isEmpty())
        return menu;

    menu.addSeparator();
    menu.addSectionHeader ("User Presets");

    for (int i = 0; i < userNames.size(); ++i)
    {
        juce::PopupMenu actions;
        actions.setLookAndFeel (menuLookAndFeel.get());
        actions.addItem (loadIds + i, "Load");
        actions.addItem (renameIds + i, "Rename");
        actions.addItem (deleteIds + i, "Delete");
        menu.addSubMenu (userNames[i], actions);
    }

    return menu;
}

// The lists are read again: a preset may have been added or removed while the menu was open, and an id
// past the end of the fresh list does nothing.
void MenuBar::handlePresetMenuResult (int itemId)
{
    if (itemId == 0 || presettableProcessor == nullptr)
        return;

    if (itemId >= factoryPresetIds && itemId < loadIds)
    {
        const auto names = presettableProcessor->getFactoryPresetNames();
        const auto index = itemId - factoryPresetIds;

        if (juce::isPositiveAndBelow (index, names.size()))
        {
            presettableProcessor->applyFactoryPreset (names[index]);
            refreshPresetButtonText();
        }

        return;
    }

    if (itemId < loadIds || itemId > lastDeleteId)
        return;

    const auto names = presettableProcessor->getUserPresetNames();
    const auto base = itemId < renameIds ? loadIds : itemId < deleteIds ? renameIds : deleteIds;
    const auto index = itemId - base;

    if (! juce::isPositiveAndBelow (index, names.size()))
        return;

    if (base == loadIds)
    {
        if (presettableProcessor->loadUserPreset (names[index]))
            refreshPresetButtonText();
    }
    else if (base == renameIds)
    {
        showRenamePresetDialog (names[index]);
    }
    else
    {
        confirmDeletePreset (names[index]);
    }
}
