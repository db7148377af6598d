/*
 * Works out the editor window's sizes from the user area and AppInfo. The constructor fixes the
 * aspect ratio and a width range, [minWidth, maxWidth], that fits the display; baseSize,
 * presetSize and openingSize each pick a width, hold it in that range and derive the height from
 * it. baseSize takes a fraction of the user height, presetSize scales the base width, and
 * openingSize prefers a remembered width. A display too small for the configured minimum pulls the
 * minimum down rather than leaving the range inverted.
 */
#include "EditorSizing.h"

#include <algorithm>
#include <cmath>

namespace
{
// Limits on height are rounded with halves away from zero; every other size with halves to even (the
// framework's roundToInt).
int roundAway (double x) { return (int) std::lround (x); }

// The 100 % and fullscreen presets, and any value outside the enum, scale by 1. presetSize handles
// fullscreen before it calls this.
double scaleOf (MenuBar::GuiScalePreset preset)
{
    switch (preset)
    {
        case MenuBar::GuiScalePreset::percent50:
            return 0.5;
        case MenuBar::GuiScalePreset::percent75:
            return 0.75;
        case MenuBar::GuiScalePreset::percent125:
            return 1.25;
        case MenuBar::GuiScalePreset::percent150:
            return 1.5;
        case MenuBar::GuiScalePreset::percent100:
        case MenuBar::GuiScalePreset::fullscreen:
        default:
            return 1.0;
    }
}
} // namespace

EditorSizing::EditorSizing (const AppInfo& info, juce::Rectangle<int> userArea)
    : appInfo (info)
    , userWidth (userArea.getWidth())
    , userHeight (userArea.getHeight())
    , aspectRatio (std::max (0.1, (double) info.aspectRatio))
{
    // The widest window whose height still fits the user area. For example, a height of 1000 at
    // aspect 3.5417757 gives 3541; floored, so the height it gives never exceeds userHeight.
    const auto heightLimitedWidth = std::max (1, (int) std::floor ((double) userHeight * aspectRatio));
    maxWidth =
        std::max (1, std::min ({ heightLimitedWidth, userWidth, juce::roundToInt (info.maximumWidth) }));
    // On a display narrower than the configured minimum, say 640 wide, both widths become 640.
    minWidth = std::max (1, std::min (maxWidth, juce::roundToInt (info.minimumWidth)));
}

EditorSizing::Limits EditorSizing::limits() const
{
    // For example, a width of 800 at aspect 3.5417757 gives 225.87, so the height is 226; 1700
    // gives 479.99, so 480. maxHeight is never below minHeight.
    const auto minHeight = std::max (1, roundAway (minWidth / aspectRatio));
    const auto maxHeight = std::max (minHeight, roundAway (maxWidth / aspectRatio));
    return { { minWidth, minHeight }, { maxWidth, maxHeight } };
}

int EditorSizing::heightFor (int width) const { return std::max (1, juce::roundToInt (width / aspectRatio)); }

EditorSizing::Size EditorSizing::baseSize() const
{
    const auto fraction =
        appInfo.defaultHeightFraction < 0.1f ? 0.1f : std::min (1.0f, appInfo.defaultHeightFraction);
    // For example, a user height of 1000 at fraction 0.35 gives 350, then a width of
    // round(1239.62) = 1240, which lies within 800..1700, and a height of 350.
    const auto baseHeight = std::max (1, juce::roundToInt ((float) userHeight * fraction));
    const auto baseWidth = juce::roundToInt (baseHeight * aspectRatio);
    const auto width = baseWidth < minWidth ? minWidth : std::min (maxWidth, baseWidth);
    return { width, heightFor (width) };
}

EditorSizing::Size EditorSizing::presetSize (MenuBar::GuiScalePreset preset) const
{
    auto width = maxWidth;

    if (preset != MenuBar::GuiScalePreset::fullscreen)
    {
        // For example, 150 % of a base width of 1240 is 1860, held to 1700; 50 % is 620, raised to
        // 800.
        width = juce::roundToInt (scaleOf (preset) * baseSize().width);
        width = width < minWidth ? minWidth : std::min (maxWidth, width);
    }

    return { width, heightFor (width) };
}

EditorSizing::Size EditorSizing::openingSize (MenuBar::GuiScalePreset preset,
                                              float rememberedWidth,
                                              bool rememberedSizeSet) const
{
    const auto fromPreset = presetSize (preset);

    if (! rememberedSizeSet)
        return fromPreset;

    auto width = fromPreset.width;

    // A NaN or infinite remembered width is ignored, and the preset's width is kept. A finite one
    // is clamped in float before it is rounded.
    if (std::isfinite (rememberedWidth))
        width = juce::roundToInt (rememberedWidth < (float) minWidth
                                      ? (float) minWidth
                                      : std::min ((float) maxWidth, rememberedWidth));

    const auto l = limits();
    // The height is held within the limits' heights, which are rounded with halves away from zero.
    return { width,
             juce::jlimit (l.minimum.height, l.maximum.height, juce::roundToInt (width / aspectRatio)) };
}

bool EditorSizing::remembers (int width, int height) const
{
    // This is the same floor limits() uses for the minimum, so any size the window allows is
    // remembered. For example, a width of 800 also needs a height of at least 226.
    const auto smallest = std::min (maxWidth, juce::roundToInt (appInfo.minimumWidth));
    return width >= smallest && height >= std::max (1, roundAway (smallest / aspectRatio));
}

int EditorSizing::menuBarHeight (const AppInfo& info, int windowHeight)
{
    // For example, a window 350 high gets a menu bar of round(63.0) = 63.
    return juce::roundToInt ((float) windowHeight * info.menuBarHeightFraction);
}
