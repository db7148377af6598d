#pragma once

#include "AppInfo.h"
#include "EditorSizing.h"
#include "PluginProcessor.h"
#include "gui/KestrelGUI.h"
#include "menubar/MenuBar.h"
#include "menubar/UserPreferences.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's window: the menu bar across the top and the control panel below it. It sizes itself from
// the display that shows it, the display size chosen in the settings menu and the size remembered in the
// processor, keeps a fixed aspect ratio within limits taken from the display, and remembers the sizes the
// user gives it. It has no timer of its own: the panel and the bar run theirs.
class KestrelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit KestrelAudioProcessorEditor (KestrelAudioProcessor& processor);

    // The menu bar and the panel cover the whole window.
    void paint (juce::Graphics& g) override;
    void resized() override;

    int getMaximumAppWidth() const;
    // The 100 % size on the current display.
    EditorSizing::Size getBaseAppWindowBounds() const;
    // Sets the size limits, the fixed aspect ratio and the size from the preset or the remembered width,
    // and stores the applied size in the processor.
    void applyWindowSizing();

    // The sizing arithmetic for the display that shows the window (or, before it is shown, the display it
    // would be on).
    EditorSizing currentSizing() const;

    // The tests reach the parts directly.
    KestrelAudioProcessor& audioProcessor;
    AppInfo appInfo;
    KestrelGUI gui;
    MenuBar menuBar;
    UserPreferences userPreferences;
    bool isApplyingWindowSizing = false;
    MenuBar::GuiScalePreset currentGuiScalePreset = MenuBar::GuiScalePreset::percent100;
    // Shows the knobs' and the power button's tooltips inside the editor, in any host and the Standalone,
    // and goes with it.
    juce::TooltipWindow tooltipWindow { this };

private:
    // Handlers installed in the menu bar.
    void guiScalePresetChanged (MenuBar::GuiScalePreset preset);
    void resolutionModeChanged (MenuBar::ResolutionMode mode);

    void applyGraphicsModeFromPreferences();
    void applyResolutionMode (MenuBar::ResolutionMode mode);
    void rememberSize (int width, int height);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrelAudioProcessorEditor)
};
