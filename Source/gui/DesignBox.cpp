/*
 * Works out, for a panel size, the uniform scale and the image offset that fit the design box, and
 * maps rectangles given in background-image pixels into panel pixels with them.
 */
#include "DesignBox.h"

DesignBox DesignBox::forPanel (int panelWidth, int panelHeight)
{
    const auto w = (float) panelWidth;
    const auto h = (float) panelHeight;

    DesignBox box;
    // A 1000 x 300 panel gives scale min(0.489, 0.634) = 0.489, which puts the image's corner at
    // about (23.5, 57.7).
    box.scale = juce::jmin (w / width, h / height);
    box.imageX = w / 2.0f - imageWidth * box.scale / 2.0f;
    box.imageY = h / 2.0f - imageHeight * box.scale / 2.0f;
    return box;
}

juce::Rectangle<float> DesignBox::imageBounds() const
{
    return { imageX, imageY, imageWidth * scale, imageHeight * scale };
}

juce::Rectangle<int> DesignBox::toPanel (float x, float y, float w, float h) const
{
    return { juce::roundToInt (imageX + x * scale),
             juce::roundToInt (imageY + y * scale),
             juce::roundToInt (w * scale),
             juce::roundToInt (h * scale) };
}
