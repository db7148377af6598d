/*
 * Lays out and drives a bar of five buttons: undo, redo, the preset menu, save and settings. The
 * constructor wires each click either to the processor given by setPresettableProcessor or to one
 * of the bar's own menus or dialogs. It also starts a timer that reloads the preset name and the
 * undo and redo enablement from that processor eight times a second, so the processor never has to
 * notify the bar. setAppInfo initialises the user preferences and then reads the saved display
 * size from them. resized works out every bound and icon size from the bar's size, and the pop-up
 * menus take their metrics from the same height.
 */
#include "MenuBar.h"

#include "../../resources/SettingsGearSvg.h"

#include <algorithm>
#include <cmath>

namespace
{
// Two spaces and a small down-pointing triangle after the preset's name.
const juce::String dropDownMark = juce::String (juce::CharPointer_UTF8 ("  \xe2\x96\xbe"));

// Layout positions are rounded to the nearest pixel, halves away from zero.
int roundAway (float x) { return (int) std::lround (x); }
} // namespace

MenuBar::MenuBar()
{
    // The arrows show hover and press on their own plate, so the round highlight is turned off for
    // them.
    undoButton.setShowHoverHighlight (false);
    undoButton.setIconType (IconButton::IconType::undoArrow);
    redoButton.setShowHoverHighlight (false);
    redoButton.setIconType (IconButton::IconType::redoArrow);

    presetButton.setLabel ("Presets" + dropDownMark);
    saveButton.setLabel ("Save");

    // If the embedded SVG fails to parse, the built-in vector gear is drawn instead.
    if (const auto svg = juce::XmlDocument::parse (Resources::settingsGearSvg))
        settingsButton.setIcon (juce::Drawable::createFromSVG (*svg));
    else
        settingsButton.setIconType (IconButton::IconType::gear);

    // A button with the keyboard focus clicks itself again on Return (undoing once more, reopening a menu
    // or a dialog): the keys are the host's.
    for (auto* button : { &undoButton, &redoButton, &presetButton, &saveButton, &settingsButton })
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (button);
    }

    // Shown once the editor asks for it or has a display-size handler to call.
    settingsButton.setVisible (false);

    // The buttons belong to the bar, so their handlers may hold a plain pointer to it.
    undoButton.onClick = [this]
    {
        // Before a processor has been set, or after it is set to null, undo and redo clicks do
        // nothing.
        if (presettableProcessor != nullptr)
            presettableProcessor->performUndo();
    };
    redoButton.onClick = [this]
    {
        if (presettableProcessor != nullptr)
            presettableProcessor->performRedo();
    };
    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { showSavePresetDialog(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    // 125 ms gives the eight refreshes a second that timerCallback performs.
    startTimer (125);
}

void MenuBar::setPresettableProcessor (PresettableProcessor* processor)
{
    // The buttons are refreshed at once, rather than up to 125 ms later at the next tick.
    presettableProcessor = processor;
    refreshPresetButtonText();
    refreshUndoRedoButtons();
}

void MenuBar::setAppInfo (const AppInfo& info)
{
    appInfo = info;
    userPreferences.appInfo = info;
    // The preferences are initialised before the saved display size is read, and the result
    // replaces currentGuiScalePreset.
    userPreferences.initialiseAppProperties();
    userPreferences.initialised = true;
    currentGuiScalePreset = getSavedDefaultGuiScalePreset();
    updateSettingsButtonVisibility();
}

void MenuBar::setShowSettingsButton (bool shouldShow)
{
    showSettingsButton = shouldShow;
    updateSettingsButtonVisibility();
    // Called directly, because a visibility change does not resize the bar.
    resized();
    repaint();
}

// Only stores the preset: it neither repaints nor calls the scale handler.
void MenuBar::setCurrentGuiScalePreset (GuiScalePreset preset) { currentGuiScalePreset = preset; }

void MenuBar::setOnResolutionModeChanged (std::function<void (ResolutionMode)> callback)
{
    // Only the scale-preset handler affects visibility. This call refreshes it, but a resolution
    // handler alone does not show the button.
    onResolutionModeChanged = std::move (callback);
    updateSettingsButtonVisibility();
}

void MenuBar::setOnGuiScalePresetChanged (std::function<void (GuiScalePreset)> callback)
{
    onGuiScalePresetChanged = std::move (callback);
    updateSettingsButtonVisibility();
}

void MenuBar::setResolutionMode (ResolutionMode mode) { resolutionMode = mode; }

MenuBar::GuiScalePreset MenuBar::getSavedDefaultGuiScalePreset() const
{
    // The setting is sanitised, trimmed and lowercased before comparison. Anything other than
    // "50", "75", "125" or "150", including a missing setting, gives 100%.
    const auto fallback = userPreferences.sanitizeGuiScalePreset ("100");
    auto stored = fallback;

    if (auto* settings = userPreferences.getInitialisedUserSettings())
        stored =
            userPreferences.sanitizeGuiScalePreset (settings->getValue ("defaultGuiScalePreset", fallback));

    stored = stored.trim().toLowerCase();

    if (stored == "50")
        return GuiScalePreset::percent50;
    if (stored == "75")
        return GuiScalePreset::percent75;
    if (stored == "125")
        return GuiScalePreset::percent125;
    if (stored == "150")
        return GuiScalePreset::percent150;

    return GuiScalePreset::percent100;
}

void MenuBar::refreshPresetButtonText()
{
    juce::String text ("Presets");

    if (presettableProcessor != nullptr)
    {
        // A blank name, no processor, or the exact name "Preset" all show as "Presets".
        text = presettableProcessor->getCurrentPresetDisplayName().trim();

        if (text.isEmpty())
            text = "Presets";
    }

    if (text == "Preset")
        text = "Presets";

    // setLabel repaints only when the text actually changes, so the timer's repeated calls cost
    // little.
    presetButton.setLabel (text + dropDownMark);
}

void MenuBar::refreshUndoRedoButtons()
{
    // The buttons never hide: without a processor both stay visible but disabled.
    undoButton.setVisible (true);
    redoButton.setVisible (true);
    undoButton.setEnabled (presettableProcessor != nullptr && presettableProcessor->canUndo());
    redoButton.setEnabled (presettableProcessor != nullptr && presettableProcessor->canRedo());
}

void MenuBar::updateSettingsButtonVisibility()
{
    settingsButton.setVisible (showSettingsButton || onGuiScalePresetChanged != nullptr);
}

void MenuBar::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRect (getLocalBounds());
}

void MenuBar::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // Updated first, so a menu opened after a resize uses the new height.
    updateMenuMetrics();

    // For a 40-pixel-high, 800-wide bar: pad is 6 (4.8 is raised to the minimum), the button side
    // is 24, the gap is truncated from 4.8 to 4, and y is 8. Undo sits at x 14 and redo at 42.
    const auto pad = std::max (0.12f * height, 6.0f);
    const auto buttonSideF = std::max (0.9f * height - 2.0f * pad, 18.0f);
    const auto buttonSide = roundAway (buttonSideF);
    const auto gap = (int) std::max (0.2f * buttonSideF, 1.0f);
    const auto centredY = roundAway ((height - (float) buttonSide) * 0.5f);

    const auto undoX = roundAway (0.01f * width + pad);
    undoButton.setBounds (undoX, centredY, buttonSide, buttonSide);
    redoButton.setBounds (undoX + buttonSide + gap, centredY, buttonSide, buttonSide);

    const auto presetWidth = roundAway (0.24f * width);
    // The preset button sits left of centre, with its middle at 0.5 width − 0.3 × its own width.
    // At 800 wide it is 192 wide and starts at 246; Save starts at 446 and is 72 wide.
    const auto presetLeft = 0.5f * width - 0.8f * (float) presetWidth;
    presetButton.setBounds (roundAway (presetLeft), roundAway (pad), presetWidth, buttonSide);
    saveButton.setBounds (roundAway (presetLeft + (float) presetWidth + 0.01f * width),
                          roundAway (pad),
                          roundAway (1.8f * height),
                          buttonSide);

    const auto settingsSide = 0.8f * height;
    // The settings square is truncated, not rounded: 0.8 × 40 gives a 32-pixel square at x 720, y
    // 4.
    settingsButton.setBounds (roundAway (0.9f * width),
                              (int) ((height - settingsSide) * 0.5f),
                              (int) settingsSide,
                              (int) settingsSide);

    // The icon sizes follow the settings square, so all three icons scale with the bar's height:
    // 17.92 for the arrows and 16 for the gear at 40 pixels.
    undoButton.setFixedIconSize (0.56f * settingsSide, 0.56f * settingsSide);
    redoButton.setFixedIconSize (0.56f * settingsSide, 0.56f * settingsSide);
    settingsButton.setFixedIconSize (0.5f * settingsSide, 0.5f * settingsSide);
}

// The pop-up menus scale with the bar.
void MenuBar::updateMenuMetrics()
{
    const auto height = (float) getHeight();
    // A 40-pixel bar gives a 11.2 font, 12.8 headers and 13-pixel items, with 13.2 rounded to 13.
    menuLookAndFeel->popupFontHeight = 0.28f * height;
    menuLookAndFeel->sectionHeaderFontHeight = 0.32f * height;
    menuLookAndFeel->itemHeight = roundAway (0.33f * height);
}

juce::PopupMenu::Options
    MenuBar::menuOptionsAt (juce::Component& target, float widthPerBarHeight, float minimumWidth)
{
    updateMenuMetrics();

    // The minimum width is widthPerBarHeight times the bar's height, but never less than
    // minimumWidth.
    return juce::PopupMenu::Options()
        .withTargetComponent (&target)
        .withMinimumWidth (roundAway (std::max (widthPerBarHeight * (float) getHeight(), minimumWidth)))
        .withStandardItemHeight (menuLookAndFeel->itemHeight);
}

void MenuBar::showMenu (juce::PopupMenu menu,
                        const juce::PopupMenu::Options& options,
                        void (MenuBar::*handleResult) (int))
{
    // The callback outlives the menu's window, so the look it holds lasts as long as the window.
    menu.showMenuAsync (options,
                        [bar = SafePointer<MenuBar> (this), handleResult, look = menuLookAndFeel] (int itemId)
                        {
                            // If the bar is deleted while the menu is open, the result is dropped.
                            // A dismissed menu reports item id 0 to the handler.
                            if (bar != nullptr)
                                (bar->*handleResult) (itemId);
                        });
}

// No change detection: the text and the enablement are cheap to set again.
void MenuBar::timerCallback()
{
    refreshPresetButtonText();
    refreshUndoRedoButtons();
}
