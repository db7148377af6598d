#pragma once

#include "../AppInfo.h"
#include "../presets/PresettableProcessor.h"
#include "DialogLookAndFeel.h"
#include "IconButton.h"
#include "MenuBarLookAndFeel.h"
#include "UserPreferences.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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

    void showPresetMenu();
    void showSavePresetDialog();
    void showSettingsMenu();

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
    MenuBarLookAndFeel menuLookAndFeel;
    DialogLookAndFeel dialogLookAndFeel;
    juce::Colour backgroundColour { 0xff0a0b0c };

private:
    void refreshUndoRedoButtons();
    void updateSettingsButtonVisibility();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
