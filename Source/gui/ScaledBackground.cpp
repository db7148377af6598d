/*
 * Returns the cached panel-sized background, redrawing it only when one of the stored inputs
 * differs from the ones passed in. Image equality here means the same shared pixel data, so a
 * separately loaded copy counts as a new image.
 */
#include "ScaledBackground.h"

const juce::Image& ScaledBackground::get (const juce::Image& image,
                                          int width,
                                          int height,
                                          const juce::AffineTransform& placement,
                                          juce::Graphics::ResamplingQuality quality)
{
    const auto current = pixels.isValid() && pixels.getWidth() == width && pixels.getHeight() == height
                         && source == image && sourcePlacement == placement && sourceQuality == quality;

    if (! current)
    {
        // A new image is allocated only on a size change; otherwise the black fill clears the old
        // pixels.
        if (pixels.getWidth() != width || pixels.getHeight() != height)
            pixels = juce::Image (juce::Image::RGB, width, height, false);

        juce::Graphics g (pixels);
        g.fillAll (juce::Colours::black);
        g.setImageResamplingQuality (quality);
        g.drawImageTransformed (image, placement);

        // The inputs are recorded only after drawing, so the next call with the same inputs
        // returns the pixels at once.
        source = image;
        sourcePlacement = placement;
        sourceQuality = quality;
    }

    return pixels;
}
