#include "MenuBar.h"
#include "PresetAlertWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

// What the user typed, as far as names go: white space at either end means nothing.
juce::String typedName (juce::AlertWindow& dialog)
{
    return dialog.getTextEditorContents ("presetName").trim();
}

juce::String
    renameMessage (const juce::String& oldName, const juce::String& outcome, const juce::String& newName)
{
    return "Preset " + quoted (oldName.trim()) + " " + outcome + " " + quoted (newName) + ".";
}
} // namespace

// --- Saving ----------------------------------------------------------------------------------------------

void MenuBar::showSavePresetDialog()
{
    if (presettableProcessor == nullptr)
        return;

    auto* dialog = createQuestion ("Save Preset", "Enter a name:", "Save", proposePresetName());

    openDialog (dialog,
                [dialog] (MenuBar& bar, int result)
                {
                    if (result != 1)
                        return;

                    if (const auto name = typedName (*dialog); name.isNotEmpty())
                        bar.saveUserPresetWithOverwritePrompt (name);
                });
}

// The current user preset's name, so that saving again keeps it; otherwise the first free "MyPreset".
juce::String MenuBar::proposePresetName() const
{
    if (presettableProcessor == nullptr)
        return "MyPreset";

    if (presettableProcessor->isCurrentPresetUser())
        if (const auto current = presettableProcessor->getCurrentPresetName().trim(); current.isNotEmpty())
            return current;

    const auto names = presettableProcessor->getUserPresetNames();

    if (! names.contains ("MyPreset", true))
        return "MyPreset";

    for (int number = 1; number <= 9999; ++number)
        if (const auto candidate = "MyPreset" + juce::String (number); ! names.contains (candidate, true))
            return candidate;

    return "MyPreset_New";
}

void MenuBar::saveUserPresetWithOverwritePrompt (const juce::String& name)
{
    if (presettableProcessor == nullptr)
        return;

    const auto existing = presettableProcessor->findExistingUserPresetName (name);

    if (! existing.has_value())
    {
        saveUserPresetAndReport (name);
        return;
    }

    showOverwritePrompt (*existing,
                         [name, replaced = *existing] (MenuBar& bar)
                         { bar.saveUserPresetReplacing (name, replaced); });
}

// The save replaces the preset the user agreed to lose. Should another one have come in its way while the
// prompt was open, the user is asked again.
void MenuBar::saveUserPresetReplacing (const juce::String& name, const juce::String& replacedName)
{
    if (presettableProcessor->findExistingUserPresetName (name) == replacedName)
        saveUserPresetAndReport (name);
    else
        saveUserPresetWithOverwritePrompt (name);
}

void MenuBar::saveUserPresetAndReport (const juce::String& name)
{
    if (presettableProcessor->saveUserPreset (name))
    {
        refreshPresetButtonText();
        showSuccessMessage ("Success", "Preset " + quoted (name) + " has been saved.");
    }
    else
    {
        showFailureMessage ("Preset Not Saved", "Preset " + quoted (name) + " could not be saved.");
    }
}

// Any preset that the name would replace counts: one of the same name in another letter case, and one that
// the name is stored in the same file as ("A/B" and "AB").
bool MenuBar::userPresetExists (const juce::String& name) const
{
    return presettableProcessor != nullptr
           && presettableProcessor->findExistingUserPresetName (name).has_value();
}

// Names exactly the preset that goes, which may differ from the typed name (another letter case, or a
// name stored in the same file): the folder may hold more than one preset that differs only in case.
void MenuBar::showOverwritePrompt (const juce::String& existingName, std::function<void (MenuBar&)> overwrite)
{
    auto* dialog = createQuestion ("Overwrite Preset?",
                                   "A preset named " + quoted (existingName)
                                       + " already exists.\nDo you want to overwrite it?",
                                   "Overwrite");

    openDialog (dialog,
                [overwrite = std::move (overwrite)] (MenuBar& bar, int result)
                {
                    if (result == 1)
                        overwrite (bar);
                });
}

// --- Renaming --------------------------------------------------------------------------------------------

void MenuBar::showRenamePresetDialog (const juce::String& presetName)
{
    if (presettableProcessor == nullptr)
        return;

    auto* dialog = createQuestion ("Rename Preset", "Enter a new name:", "Rename", presetName);

    // The preset is renamed by its listed name, which is its own file's; white space at either end counts
    // only when comparing it with the new name.
    openDialog (dialog,
                [dialog, presetName] (MenuBar& bar, int result)
                {
                    const auto oldName = presetName.trim();
                    const auto newName = typedName (*dialog);

                    // A change of letter case alone is not made.
                    if (result == 1 && oldName.isNotEmpty() && newName.isNotEmpty()
                        && ! oldName.equalsIgnoreCase (newName))
                        bar.renamePresetWithOverwritePrompt (presetName, newName);
                });
}

void MenuBar::renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName)
{
    if (presettableProcessor == nullptr)
        return;

    const auto existing = presettableProcessor->findExistingUserPresetName (newName);

    // The new name would be stored where the preset already is: there is nothing to rename.
    if (existing == oldName)
        return;

    if (! existing.has_value())
    {
        renameUserPresetAndReport (oldName, newName);
        return;
    }

    showOverwritePrompt (*existing,
                         [oldName, newName, replaced = *existing] (MenuBar& bar)
                         { bar.renameUserPresetReplacing (oldName, newName, replaced); });
}

void MenuBar::renameUserPresetAndReport (const juce::String& oldName, const juce::String& newName)
{
    if (presettableProcessor->renameUserPreset (oldName, newName))
    {
        refreshPresetButtonText();
        showSuccessMessage ("Success", renameMessage (oldName, "was renamed to", newName));
    }
    else
    {
        showRenameFailure (oldName, newName);
    }
}

void MenuBar::showRenameFailure (const juce::String& oldName, const juce::String& newName)
{
    showFailureMessage ("Preset Not Renamed", renameMessage (oldName, "could not be renamed to", newName));
}

// Should another preset have come in the way while the prompt was open, the user is asked again.
void MenuBar::renameUserPresetReplacing (const juce::String& oldName,
                                         const juce::String& newName,
                                         const juce::String& replacedName)
{
    if (presettableProcessor->findExistingUserPresetName (newName) != replacedName)
    {
        renamePresetWithOverwritePrompt (oldName, newName);
        return;
    }

    if (presettableProcessor->renameUserPresetReplacing (oldName, newName, replacedName))
    {
        refreshPresetButtonText();
        showSuccessMessage ("Success", renameMessage (oldName, "was renamed to", newName));
    }
    else
    {
        showRenameFailure (oldName, newName);
    }
}

// --- Deleting --------------------------------------------------------------------------------------------

void MenuBar::confirmDeletePreset (const juce::String& presetName)
{
    if (presettableProcessor == nullptr)
        return;

    auto* dialog = createQuestion (
        "Delete Preset?", "Are you sure you want to delete " + quoted (presetName) + "?", "Delete");

    openDialog (dialog,
                [presetName] (MenuBar& bar, int result)
                {
                    if (result != 1)
                        return;

                    if (bar.presettableProcessor->deleteUserPreset (presetName))
                    {
                        bar.refreshPresetButtonText();
                        bar.showSuccessMessage ("Success",
                                                "Preset " + quoted (presetName) + " has been deleted.");
                    }
                    else
                    {
                        bar.showFailureMessage ("Preset Not Deleted",
                                                "Preset " + quoted (presetName) + " could not be deleted.");
                    }
                });
}

// --- Messages --------------------------------------------------------------------------------------------

void MenuBar::showSuccessMessage (const juce::String& title, const juce::String& message)
{
    auto* dialog = showMessage (title, message);

    juce::Timer::callAfterDelay (3000,
                                 [dialog = SafePointer<juce::AlertWindow> (dialog)]
                                 {
                                     if (dialog != nullptr)
                                         dialog->exitModalState (0);
                                 });
}

// Stays until the user has read it: a preset the user believes safe is not.
void MenuBar::showFailureMessage (const juce::String& title, const juce::String& message)
{
    showMessage (title, message);
}

// Without an icon, as the look draws none: the text is then centred.
juce::AlertWindow* MenuBar::showMessage (const juce::String& title, const juce::String& message)
{
    auto* dialog = createDialog (title, message, juce::MessageBoxIconType::NoIcon);
    dialog->addButton ("OK", 1, returnKey);
    openDialog (dialog, nullptr);
    return dialog;
}

// --- Every dialog --------------------------------------------------------------------------------------

juce::AlertWindow* MenuBar::createDialog (const juce::String& title,
                                          const juce::String& message,
                                          juce::MessageBoxIconType icon)
{
    return new PresetAlertWindow (title, message, icon, dialogLookAndFeel);
}

// With a name field it asks for a name; without one it is a warning. The button that acts answers 1 and
// takes Return; "Cancel" answers 0 and takes Escape.
juce::AlertWindow* MenuBar::createQuestion (const juce::String& title,
                                            const juce::String& message,
                                            const juce::String& action,
                                            const std::optional<juce::String>& name)
{
    auto* dialog = createDialog (title,
                                 message,
                                 name.has_value() ? juce::MessageBoxIconType::NoIcon
                                                  : juce::MessageBoxIconType::WarningIcon);

    if (name.has_value())
        dialog->addTextEditor ("presetName", *name, "Preset Name:");

    dialog->addButton (action, 1, returnKey);
    dialog->addButton ("Cancel", 0, escapeKey);
    return dialog;
}

// Modal with the keyboard focus, without blocking. The window is freed once its result has been handled;
// the handler runs only while the bar and its processor are there, and may still read the window.
void MenuBar::openDialog (juce::AlertWindow* dialog, std::function<void (MenuBar&, int)> handleResult)
{
    centerDialogInWindow (*dialog);

    dialog->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [bar = SafePointer<MenuBar> (this), handleResult = std::move (handleResult)] (int result)
            {
                if (bar != nullptr && bar->presettableProcessor != nullptr && handleResult != nullptr)
                    handleResult (*bar, result);
            }),
        true);

    // Typing goes straight into the name and replaces it: the field selects its text when it takes the
    // focus, which would otherwise go to the first button.
    if (auto* name = dialog->getTextEditor ("presetName"))
        name->grabKeyboardFocus();
}

// On the editor, or on the bar's own window when it is not inside one; never larger than that area, and
// never lower than 175 pixels.
void MenuBar::centerDialogInWindow (juce::AlertWindow& dialog)
{
    juce::Component* anchor = findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (anchor == nullptr)
        anchor = getTopLevelComponent();

    const auto area = anchor->getScreenBounds();
    const auto width = std::min (dialog.getWidth(), area.getWidth());
    const auto height = std::min (std::max (dialog.getHeight(), 175), area.getHeight());

    dialog.setBounds (dialog.getX(), dialog.getY(), width, height);
    dialog.centreAroundComponent (anchor, width, height);
}
