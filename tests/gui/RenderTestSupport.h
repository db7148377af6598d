#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Rendering: what a component draws, as pixels, and comparing them.

inline juce::Image renderComponent (juce::Component& component, juce::Rectangle<int> area)
{
    return component.createComponentSnapshot (area, true, 1.0f);
}

inline juce::Image renderComponent (juce::Component& component)
{
    return renderComponent (component, component.getLocalBounds());
}

// A component drawn over a known backdrop, for components that leave parts of themselves unpainted.
inline juce::Image renderOver (juce::Component& component, juce::Colour backdrop)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (backdrop);
    component.paintEntireComponent (g, true);
    return image;
}

inline juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

inline std::string describe (juce::Colour colour) { return colour.toDisplayString (true).toStdString(); }

// Channels equal within a tolerance, as anti-aliasing and premultiplied storage round them.
inline ::testing::AssertionResult coloursClose (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto close = std::abs (actual.getRed() - expected.getRed()) <= tolerance
                       && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
                       && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
                       && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;

    if (close)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << describe (actual) << " is not " << describe (expected);
}

// The colour the panel's renderer produces when painting `colour` over an opaque `below`.
inline juce::Colour over (juce::Colour below, juce::Colour colour) { return below.overlaidWith (colour); }

// Two columns, black and white. Drawn enlarged, low-quality resampling keeps the edge between them sharp;
// the better qualities blend it over many pixels.
inline juce::Image blackAndWhiteColumns()
{
    juce::Image image (juce::Image::ARGB, 2, 1, false);
    image.setPixelAt (0, 0, juce::Colours::black);
    image.setPixelAt (1, 0, juce::Colours::white);
    return image;
}

// How many pixels of a row of such a drawing are neither black nor white.
inline int blendedPixelsInRow (const juce::Image& image, int y)
{
    int blended = 0;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto level = image.getPixelAt (x, y).getRed();
        blended += level > 8 && level < 247 ? 1 : 0;
    }

    return blended;
}
