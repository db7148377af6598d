/*
 * Implements the shared helpers that every artwork image is built from. The noise source advances
 * a 64-bit counter and mixes it, and its float forms come from the top bits, so a given seed
 * always yields the same sequence. A Plane holds row-major floats, and blurRows and blurColumns
 * smooth it in place through one running-mean routine that walks either along a row or, with a
 * stride of the width, down a column. The colour helpers clamp to [0, 1] and round to bytes, and
 * coveredPixel premultiplies, so the results can be written straight into ARGB bitmaps that
 * makeImage creates on the software renderer.
 */
#include "ArtworkSupport.h"

#include <algorithm>
#include <cmath>

namespace Artwork
{
std::uint64_t NoiseSource::nextBits()
{
    // The counter is advanced before mixing, so the first output already differs from the raw
    // seed. Each call changes state, so two draws in a different order give different values.
    state += 0x9e3779b97f4a7c15ull;
    auto z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Only the top 24 bits are used, so the largest result is 16777215 / 16777216, about 0.99999994,
// and the value never reaches 1.
float NoiseSource::nextUnit()
{
    // 24 bits fill a float's mantissa exactly, so the value does not depend on rounding modes.
    return (float) (nextBits() >> 40) * (1.0f / 16777216.0f);
}

// Maps [0, 1) onto [-1, 1): 0 gives -1 and 0.5 gives 0.
float NoiseSource::nextSigned() { return nextUnit() * 2.0f - 1.0f; }

// The size is multiplied in size_t so that a large width times height cannot overflow int. Every
// value starts at zero.
Plane::Plane (int planeWidth, int planeHeight)
    : width (planeWidth)
    , height (planeHeight)
    , values ((size_t) planeWidth * (size_t) planeHeight, 0.0f)
{
}

namespace
{
// Mean over a window of 2 * radius + 1 samples spaced `stride` apart, the ends held.
void blurLine (float* line, int count, int stride, int radius, std::vector<float>& scratch)
{
    // The line is overwritten in place while later windows still need the original samples, so
    // they are copied out first. Callers reuse one scratch buffer for every line.
    scratch.resize ((size_t) count);

    for (int i = 0; i < count; ++i)
        scratch[(size_t) i] = line[i * stride];

    // Indices past either end repeat the end sample, which holds the edges. This needs count of at
    // least 1.
    const auto sampleAt = [&] (int i) { return scratch[(size_t) std::clamp (i, 0, count - 1)]; };
    const auto scale = 1.0f / (float) (2 * radius + 1);
    // Doubles keep the running sum from drifting over long rows.
    double sum = 0.0;

    // Seeds the window for i = 0. With radius 1 and samples s0, s1 it sums s0 + s0 + s1, because
    // index -1 clamps to s0.
    for (int i = -radius; i <= radius; ++i)
        sum += sampleAt (i);

    for (int i = 0; i < count; ++i)
    {
        line[i * stride] = (float) sum * scale;
        // Slides the window one step by adding the entering sample and dropping the leaving one,
        // so the cost per line does not grow with the radius.
        sum += sampleAt (i + radius + 1) - sampleAt (i - radius);
    }
}
} // namespace

void blurRows (Plane& plane, int radius)
{
    std::vector<float> scratch;

    for (int y = 0; y < plane.height; ++y)
        blurLine (&plane.at (0, y), plane.width, 1, radius, scratch);
}

void blurColumns (Plane& plane, int radius)
{
    std::vector<float> scratch;

    for (int x = 0; x < plane.width; ++x)
        blurLine (&plane.at (x, 0), plane.height, plane.width, radius, scratch);
}

float smoothStep (float edge0, float edge1, float x)
{
    // t runs from 0 to 1 between the edges and the cubic eases both ends. For example,
    // smoothStep(0, 10, 2.5) gives t = 0.25 and returns 0.0625 × 2.5 = 0.15625.
    const auto t = std::clamp ((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

juce::ColourGradient verticalGradient (juce::Colour top, float topY, juce::Colour bottom, float bottomY)
{
    // Both points have x = 0, so the colour changes only with y. The false makes the gradient
    // linear rather than radial.
    return juce::ColourGradient (top, 0.0f, topY, bottom, 0.0f, bottomY, false);
}

juce::Colour mix (juce::Colour a, juce::Colour b, float amount) { return a.interpolatedWith (b, amount); }

namespace
{
juce::uint8 toByte (float value)
{
    // Rounds to the nearest byte rather than truncating: 0.5 × 255 = 127.5 becomes 128.
    return (juce::uint8) std::lround (std::clamp (value, 0.0f, 1.0f) * 255.0f);
}
} // namespace

juce::PixelARGB opaquePixel (float red, float green, float blue)
{
    return juce::PixelARGB (255, toByte (red), toByte (green), toByte (blue));
}

juce::PixelARGB coveredPixel (float red, float green, float blue, float coverage)
{
    const auto alpha = std::clamp (coverage, 0.0f, 1.0f);
    // Each colour channel is multiplied by alpha. Red 1 with coverage 0.5 gives alpha 128 and red
    // 128.
    return juce::PixelARGB (toByte (alpha),
                            toByte (std::clamp (red, 0.0f, 1.0f) * alpha),
                            toByte (std::clamp (green, 0.0f, 1.0f) * alpha),
                            toByte (std::clamp (blue, 0.0f, 1.0f) * alpha));
}

void blendOver (juce::PixelARGB& destination, juce::PixelARGB source) { destination.blend (source); }

juce::Image makeImage (int width, int height)
{
    // The true argument clears the new image, so untouched pixels stay transparent.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}
} // namespace Artwork
