#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's background as one full repaint draws it: black, with the background image resampled into
// its place. Resampling the image takes most of the time of a paint and gives the same pixels every
// time for one size and quality, so the panel keeps them and copies them where the graphics context only
// translates (the pixels are then the same).
class ScaledBackground
{
public:
    // The panel-sized image, drawn again only when the image, the size, the placement or the quality
    // changed since the last call.
    const juce::Image& get (const juce::Image& image,
                            int width,
                            int height,
                            const juce::AffineTransform& placement,
                            juce::Graphics::ResamplingQuality quality);

private:
    juce::Image pixels;
    juce::Image source;
    juce::AffineTransform sourcePlacement;
    juce::Graphics::ResamplingQuality sourceQuality = juce::Graphics::highResamplingQuality;
};
