/*
 * Checks how EditorSizing turns a display's user area into window limits, a default size, a size
 * for each display-size preset, the size an editor opens at and whether a resize is kept, plus the
 * menu bar's share of the height. Each table row builds a sizing from a user area at the origin
 * and compares its results with hand-worked sizes. Most rows share one 1440 x 875 laptop area.
 * Every width and height pair keeps the one aspect ratio, so 800 goes with 226 and 1440 with 407.
 */
#include "CaseNames.h"
#include "EditorSizing.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
using Preset = MenuBar::GuiScalePreset;
using Size = EditorSizing::Size;

// Only the size varies: the user area always starts at the origin, and the application info is
// default-constructed.
EditorSizing sizingFor (int userWidth, int userHeight)
{
    return EditorSizing (AppInfo(), { 0, 0, userWidth, userHeight });
}

// Shared by every test that does not vary the display; its limits and default are checked in
// LaptopDisplayLimitsAndDefault.
const EditorSizing laptop = sizingFor (1440, 875);

// --- Display-size presets on one display -------------------------------------------------------------

struct PresetCase
{
    // Becomes the test case's name through caseName, so a failure names its row.
    const char* name;
    Preset preset;
    Size window;
    // Expected from menuBarHeight for the window's height: at 100 percent, 306 x 0.18 = 55.08
    // gives 55.
    int menuBarHeight;
};

class PresetsOnALaptopDisplay : public ::testing::TestWithParam<PresetCase>
{
};

TEST_P (PresetsOnALaptopDisplay, GiveTheirWindowAndMenuBarHeight)
{
    const auto& c = GetParam();
    // The rows show each preset scaling the 100 percent width and then being held within the
    // limits: 1084 x 0.75 = 813 stays, 1084 x 0.5 = 542 rises to 800, and 1084 x 1.5 = 1626 falls
    // to 1440.
    const auto window = laptop.presetSize (c.preset);

    EXPECT_EQ (window, c.window);
    // The bar's height is rounded to the nearest pixel: 383 x 0.18 = 68.94 gives 69, and 407 x
    // 0.18 = 73.26 gives 73.
    EXPECT_EQ (EditorSizing::menuBarHeight (AppInfo(), window.height), c.menuBarHeight);
}

INSTANTIATE_TEST_SUITE_P (
    UserArea1440x875,
    PresetsOnALaptopDisplay,
    ::testing::Values (
        PresetCase { "percent50RaisedToTheMinimum", Preset::percent50, { 800, 226 }, 41 },
        PresetCase { "percent75", Preset::percent75, { 813, 230 }, 41 },
        PresetCase { "percent100", Preset::percent100, { 1084, 306 }, 55 },
        PresetCase { "percent125", Preset::percent125, { 1355, 383 }, 69 },
        PresetCase { "percent150CappedAtTheDisplayWidth", Preset::percent150, { 1440, 407 }, 73 },
        PresetCase { "fullscreen", Preset::fullscreen, { 1440, 407 }, 73 }),
    caseName);

TEST (EditorSizing, LaptopDisplayLimitsAndDefault)
{
    EXPECT_EQ (laptop.maximumWidth(), 1440);
    // The minimum height follows from the width at the aspect: 800 / 3.5418 is about 225.9, giving
    // 226.
    EXPECT_EQ (laptop.limits().minimum, (Size { 800, 226 }));
    // The maximum is the display's width, 1440, whose height at the aspect is about 406.6, giving
    // 407.
    EXPECT_EQ (laptop.limits().maximum, (Size { 1440, 407 }));
    // 875 x 0.35 = 306.25 gives a base height of 306.
    EXPECT_EQ (laptop.baseSize(), (Size { 1084, 306 }));
    // The ratio that every expected width and height in this file keeps, to within a pixel of
    // rounding.
    EXPECT_NEAR (laptop.aspect(), 3.541775703430176, 1e-15);
}

// --- Other displays ----------------------------------------------------------------------------------

struct DisplayCase
{
    const char* name;
    int userWidth, userHeight;
    Size minimum, maximum, base;
    // Only the presets listed here are checked beyond percent100; the rest are left unchecked for
    // that display.
    std::map<Preset, Size> presets;
};

class Displays : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P (Displays, LimitsDefaultAndPresetSizes)
{
    const auto& c = GetParam();
    const auto sizing = sizingFor (c.userWidth, c.userHeight);

    EXPECT_EQ (sizing.limits().minimum, c.minimum);
    EXPECT_EQ (sizing.limits().maximum, c.maximum);
    EXPECT_EQ (sizing.baseSize(), c.base);
    // On every display in the table the 100 percent preset is the default size.
    EXPECT_EQ (sizing.presetSize (Preset::percent100), c.base);

    for (const auto& [preset, size] : c.presets)
        EXPECT_EQ (sizing.presetSize (preset), size) << "preset " << (int) preset;
}

// These rows show a largest size of 1700 x 480 once the display allows more, and a 1 x 1 size for
// an empty user area.
INSTANTIATE_TEST_SUITE_P (UserAreas,
                          Displays,
                          ::testing::Values (
                              // floor(1055 x a) = 3736 and the width 1920 both exceed the largest width.
                              DisplayCase { "fullHd1920x1055",
                                            1920,
                                            1055,
                                            { 800, 226 },
                                            { 1700, 480 },
                                            { 1307, 369 },
                                            { { Preset::percent150, { 1700, 480 } } } },
                              DisplayCase { "qhd2560x1415DefaultAlreadyCapped",
                                            2560,
                                            1415,
                                            { 800, 226 },
                                            { 1700, 480 },
                                            { 1700, 480 },
                                            { { Preset::percent50, { 850, 240 } },
                                              { Preset::percent75, { 1275, 360 } },
                                              { Preset::percent125, { 1700, 480 } },
                                              { Preset::percent150, { 1700, 480 } } } },
                              // The limits coincide: the window cannot be resized.
                              DisplayCase { "small800x600EveryPresetAtTheOneSize",
                                            800,
                                            600,
                                            { 800, 226 },
                                            { 800, 226 },
                                            { 800, 226 },
                                            { { Preset::percent50, { 800, 226 } },
                                              { Preset::percent75, { 800, 226 } },
                                              { Preset::percent125, { 800, 226 } },
                                              { Preset::percent150, { 800, 226 } },
                                              { Preset::fullscreen, { 800, 226 } } } },
                              DisplayCase { "xga1024x768CappedAtTheDisplayWidth",
                                            1024,
                                            768,
                                            { 800, 226 },
                                            { 1024, 289 },
                                            { 953, 269 },
                                            { { Preset::percent125, { 1024, 289 } },
                                              { Preset::percent150, { 1024, 289 } } } },
                              // No display at all: the user area is empty.
                              DisplayCase { "noDisplay",
                                            0,
                                            0,
                                            { 1, 1 },
                                            { 1, 1 },
                                            { 1, 1 },
                                            { { Preset::percent50, { 1, 1 } },
                                              { Preset::percent150, { 1, 1 } },
                                              { Preset::fullscreen, { 1, 1 } } } }),
                          caseName);

// --- Remembered size ---------------------------------------------------------------------------------

struct RememberedCase
{
    const char* name;
    // The remembered width alone; openingSize is given no height and derives it from the aspect.
    float width;
    Preset preset;
    Size window;
};

class RememberedWidth : public ::testing::TestWithParam<RememberedCase>
{
};

TEST_P (RememberedWidth, OpensWithinTheLimitsAtTheFixedAspect)
{
    const auto& c = GetParam();
    // The true argument marks a size as remembered, so a finite width overrides the preset, is
    // clamped into the limits and then gives the height at the aspect.
    EXPECT_EQ (laptop.openingSize (c.preset, c.width, true), c.window);
}

// 1100 / 3.5418 is about 310.6, giving a height of 311; an infinite or NaN width falls back to the
// preset's own size.
INSTANTIATE_TEST_SUITE_P (
    UserArea1440x875,
    RememberedWidth,
    ::testing::Values (
        RememberedCase { "width1100", 1100.0f, Preset::percent100, { 1100, 311 } },
        RememberedCase { "width500RaisedToTheMinimum", 500.0f, Preset::percent100, { 800, 226 } },
        RememberedCase { "width5000CappedAtTheMaximum", 5000.0f, Preset::percent100, { 1440, 407 } },
        RememberedCase { "infinityGivesThePresetSize",
                         std::numeric_limits<float>::infinity(),
                         Preset::percent100,
                         { 1084, 306 } },
        RememberedCase { "notANumberGivesThePresetSize",
                         std::numeric_limits<float>::quiet_NaN(),
                         Preset::percent125,
                         { 1355, 383 } },
        RememberedCase { "widthOverridesThePreset", 1100.0f, Preset::percent50, { 1100, 311 } },
        // Rounded after the clamp, halves to even.
        RememberedCase { "fractionalWidth", 900.5f, Preset::percent100, { 900, 254 } }),
    caseName);

TEST (EditorSizing, WithoutARememberedSizeThePresetDecides)
{
    // With nothing remembered the width is ignored, even one far beyond the maximum, and the
    // preset decides.
    EXPECT_EQ (laptop.openingSize (Preset::percent125, 1100.0f, false), (Size { 1355, 383 }));
    EXPECT_EQ (laptop.openingSize (Preset::percent100, 5000.0f, false), (Size { 1084, 306 }));
}

struct ResizeCase
{
    const char* name;
    int width, height;
    bool remembered;
};

class UserResize : public ::testing::TestWithParam<ResizeCase>
{
};

TEST_P (UserResize, IsRememberedOnlyAtOrAboveTheSmallestSize)
{
    const auto& c = GetParam();
    // remembers checks the width and height only against the minimum limits, so a size smaller in
    // either one is not kept.
    EXPECT_EQ (laptop.remembers (c.width, c.height), c.remembered);
}

INSTANTIATE_TEST_SUITE_P (UserArea1440x875,
                          UserResize,
                          ::testing::Values (ResizeCase { "size900x254", 900, 254, true },
                                             ResizeCase { "smallest800x226", 800, 226, true },
                                             ResizeCase { "widthBelowTheMinimum", 799, 226, false },
                                             ResizeCase { "heightBelowTheMinimum", 900, 225, false },
                                             // Only the minima count: a host may make it larger.
                                             ResizeCase { "largerThanTheMaximum", 2000, 600, true }),
                          caseName);

TEST (EditorSizing, OnASmallDisplayTheSmallestRememberedSizeIsTheDisplays)
{
    // The display allows no more than 600 wide, so 600 is also the smallest width that counts.
    const auto narrow = sizingFor (600, 800);
    // 600 / 3.5418 is about 169.4, giving a minimum height of 169 when the display caps both the
    // minimum and maximum width at 600.
    EXPECT_EQ (narrow.limits().minimum, (Size { 600, 169 }));
    EXPECT_TRUE (narrow.remembers (600, 169));
    // One pixel under the display-derived minimum width is not kept, even though 599 would be a
    // valid width on a wider display.
    EXPECT_FALSE (narrow.remembers (599, 169));
}

TEST (EditorSizing, MenuBarTakesEighteenPercentOfTheHeight)
{
    // 480 x 0.18 = 86.4.
    EXPECT_EQ (EditorSizing::menuBarHeight (AppInfo(), 480), 86);
    // 1 x 0.18 = 0.18 rounds down to 0, so a one-pixel-high window gets a menu bar of no height.
    EXPECT_EQ (EditorSizing::menuBarHeight (AppInfo(), 1), 0);
}
} // namespace
