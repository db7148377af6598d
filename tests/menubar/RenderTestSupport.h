#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// Drawing into an image of the given size, cleared to the background first.
inline juce::Image renderInto (int width,
                               int height,
                               const std::function<void (juce::Graphics&)>& draw,
                               juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

inline juce::Image renderComponent (juce::Component& component,
                                    juce::Colour background = juce::Colours::transparentBlack)
{
    return renderInto (
        component.getWidth(),
        component.getHeight(),
        [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); },
        background);
}

// Kept beside the test build for a look: build/tests/tests/artefacts/<name>.png.
inline void saveArtefact (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File (KESTREL_TEST_ARTEFACTS);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Counts the repaints asked of a component and of its children: the framework tells a component's cached
// image of each one (only while the component is visible). The component owns it and then paints nothing.
struct RepaintCount : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate ({}); }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}

    int count = 0;
};

inline const RepaintCount& countRepaints (juce::Component& component)
{
    auto* counter = new RepaintCount();
    component.setCachedComponentImage (counter);
    // Attaching it repaints once.
    counter->count = 0;
    return *counter;
}

// A colour drawn over another, as the renderer composes them (unpremultiplied result).
inline juce::Colour over (juce::Colour top, juce::Colour bottom) { return bottom.overlaidWith (top); }

// Whether every channel, alpha included, is within the tolerance: antialiasing and premultiplied storage
// move a channel by a step or two. Nothing drawn matches any transparent colour.
inline ::testing::AssertionResult colourIs (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    const auto transparent = expected.getAlpha() == 0 && actual.getAlpha() == 0;

    if (transparent
        || (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed())
            && close (actual.getGreen(), expected.getGreen())
            && close (actual.getBlue(), expected.getBlue())))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "0x" << actual.toDisplayString (true) << ", expected 0x"
                                         << expected.toDisplayString (true) << " within " << tolerance;
}

inline ::testing::AssertionResult
    pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 1)
{
    return colourIs (image.getPixelAt (x, y), expected, tolerance) << " at pixel (" << x << ", " << y << ")";
}

inline int alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }

// The area of pixels that differ from the given colour by more than a step: where something was drawn.
inline juce::Rectangle<int> inkBounds (const juce::Image& image,
                                       juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const auto differs = std::abs (c.getAlpha() - background.getAlpha()) > 2
                                 || std::abs (c.getRed() - background.getRed()) > 2
                                 || std::abs (c.getGreen() - background.getGreen()) > 2
                                 || std::abs (c.getBlue() - background.getBlue()) > 2;

            if (differs)
                bounds =
                    bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
        }

    return bounds;
}

// The brightest pixel of an area, by the sum of its channels weighted by alpha.
inline juce::Colour brightestPixel (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour brightest;
    float best = -1.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const auto level = c.getFloatAlpha() * (float) (c.getRed() + c.getGreen() + c.getBlue());

            if (level > best)
            {
                best = level;
                brightest = c;
            }
        }

    return brightest;
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
