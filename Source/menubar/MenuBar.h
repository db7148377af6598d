#pragma once

#include "../AppInfo.h"
#include "../presets/PresettableProcessor.h"
#include "DialogLookAndFeel.h"
#include "IconButton.h"
#include "MenuBarLookAndFeel.h"
#include "UserPreferences.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

// The strip across the top of the editor: undo, redo, the preset menu, save and the settings menu. It
// reaches the processor only through its preset interface, keeps its own handle on the preferences for
// the display size, and reports the display size chosen in its settings menu to the editor.
class MenuBar : public juce::Component, public juce::Timer
{
public:
    // The window size the editor applies; the settings menu offers 50 % to 150 %.
    enum class GuiScalePreset : int
    {
        percent50,
        percent75,
        percent100,
        percent125,
        percent150,
        fullscreen
    };

    // The resampling quality with which the control panel draws its images.
    enum class ResolutionMode : int
    {
        automatic,
        low,
        medium,
        high
    };

    MenuBar();

    // The editor's wiring, in the order it calls them.
    void setPresettableProcessor (PresettableProcessor* processor);
    void setAppInfo (const AppInfo& info);
    void setShowSettingsButton (bool shouldShow);
    void setCurrentGuiScalePreset (GuiScalePreset preset);
    void setOnResolutionModeChanged (std::function<void (ResolutionMode)> callback);
    void setOnGuiScalePresetChanged (std::function<void (GuiScalePreset)> callback);
    void setResolutionMode (ResolutionMode mode);

    // The display size stored as the default; 100 % when there is none or the preferences cannot be read.
    GuiScalePreset getSavedDefaultGuiScalePreset() const;
    GuiScalePreset getCurrentGuiScalePreset() const { return currentGuiScalePreset; }
    ResolutionMode getResolutionMode() const { return resolutionMode; }

    void refreshPresetButtonText();

    // The preset menu: the factory presets, and each user preset with Load, Rename and Delete. The menu is
    // built afresh each time it opens; its result is handled once the user has chosen (0: dismissed).
    void showPresetMenu();
    juce::PopupMenu createPresetMenu() const;
    void handlePresetMenuResult (int itemId);

    // The preset dialogs. Each is modal without blocking: what follows a choice runs in the dialog's
    // callback, which does nothing once the bar is gone.
    void showSavePresetDialog();
    juce::String proposePresetName() const;
    void saveUserPresetWithOverwritePrompt (const juce::String& name);
    void showRenamePresetDialog (const juce::String& presetName);
    void renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName);
    void confirmDeletePreset (const juce::String& presetName);
    // Closes by itself after three seconds.
    void showSuccessMessage (const juce::String& title, const juce::String& message);
    void showFailureMessage (const juce::String& title, const juce::String& message);
    void centerDialogInWindow (juce::AlertWindow& dialog);
    // Whether saving under the name would replace a user preset.
    bool userPresetExists (const juce::String& name) const;

    // The settings menu: the display size and "Make Default".
    void showSettingsMenu();
    juce::PopupMenu createSettingsMenu() const;
    void handleSettingsMenuResult (int itemId);
    bool isGuiScaleAutoSaveEnabled() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // The menus, the dialogs and the tests reach the rest directly.
    PresettableProcessor* presettableProcessor = nullptr;
    // Reading the stored default opens the file on first use, also from the const reader above.
    mutable UserPreferences userPreferences;
    AppInfo appInfo;
    IconButton undoButton { "Undo" };
    IconButton redoButton { "Redo" };
    IconButton presetButton { "Preset" };
    IconButton saveButton { "Save" };
    IconButton settingsButton { "Settings" };
    ResolutionMode resolutionMode = ResolutionMode::automatic;
    GuiScalePreset currentGuiScalePreset = GuiScalePreset::percent100;
    bool showSettingsButton = false;
    std::function<void (ResolutionMode)> onResolutionModeChanged;
    std::function<void (GuiScalePreset)> onGuiScalePresetChanged;
    // Shared with the menus and dialogs that the bar opens, which may outlive it (the editor closed while
    // one of them is open).
    std::shared_ptr<MenuBarLookAndFeel> menuLookAndFeel = std::make_shared<MenuBarLookAndFeel>();
    std::shared_ptr<DialogLookAndFeel> dialogLookAndFeel = std::make_shared<DialogLookAndFeel>();
    juce::Colour backgroundColour { 0xff0a0b0c };

private:
    void refreshUndoRedoButtons();
    void updateSettingsButtonVisibility();
    void updateMenuMetrics();
    juce::PopupMenu::Options
        menuOptionsAt (juce::Component& target, float widthPerBarHeight, float minimumWidth);
    void showMenu (juce::PopupMenu menu,
                   const juce::PopupMenu::Options& options,
                   void (MenuBar::*handleResult) (int));

    void saveUserPresetAndReport (const juce::String& name);
    void saveUserPresetReplacing (const juce::String& name, const juce::String& replacedName);
    void renameUserPresetAndReport (const juce::String& oldName, const juce::String& newName);
    void renameUserPresetReplacing (const juce::String& oldName,
                                    const juce::String& newName,
                                    const juce::String& replacedName);
    void showRenameFailure (const juce::String& oldName, const juce::String& newName);
    void showOverwritePrompt (const juce::String& existingName, std::function<void (MenuBar&)> overwrite);
    juce::AlertWindow* showMessage (const juce::String& title, const juce::String& message);
    juce::AlertWindow*
        createDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon);
    juce::AlertWindow* createQuestion (const juce::String& title,
                                       const juce::String& message,
                                       const juce::String& action,
                                       const std::optional<juce::String>& name = std::nullopt);
    void openDialog (juce::AlertWindow* dialog, std::function<void (MenuBar&, int)> handleResult);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
