#pragma once

#include "AppInfo.h"
#include "menubar/MenuBar.h"

#include <juce_graphics/juce_graphics.h>

#include <ostream>

// The editor window's size, worked out from the user area of the display that shows it: the resize
// limits, the default size, the size of each display-size preset and of a remembered width, and which
// sizes a user resize may leave behind. The window keeps a fixed aspect ratio, so every height follows
// from its width. Kept apart from the window so that any display, or none, can be worked out.
class EditorSizing
{
public:
    struct Size
    {
        int width = 0;
        int height = 0;

        bool operator== (const Size& other) const { return width == other.width && height == other.height; }
        bool operator!= (const Size& other) const { return ! operator== (other); }
        friend std::ostream& operator<< (std::ostream& os, const Size& s)
        {
            return os << s.width << " x " << s.height;
        }
    };

    struct Limits
    {
        Size minimum;
        Size maximum;
    };

    // An empty user area (no display at all) makes every limit and size 1 x 1.
    EditorSizing (const AppInfo& info, juce::Rectangle<int> userArea);

    // Width divided by height, never below 0.1.
    double aspect() const { return aspectRatio; }

    int maximumWidth() const { return maxWidth; }
    int minimumWidth() const { return minWidth; }
    Limits limits() const;

    // The 100 % size: a fraction of the display's height, at the fixed aspect, within the limits.
    Size baseSize() const;

    Size presetSize (MenuBar::GuiScalePreset preset) const;

    // The size a window opens with: the remembered width (brought within the limits) when one is
    // remembered and is a finite number, else the preset's size.
    Size openingSize (MenuBar::GuiScalePreset preset, float rememberedWidth, bool rememberedSizeSet) const;

    // Whether a size that the user gave the window is kept: not below the smallest the display allows.
    bool remembers (int width, int height) const;

    // The menu bar's share of a window of the given height.
    static int menuBarHeight (const AppInfo& info, int windowHeight);

private:
    int heightFor (int width) const;

    AppInfo appInfo;
    int userWidth;
    int userHeight;
    double aspectRatio;
    int maxWidth;
    int minWidth;
};
