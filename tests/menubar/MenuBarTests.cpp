/*
 * Tests the menu bar on its own, with no editor window: button bounds and menu metrics for several
 * bar sizes, the preset button's label, the Undo and Redo buttons, when the settings button shows,
 * and the rendered look. Each test builds its own MenuBar and, where needed, a
 * KestrelAudioProcessor attached through setPresettableProcessor. The label and the buttons'
 * enabled state change only when timerCallback runs. Tests either call it directly, so the check
 * is synchronous, or run the message loop long enough for the 125 ms timer to tick. Parameterised
 * suites name their instances from each case's name field through caseName.
 */
#include "CaseNames.h"
#include "menubar/MenuBarTestSupport.h"
#include "menubar/RenderTestSupport.h"

namespace
{
// The suffix the bar puts after every preset label, whether modified or not, so each expected
// label is the shown text plus this.
const juce::String mark = juce::String (juce::CharPointer_UTF8 ("  \xe2\x96\xbe"));

// --- Layout ------------------------------------------------------------------------------------------

struct LayoutCase
{
    // Read by caseName to name the test instance, so it must be unique and usable as an
    // identifier.
    const char* name;
    int width, height;
    // Expected bounds in the bar's own coordinates, as x, y, width, height.
    juce::Rectangle<int> undo, redo, preset, save, settings;
    // Expected menu look-and-feel metrics, which the bar derives from its height on each layout.
    float popupFontHeight, sectionHeaderFontHeight;
    int itemHeight;
    // Expected fixed icon sizes, equal in width and height, for Undo and Redo and for the gear.
    float arrowIconSize, gearIconSize;
};

class MenuBarLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (MenuBarLayout, ButtonsMenuMetricsAndIconSizesFollowTheBarSize)
{
    const auto& c = GetParam();
    MenuBar bar;
    // Asked for, so the settings button is part of the layout being checked, along with its gear
    // size.
    bar.setShowSettingsButton (true);
    bar.setSize (c.width, c.height);

    EXPECT_EQ (bar.undoButton.getBounds(), c.undo);
    EXPECT_EQ (bar.redoButton.getBounds(), c.redo);
    EXPECT_EQ (bar.presetButton.getBounds(), c.preset);
    EXPECT_EQ (bar.saveButton.getBounds(), c.save);
    EXPECT_EQ (bar.settingsButton.getBounds(), c.settings);

    EXPECT_FLOAT_EQ (bar.menuLookAndFeel->popupFontHeight, c.popupFontHeight);
    EXPECT_FLOAT_EQ (bar.menuLookAndFeel->sectionHeaderFontHeight, c.sectionHeaderFontHeight);
    EXPECT_EQ (bar.menuLookAndFeel->itemHeight, c.itemHeight);

    // Both arrows must keep a fixed icon size rather than scaling with their bounds.
    for (auto* arrow : { &bar.undoButton, &bar.redoButton })
    {
        EXPECT_TRUE (arrow->hasFixedIconSize());
        EXPECT_FLOAT_EQ (arrow->getFixedIconWidth(), c.arrowIconSize);
        EXPECT_FLOAT_EQ (arrow->getFixedIconHeight(), c.arrowIconSize);
    }

    EXPECT_FLOAT_EQ (bar.settingsButton.getFixedIconWidth(), c.gearIconSize);
    EXPECT_FLOAT_EQ (bar.settingsButton.getFixedIconHeight(), c.gearIconSize);
}

INSTANTIATE_TEST_SUITE_P (Sizes,
                          MenuBarLayout,
                          ::testing::Values (LayoutCase { "bar800x41",
                                                          800,
                                                          41,
                                                          { 14, 8, 25, 25 },
                                                          { 43, 8, 25, 25 },
                                                          { 246, 6, 192, 25 },
                                                          { 446, 6, 74, 25 },
                                                          { 720, 4, 32, 32 },
                                                          11.48f,
                                                          13.12f,
                                                          14,
                                                          18.368f,
                                                          16.4f },
                                             // The Undo row's centring rounds 14.5 away from zero.
                                             LayoutCase { "bar1700x86",
                                                          1700,
                                                          86,
                                                          { 27, 15, 57, 57 },
                                                          { 95, 15, 57, 57 },
                                                          { 524, 10, 408, 57 },
                                                          { 949, 10, 155, 57 },
                                                          { 1530, 8, 68, 68 },
                                                          24.08f,
                                                          27.52f,
                                                          28,
                                                          38.528f,
                                                          34.4f },
                                             // Padding and button size at their floors.
                                             LayoutCase { "bar800x20",
                                                          800,
                                                          20,
                                                          { 14, 1, 18, 18 },
                                                          { 35, 1, 18, 18 },
                                                          { 246, 6, 192, 18 },
                                                          { 446, 6, 36, 18 },
                                                          { 720, 2, 16, 16 },
                                                          5.6f,
                                                          6.4f,
                                                          7,
                                                          8.96f,
                                                          8.0f }),
                          caseName);

// getRight is one past the last pixel, so the +1 demands at least one clear pixel between the two
// arrows at every height from 1 to 300. ASSERT stops at the first height that fails and reports
// it.
TEST (MenuBarLayout, RedoNeverTouchesUndo)
{
    MenuBar bar;

    for (int height = 1; height <= 300; ++height)
    {
        bar.setSize (800, height);
        ASSERT_GE (bar.redoButton.getX(), bar.undoButton.getRight() + 1) << "height " << height;
    }
}

// The bar is never sized, so these are the values a menu would get if opened before any resized
// call.
TEST (MenuBarLayout, MenusUseTheDefaultMetricsBeforeTheFirstLayout)
{
    const MenuBar bar;

    EXPECT_EQ (bar.menuLookAndFeel->popupFontHeight, 14.0f);
    EXPECT_EQ (bar.menuLookAndFeel->sectionHeaderFontHeight, 13.0f);
    EXPECT_EQ (bar.menuLookAndFeel->itemHeight, 30);
}

// --- Preset button ------------------------------------------------------------------------------------

struct PresetTextCase
{
    const char* name;
    // Passed to setCurrentPresetInfo as the current preset's name, untrimmed.
    const char* presetName;
    bool modified;
    // The expected label before the mark.
    const char* shown;
};

class PresetButtonText : public ::testing::TestWithParam<PresetTextCase>
{
};

TEST_P (PresetButtonText, ShowsTheTrimmedDisplayNameAndTheMark)
{
    const auto& c = GetParam();
    KestrelAudioProcessor processor;
    MenuBar bar;
    bar.setPresettableProcessor (&processor);

    // timerCallback is called directly next, so the label is read without waiting for the timer.
    processor.setCurrentPresetInfo (c.presetName, true, c.modified);
    bar.timerCallback();

    EXPECT_EQ (bar.presetButton.getLabel(), c.shown + mark);
}

// Names are trimmed, and an empty or blank name falls back to "Presets". An unmodified name of
// exactly "Preset" also shows "Presets", while a modified one shows "Preset *" and lower-case
// "preset" is left alone.
INSTANTIATE_TEST_SUITE_P (
    Names,
    PresetButtonText,
    ::testing::Values (PresetTextCase { "plain", "Lead", false, "Lead" },
                       PresetTextCase { "modified", "Lead", true, "Lead *" },
                       PresetTextCase { "spacesAround", "  Lead  ", false, "Lead" },
                       PresetTextCase { "spacesOnly", "   ", false, "Presets" },
                       PresetTextCase { "empty", "", false, "Presets" },
                       PresetTextCase { "singular", "Preset", false, "Presets" },
                       PresetTextCase { "singularModified", "Preset", true, "Preset *" },
                       PresetTextCase { "lowerCase", "preset", false, "preset" }),
    caseName);

// With no processor the label is the fallback, with no modified marker.
TEST (PresetButtonText, WithoutAProcessorShowsPresets)
{
    MenuBar bar;
    bar.timerCallback();

    EXPECT_EQ (bar.presetButton.getLabel(), "Presets" + mark);
}

TEST (PresetButtonText, TimerShowsAnEditWithinAFewTicks)
{
    KestrelAudioProcessor processor;
    MenuBar bar;
    bar.setPresettableProcessor (&processor);
    processor.applyFactoryPreset ("Full Stack");

    // At 125 ms per tick, 300 ms of message loop gives at least two ticks, enough for each change
    // to reach the label.
    EXPECT_EQ (bar.getTimerInterval(), 125);
    runMessageLoopFor (300);
    EXPECT_EQ (bar.presetButton.getLabel(), "Full Stack" + mark);

    recordEdit (processor, "tight", 6.0f);
    runMessageLoopFor (300);
    EXPECT_EQ (bar.presetButton.getLabel(), "Full Stack *" + mark);
    EXPECT_TRUE (bar.undoButton.isEnabled());
}

// --- Undo and Redo -----------------------------------------------------------------------------------

// A real click: the button posts it and handles it on the message thread.
void click (juce::Button& button)
{
    button.triggerClick();
    // 20 ms lets the posted click reach its onClick handler before the test reads the processor.
    runMessageLoopFor (20);
}

// "tight" starts at 3 and the edit sets it to 5, so undo returns 3 and redo gives 5 again. No
// preset was applied, so the edited label is "Presets *". The enabled states refresh only on
// timerCallback, so one follows each click.
TEST (UndoRedoButtons, FollowTheProcessorsHistoryAndStepThroughIt)
{
    KestrelAudioProcessor processor;
    MenuBar bar;
    bar.setPresettableProcessor (&processor);

    EXPECT_FALSE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());

    recordEdit (processor, "tight", 5.0f);
    bar.timerCallback();
    EXPECT_TRUE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());
    EXPECT_EQ (bar.presetButton.getLabel(), "Presets *" + mark);

    click (bar.undoButton);
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 3.0f);
    bar.timerCallback();
    EXPECT_FALSE (bar.undoButton.isEnabled());
    EXPECT_TRUE (bar.redoButton.isEnabled());

    click (bar.redoButton);
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 5.0f);
    bar.timerCallback();
    EXPECT_TRUE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());
}

TEST (UndoRedoButtons, HandlersWithNothingToUndoOrRedoChangeNothing)
{
    KestrelAudioProcessor processor;
    MenuBar bar;
    bar.setPresettableProcessor (&processor);
    // The edit undone and then redone leaves the history at its end, so there is nothing to redo.
    recordEdit (processor, "body", 1.0f);
    processor.performUndo();
    processor.performRedo();
    const auto before = takeSnapshot (processor);

    // Redo with nothing left to redo, then the same with the history gone.
    bar.redoButton.onClick();
    EXPECT_EQ (takeSnapshot (processor), before);

    // With the history cleared, neither handler has a step to take.
    processor.undoManager.clearUndoHistory();
    const auto cleared = takeSnapshot (processor);
    bar.undoButton.onClick();
    bar.redoButton.onClick();
    EXPECT_EQ (takeSnapshot (processor), cleared);
}

// onClick is called directly, past the disabled state, so the handlers must cope with no
// processor. The test passes as long as they return.
TEST (UndoRedoButtons, WithoutAProcessorAreDisabledAndDoNothing)
{
    MenuBar bar;
    bar.timerCallback();

    EXPECT_TRUE (bar.undoButton.isVisible());
    EXPECT_FALSE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());

    bar.undoButton.onClick();
    bar.redoButton.onClick();
}

// --- Settings button ----------------------------------------------------------------------------------

struct SettingsCase
{
    const char* name;
    bool showSettingsButton;
    // Whether a GUI-scale handler is set before setShowSettingsButton.
    bool scaleHandler;
    // Whether a resolution-mode handler is set before setShowSettingsButton.
    bool resolutionHandler;
    bool visible;
};

class SettingsButtonVisibility : public ::testing::TestWithParam<SettingsCase>
{
};

// Handlers are set before setShowSettingsButton(false), so passing false does not hide a button
// that a scale handler has already made visible.
TEST_P (SettingsButtonVisibility, ShownWhenAskedForOrWhenThereIsADisplaySizeHandler)
{
    const auto& c = GetParam();
    MenuBar bar;
    EXPECT_FALSE (bar.settingsButton.isVisible());

    if (c.resolutionHandler)
        bar.setOnResolutionModeChanged ([] (MenuBar::ResolutionMode) {});
    if (c.scaleHandler)
        bar.setOnGuiScalePresetChanged ([] (MenuBar::GuiScalePreset) {});

    bar.setShowSettingsButton (c.showSettingsButton);

    EXPECT_EQ (bar.settingsButton.isVisible(), c.visible);
}

// A resolution handler alone does not show the button. A scale handler or an explicit request
// does.
INSTANTIATE_TEST_SUITE_P (
    Wiring,
    SettingsButtonVisibility,
    ::testing::Values (SettingsCase { "nothing", false, false, false, false },
                       SettingsCase { "resolutionHandlerOnly", false, false, true, false },
                       SettingsCase { "scaleHandler", false, true, false, true },
                       SettingsCase { "askedFor", true, false, false, true },
                       SettingsCase { "both", true, true, true, true }),
    caseName);

TEST (SettingsButton, DrawsTheGearFromItsSvg)
{
    MenuBar bar;
    bar.setShowSettingsButton (true);
    bar.setSize (1700, 86);

    // A non-null icon with IconType none means the gear comes from the drawable, not from one of
    // the built-in shapes.
    ASSERT_NE (bar.settingsButton.getIcon(), nullptr);
    EXPECT_EQ (bar.settingsButton.getIconType(), IconButton::IconType::none);

    // At 1700 × 86 the settings button is 68 × 68 (see the layout cases), so (34, 34) is its
    // centre.
    const auto image = renderComponent (bar.settingsButton);
    // The cog's round hole at the centre, its light grey ring around it.
    EXPECT_EQ (alphaAt (image, 34, 34), 0);
    // Ten pixels above the centre lies the ring, light grey within a tolerance of 2 per channel.
    EXPECT_TRUE (pixelIs (image, 34, 24, juce::Colour (0xffd1d1d1), 2));
    // The ink spans about half the button, matching the 34.4 gear icon size for an 86-pixel bar.
    EXPECT_NEAR (inkBounds (image).getWidth(), 34, 2);
}

// --- The whole bar -----------------------------------------------------------------------------------

TEST (MenuBarLook, RendersAtTheSmallestAndLargestWindow)
{
    // A preset applied and then edited, so the label reads "Full Stack *" and Undo is enabled
    // while Redo is not.
    KestrelAudioProcessor processor;
    processor.applyFactoryPreset ("Full Stack");
    recordEdit (processor, "air", 2.5f);

    // A new bar for each size, so nothing from the first layout carries over into the second.
    for (const auto& size : { juce::Point<int> (800, 41), juce::Point<int> (1700, 86) })
    {
        MenuBar bar;
        bar.setPresettableProcessor (&processor);
        bar.setShowSettingsButton (true);
        bar.setSize (size.x, size.y);

        const auto image = renderComponent (bar);
        // Kept as an image file for viewing, independent of the pixel checks.
        saveArtefact (image, "menubar-" + juce::String (size.x) + "x" + juce::String (size.y));

        // Both corners must match the background colour exactly (tolerance 0).
        EXPECT_TRUE (pixelIs (image, 2, 2, juce::Colour (0xff0a0b0c), 0));
        EXPECT_TRUE (pixelIs (image, size.x - 2, size.y - 2, juce::Colour (0xff0a0b0c), 0));
        // Save's pill, just inside its outline on the left.
        const auto save = bar.saveButton.getBounds();
        EXPECT_TRUE (pixelIs (image, save.getX() + 3, save.getCentreY(), juce::Colour (0xff181e24), 1));
        // Redo is disabled: its arrow is faded against Undo's.
        EXPECT_GT (brightestPixel (image, bar.undoButton.getBounds()).getBrightness(),
                   brightestPixel (image, bar.redoButton.getBounds()).getBrightness() + 0.2f);
    }
}
} // namespace
