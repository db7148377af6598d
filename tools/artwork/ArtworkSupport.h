#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// What the artwork drawings share: a reproducible noise source, a plane of single-channel values for
// textures that are computed per pixel, and the small colour helpers the shading needs. Nothing here
// depends on the clock or on the machine's random sources, so every run draws the same pixels.
namespace Artwork
{
// SplitMix64: small, fast and the same on every platform, so a seed fixes the texture for good.
class NoiseSource
{
public:
    explicit NoiseSource (std::uint64_t seed)
        : state (seed)
    {
    }

    std::uint64_t nextBits();

    // Uniform in [-1, 1).
    float nextSigned();

    // Uniform in [0, 1).
    float nextUnit();

private:
    std::uint64_t state;
};

// A width x height grid of floats, row by row.
struct Plane
{
    Plane (int planeWidth, int planeHeight);

    float& at (int x, int y) { return values[(size_t) y * (size_t) width + (size_t) x]; }
    float at (int x, int y) const { return values[(size_t) y * (size_t) width + (size_t) x]; }

    int width;
    int height;
    std::vector<float> values;
};

// Running mean over `radius` pixels either side along each row (edges held), the core of the brushed
// grain: white noise smeared along x turns into streaks.
void blurRows (Plane& plane, int radius);

// The same along each column.
void blurColumns (Plane& plane, int radius);

float smoothStep (float edge0, float edge1, float x);

// A gradient running straight down from `top` at y = topY to `bottom` at y = bottomY.
juce::ColourGradient verticalGradient (juce::Colour top, float topY, juce::Colour bottom, float bottomY);

// Linear interpolation of two colours in their 8-bit channels, alpha included.
juce::Colour mix (juce::Colour a, juce::Colour b, float amount);

// Colour of one channel triple given in [0, 1], clamped and rounded to the nearest 8-bit value.
juce::PixelARGB opaquePixel (float red, float green, float blue);

// A premultiplied pixel from straight colour in [0, 1] and a coverage in [0, 1].
juce::PixelARGB coveredPixel (float red, float green, float blue, float coverage);

// Writes `source` over `destination` (both premultiplied), as the software renderer does.
void blendOver (juce::PixelARGB& destination, juce::PixelARGB source);

// A new ARGB image cleared to transparent, on the software renderer whatever the platform prefers.
juce::Image makeImage (int width, int height);
} // namespace Artwork
