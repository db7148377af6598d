#include "PluginEditor.h"

namespace
{
// The display whose area holds most of the window, else the main display, else the bounding box of
// every display's user area (empty when there is none).
juce::Rectangle<int> userAreaOfDisplayFor (juce::Rectangle<int> screenBounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (const auto* display = displays.getDisplayForRect (screenBounds))
        return display->userArea;

    if (const auto* display = displays.getPrimaryDisplay())
        return display->userArea;

    return displays.getTotalBounds (true);
}

MenuBar::ResolutionMode resolutionModeFor (const juce::String& graphicsMode)
{
    if (graphicsMode == "low")
        return MenuBar::ResolutionMode::low;
    if (graphicsMode == "medium")
        return MenuBar::ResolutionMode::medium;
    if (graphicsMode == "high")
        return MenuBar::ResolutionMode::high;

    return MenuBar::ResolutionMode::automatic;
}
} // namespace

KestrelAudioProcessorEditor::KestrelAudioProcessorEditor (KestrelAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , audioProcessor (p)
    , gui (p)
{
    setResizable (true, true);

    menuBar.setPresettableProcessor (&audioProcessor);
    menuBar.setAppInfo (appInfo);
    menuBar.setShowSettingsButton (true);

    currentGuiScalePreset = menuBar.getSavedDefaultGuiScalePreset();
    menuBar.setCurrentGuiScalePreset (currentGuiScalePreset);

    // The editor reads only the image quality; the bar keeps the display-size keys.
    userPreferences.appInfo = appInfo;
    userPreferences.initialiseAppProperties();
    userPreferences.initialised = true;

    // The editor owns the bar, so the handlers may hold a plain pointer to it.
    menuBar.setOnResolutionModeChanged ([this] (MenuBar::ResolutionMode mode)
                                        { resolutionModeChanged (mode); });
    menuBar.setOnGuiScalePresetChanged ([this] (MenuBar::GuiScalePreset preset)
                                        { guiScalePresetChanged (preset); });

    addAndMakeVisible (gui);
    addAndMakeVisible (menuBar);

    applyGraphicsModeFromPreferences();
    applyWindowSizing();
}

void KestrelAudioProcessorEditor::paint (juce::Graphics&) {}

EditorSizing KestrelAudioProcessorEditor::currentSizing() const
{
    return EditorSizing (appInfo, userAreaOfDisplayFor (getScreenBounds()));
}

int KestrelAudioProcessorEditor::getMaximumAppWidth() const { return currentSizing().maximumWidth(); }

EditorSizing::Size KestrelAudioProcessorEditor::getBaseAppWindowBounds() const
{
    return currentSizing().baseSize();
}

void KestrelAudioProcessorEditor::applyWindowSizing()
{
    const juce::ScopedValueSetter<bool> applying (isApplyingWindowSizing, true);

    const auto sizing = currentSizing();
    const auto size = sizing.openingSize (currentGuiScalePreset,
                                          audioProcessor.savedWindowWidth.load(),
                                          audioProcessor.savedWindowSizeSet.load());
    const auto limits = sizing.limits();

    setResizeLimits (
        limits.minimum.width, limits.minimum.height, limits.maximum.width, limits.maximum.height);
    // Limits that coincide (no display at all, as when the build writes the LV2 description, or a display
    // no larger than the smallest size) would tell the host that the window never resizes: it stays
    // resizable, and the limits keep its size.
    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (sizing.aspect());

    rememberSize (size.width, size.height);
    setSize (size.width, size.height);
}

void KestrelAudioProcessorEditor::resized()
{
    const auto menuHeight = EditorSizing::menuBarHeight (appInfo, getHeight());
    menuBar.setBounds (0, 0, getWidth(), menuHeight);
    gui.setBounds (0, menuHeight, getWidth(), getHeight() - menuHeight);

    // Sizes set by applyWindowSizing are stored there; a size below what the display allows is a passing
    // state of a drag or of the host, not one to open with next time.
    if (! isApplyingWindowSizing && currentSizing().remembers (getWidth(), getHeight()))
        rememberSize (getWidth(), getHeight());
}

// Width, height, then the flag, so that a host saving the state on another thread never finds the flag
// set before the size it belongs to.
void KestrelAudioProcessorEditor::rememberSize (int width, int height)
{
    audioProcessor.savedWindowWidth.store ((float) width);
    audioProcessor.savedWindowHeight.store ((float) height);
    audioProcessor.savedWindowSizeSet.store (true);
}

void KestrelAudioProcessorEditor::guiScalePresetChanged (MenuBar::GuiScalePreset preset)
{
    currentGuiScalePreset = preset;
    menuBar.setCurrentGuiScalePreset (preset);

    // A chosen display size replaces the remembered one.
    audioProcessor.savedWindowSizeSet.store (false);

    applyWindowSizing();
    resized();
    repaint();
}

void KestrelAudioProcessorEditor::resolutionModeChanged (MenuBar::ResolutionMode mode)
{
    const auto value = (int) mode;

    if (value >= 0 && value <= 3)
        applyResolutionMode (mode);
}

void KestrelAudioProcessorEditor::applyResolutionMode (MenuBar::ResolutionMode mode)
{
    gui.resolutionMode = mode;
    gui.powerButton.repaint();
    gui.repaint();
}

void KestrelAudioProcessorEditor::applyGraphicsModeFromPreferences()
{
    const auto fallback = userPreferences.sanitizeGraphicsMode ("auto");
    auto graphicsMode = fallback;

    if (auto* settings = userPreferences.getInitialisedUserSettings())
        graphicsMode = userPreferences.sanitizeGraphicsMode (settings->getValue ("graphicsMode", fallback));

    const auto mode = resolutionModeFor (graphicsMode);
    applyResolutionMode (mode);
    menuBar.setResolutionMode (mode);
}
