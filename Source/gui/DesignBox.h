#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's fixed coordinate system: a 2043 x 473 box with the 1947 x 377 background image centred in
// it, scaled uniformly to fit the panel; the spare space beside or above and below it stays black. Panel
// rectangles are given in background-image pixels from the image's top-left corner.
struct DesignBox
{
    static constexpr float width = 2043.0f;
    static constexpr float height = 473.0f;
    static constexpr float imageWidth = 1947.0f;
    static constexpr float imageHeight = 377.0f;

    float scale = 0.0f;
    float imageX = 0.0f;
    float imageY = 0.0f;

    static DesignBox forPanel (int panelWidth, int panelHeight);

    // Where the background image is drawn, unrounded.
    juce::Rectangle<float> imageBounds() const;

    // A rectangle in background-image pixels, in panel pixels; each value rounded on its own, ties to even.
    juce::Rectangle<int> toPanel (float x, float y, float w, float h) const;
};
