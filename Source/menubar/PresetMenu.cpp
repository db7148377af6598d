#include "MenuBar.h"

#include <optional>

namespace
{
// Item ids count from each list's first name, in the order the menu was built from. The first user presets
// take their ids from three fixed ranges; each preset past the ranges' size takes three ids of its own
// above them all, so no two items share an id however many presets there are.
constexpr int factoryPresetIds = 1000;
constexpr int loadIds = 2000;
constexpr int renameIds = 5000;
constexpr int deleteIds = 8000;
constexpr int lastDeleteId = 910000;
constexpr int presetsInRanges = renameIds - loadIds;
constexpr int laterPresetIds = 1000000;

enum class UserPresetAction
{
    load,
    rename,
    remove
};

constexpr UserPresetAction userPresetActions[] { UserPresetAction::load,
                                                 UserPresetAction::rename,
                                                 UserPresetAction::remove };

int userPresetItemId (int index, UserPresetAction action)
{
    if (index < presetsInRanges)
        return (action == UserPresetAction::load     ? loadIds
                : action == UserPresetAction::rename ? renameIds
                                                     : deleteIds)
               + index;

    return laterPresetIds + 3 * (index - presetsInRanges) + (int) action;
}

struct UserPresetItem
{
    int index;
    UserPresetAction action;
};

std::optional<UserPresetItem> findUserPresetItem (int itemId)
{
    if (itemId >= laterPresetIds)
    {
        const auto offset = itemId - laterPresetIds;
        return UserPresetItem { presetsInRanges + offset / 3, userPresetActions[offset % 3] };
    }

    if (itemId < loadIds || itemId > lastDeleteId)
        return std::nullopt;

    if (itemId < renameIds)
        return UserPresetItem { itemId - loadIds, UserPresetAction::load };

    if (itemId < deleteIds)
        return UserPresetItem { itemId - renameIds, UserPresetAction::rename };

    return UserPresetItem { itemId - deleteIds, UserPresetAction::remove };
}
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
        actions.addItem (userPresetItemId (i, UserPresetAction::load), "Load");
        actions.addItem (userPresetItemId (i, UserPresetAction::rename), "Rename");
        actions.addItem (userPresetItemId (i, UserPresetAction::remove), "Delete");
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

    const auto item = findUserPresetItem (itemId);

    if (! item.has_value())
        return;

    const auto names = presettableProcessor->getUserPresetNames();

    if (! juce::isPositiveAndBelow (item->index, names.size()))
        return;

    const auto& name = names[item->index];

    if (item->action == UserPresetAction::load)
    {
        if (presettableProcessor->loadUserPreset (name))
            refreshPresetButtonText();
    }
    else if (item->action == UserPresetAction::rename)
    {
        showRenamePresetDialog (name);
    }
    else
    {
        confirmDeletePreset (name);
    }
}
