#include "Artwork.h"
#include "ArtworkSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace Artwork
{
namespace
{
// Radii in cell pixels around the cell's centre. The panel draws a cell at 0.9 of a knob square whose
// tick marks start at 0.42 of it plus 3 pixels, so the knob ends well inside the ticks.
constexpr float centre = FilmStrip::cellSize * 0.5f;
constexpr float skirtOuter = 86.0f;
constexpr float skirtInner = 66.0f;
constexpr float chamferOuter = 69.0f;
constexpr float capRadius = 63.0f;
constexpr float pointerDistance = 47.5f;
constexpr float pointerRadius = 6.2f;
constexpr int ribs = 40;
constexpr int subsamples = 3;

// One light, above the knob and towards the viewer, for every part: the shading stays put while the
// knob turns, as on a real knob lit from above.
struct Vector3
{
    float x, y, z;
};

Vector3 normalised (Vector3 v)
{
    const auto length = std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z);
    return { v.x / length, v.y / length, v.z / length };
}

float dot (Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

const Vector3 keyLight = normalised ({ 0.0f, -0.62f, 0.78f });
const Vector3 fillLight = normalised ({ 0.0f, 0.8f, 0.6f });
const Vector3 halfway = normalised ({ keyLight.x, keyLight.y, keyLight.z + 1.0f });

// base to the 32nd, by squaring: a tight specular lobe.
float power32 (float base)
{
    for (int i = 0; i < 5; ++i)
        base *= base;

    return base;
}

// The soft shadow the knob throws on the panel below it, and the tighter contact shadow at its foot.
juce::Image drawShadow()
{
    auto image = makeImage (FilmStrip::cellSize, FilmStrip::cellSize);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto px = (float) x + 0.5f - centre;
            const auto py = (float) y + 0.5f - centre;
            const auto wide = std::hypot (px, py - 5.0f);
            const auto contact = std::hypot (px, py - 1.5f);
            const auto soft = 0.5f * (1.0f - smoothStep (skirtOuter - 10.0f, skirtOuter + 8.0f, wide));
            const auto tight = 0.55f * (1.0f - smoothStep (skirtOuter - 2.0f, skirtOuter + 2.5f, contact));
            const auto alpha = 1.0f - (1.0f - soft) * (1.0f - tight);
            *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)) =
                coveredPixel (0.0f, 0.0f, 0.0f, alpha);
        }
    }

    return image;
}

// The knurled skirt is shaded per sample from a surface normal: a flare that bends down towards the
// rim, tilted sideways by the ribs. Everything but the ribs' phase is the same in every frame, so it is
// worked out once; the rib profile is a table over one rib's phase.
class KnurledSkirt
{
public:
    KnurledSkirt()
    {
        for (size_t i = 0; i < profile.size(); ++i)
        {
            const auto phase = juce::MathConstants<float>::twoPi * (float) i / (float) profile.size();
            // A sharpened sine: flat flanks meeting in crisp ridges and grooves.
            profile[i].tilt = 0.62f * std::tanh (1.8f * std::sin (phase)) / std::tanh (1.8f);
            profile[i].shade = 0.6f + 0.4f * (0.5f + 0.5f * std::cos (phase));
        }

        const auto step = 1.0f / (float) subsamples;

        for (int y = 0; y < FilmStrip::cellSize; ++y)
        {
            for (int x = 0; x < FilmStrip::cellSize; ++x)
            {
                Pixel pixel { x, y, (int) samples.size(), 0 };

                for (int sy = 0; sy < subsamples; ++sy)
                {
                    for (int sx = 0; sx < subsamples; ++sx)
                    {
                        const auto px = (float) x + ((float) sx + 0.5f) * step - centre;
                        const auto py = (float) y + ((float) sy + 0.5f) * step - centre;
                        const auto r = std::hypot (px, py);

                        if (r > skirtOuter || r < skirtInner)
                            continue;

                        const auto across = (r - skirtInner) / (skirtOuter - skirtInner);
                        // Angle clockwise from 12 o'clock, as the pointer turns.
                        const auto angle = std::atan2 (px, -py);
                        samples.push_back ({ px / r,
                                             py / r,
                                             0.2f + 1.7f * across * across,
                                             1.0f - 0.55f * smoothStep (skirtOuter - 2.5f, skirtOuter, r),
                                             (float) ribs * angle });
                        ++pixel.sampleCount;
                    }
                }

                if (pixel.sampleCount > 0)
                    pixels.push_back (pixel);
            }
        }
    }

    void drawInto (juce::Image& cell, float turnRadians) const
    {
        juce::Image::BitmapData bitmap (cell, juce::Image::BitmapData::readWrite);
        const auto ribTurn = (float) ribs * turnRadians;
        const auto sampleWeight = 1.0f / (float) (subsamples * subsamples);

        for (const auto& pixel : pixels)
        {
            auto level = 0.0f;

            for (int i = pixel.firstSample; i < pixel.firstSample + pixel.sampleCount; ++i)
                level += shade (samples[(size_t) i], ribTurn);

            level /= (float) pixel.sampleCount;
            blendOver (*reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (pixel.x, pixel.y)),
                       coveredPixel (level, level, level, (float) pixel.sampleCount * sampleWeight));
        }
    }

private:
    struct Sample
    {
        float radialX, radialY, flare, edgeShade, ribAngle;
    };

    struct Pixel
    {
        int x, y, firstSample, sampleCount;
    };

    struct ProfilePoint
    {
        float tilt, shade;
    };

    float shade (const Sample& sample, float ribTurn) const
    {
        // The ribs travel with the knob: their phase is ribs * (angle - turn).
        const auto turns = (sample.ribAngle - ribTurn) / juce::MathConstants<float>::twoPi;
        const auto index = (size_t) ((turns - std::floor (turns)) * (float) profile.size()) % profile.size();
        const auto& rib = profile[index];

        const auto normal = normalised ({ sample.radialX * sample.flare - sample.radialY * rib.tilt,
                                          sample.radialY * sample.flare + sample.radialX * rib.tilt,
                                          1.0f });

        const auto diffuse = std::max (0.0f, dot (normal, keyLight));
        const auto fill = std::max (0.0f, dot (normal, fillLight));
        const auto facing = std::max (0.0f, dot (normal, halfway));
        const auto lobe = facing * facing * facing * facing;
        const auto specular = 0.5f * power32 (facing) + 0.14f * lobe * lobe;

        const auto albedo = 0.16f;
        return (albedo * (0.2f + 1.0f * diffuse + 0.35f * fill) * rib.shade + specular) * sample.edgeShade;
    }

    std::array<ProfilePoint, 4096> profile;
    std::vector<Sample> samples;
    std::vector<Pixel> pixels;
};

juce::Path circle (float radius)
{
    juce::Path path;
    path.addEllipse (centre - radius, centre - radius, radius * 2.0f, radius * 2.0f);
    return path;
}

// The polished chamfer between skirt and cap, and the cap itself: dark, with a faint radial sheen.
juce::Image drawCap()
{
    auto image = makeImage (FilmStrip::cellSize, FilmStrip::cellSize);
    juce::Graphics g (image);

    juce::ColourGradient chamfer (juce::Colour (0xff9a9aa2),
                                  centre,
                                  centre - chamferOuter,
                                  juce::Colour (0xff050506),
                                  centre,
                                  centre + chamferOuter,
                                  false);
    chamfer.addColour (0.45, juce::Colour (0xff2c2c30));
    g.setGradientFill (chamfer);
    g.fillPath (circle (chamferOuter));

    g.setColour (juce::Colour (0x80000000));
    g.strokePath (circle (chamferOuter - 0.4f), juce::PathStrokeType (0.8f));

    juce::ColourGradient cap (juce::Colour (0xff38383e),
                              centre,
                              centre - 26.0f,
                              juce::Colour (0xff0a0a0c),
                              centre,
                              centre + capRadius + 30.0f,
                              true);
    cap.addColour (0.55, juce::Colour (0xff17171a));
    g.setGradientFill (cap);
    g.fillPath (circle (capRadius));

    g.setColour (juce::Colour (0xb0000000));
    g.strokePath (circle (capRadius), juce::PathStrokeType (1.1f));
    return image;
}

// The gloss of the cap, laid over the pointer as the varnish would be.
juce::Image drawGloss()
{
    auto image = makeImage (FilmStrip::cellSize, FilmStrip::cellSize);
    juce::Graphics g (image);
    g.reduceClipRegion (circle (capRadius - 0.8f));

    juce::ColourGradient top (juce::Colour (0x5cffffff),
                              centre,
                              centre - capRadius,
                              juce::Colour (0x00ffffff),
                              centre,
                              centre - 4.0f,
                              false);
    g.setGradientFill (top);
    g.fillEllipse (centre - 46.0f, centre - capRadius + 2.0f, 92.0f, 62.0f);

    juce::ColourGradient bottom (juce::Colour (0x00ffffff),
                                 centre,
                                 centre - 14.0f,
                                 juce::Colour (0x1cffffff),
                                 centre,
                                 centre - 14.0f + capRadius + 16.0f,
                                 true);
    bottom.addColour (0.82, juce::Colour (0x00ffffff));
    g.setGradientFill (bottom);
    g.fillPath (circle (capRadius));
    return image;
}

void drawPointer (juce::Graphics& g, float turnRadians)
{
    const auto x = centre + pointerDistance * std::sin (turnRadians);
    const auto y = centre - pointerDistance * std::cos (turnRadians);

    g.setColour (juce::Colour (0x8c000000));
    g.fillEllipse (x - pointerRadius - 1.6f,
                   y - pointerRadius - 1.2f,
                   (pointerRadius + 1.6f) * 2.0f,
                   (pointerRadius + 1.6f) * 2.0f);

    juce::ColourGradient dotFill (juce::Colour (0xffffffff),
                                  x - 1.5f,
                                  y - 2.0f,
                                  juce::Colour (0xffc9c9cc),
                                  x + pointerRadius,
                                  y + pointerRadius,
                                  true);
    g.setGradientFill (dotFill);
    g.fillEllipse (x - pointerRadius, y - pointerRadius, pointerRadius * 2.0f, pointerRadius * 2.0f);
}

class KnobPainter
{
public:
    KnobPainter()
        : shadow (drawShadow())
        , cap (drawCap())
        , gloss (drawGloss())
    {
    }

    void paint (juce::Image& cell, float degreesFromTop) const
    {
        const auto turn = juce::degreesToRadians (degreesFromTop);

        {
            juce::Graphics g (cell);
            g.drawImageAt (shadow, 0, 0);
        }

        skirt.drawInto (cell, turn);

        juce::Graphics g (cell);
        g.drawImageAt (cap, 0, 0);
        drawPointer (g, turn);
        g.drawImageAt (gloss, 0, 0);
    }

private:
    juce::Image shadow, cap, gloss;
    KnurledSkirt skirt;
};
} // namespace

juce::Image drawKnobFrame (float degreesFromTop)
{
    auto cell = makeImage (FilmStrip::cellSize, FilmStrip::cellSize);
    KnobPainter().paint (cell, degreesFromTop);
    return cell;
}

juce::Image drawKnobFilmStrip()
{
    const KnobPainter painter;
    std::vector<juce::Image> cells ((size_t) FilmStrip::frames);

    // Frames are independent, so they are drawn on a few threads, each into images of its own (the
    // framework's images do not take concurrent writers); the result does not depend on the split.
    const auto workers = (int) std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;

    for (int worker = 0; worker < workers; ++worker)
    {
        threads.emplace_back (
            [&cells, &painter, worker, workers]
            {
                for (int frame = worker; frame < FilmStrip::frames; frame += workers)
                {
                    auto& cell = cells[(size_t) frame];
                    cell = makeImage (FilmStrip::cellSize, FilmStrip::cellSize);
                    painter.paint (cell, (float) (frame - FilmStrip::middleFrame));
                }
            });
    }

    for (auto& thread : threads)
        thread.join();

    auto strip = makeImage (FilmStrip::cellSize * FilmStrip::columns, FilmStrip::cellSize * FilmStrip::rows);
    juce::Image::BitmapData target (strip, juce::Image::BitmapData::writeOnly);

    for (int frame = 0; frame < FilmStrip::frames; ++frame)
    {
        const juce::Image::BitmapData source (cells[(size_t) frame], juce::Image::BitmapData::readOnly);
        const auto x = (frame % FilmStrip::columns) * FilmStrip::cellSize;
        const auto y = (frame / FilmStrip::columns) * FilmStrip::cellSize;

        for (int row = 0; row < FilmStrip::cellSize; ++row)
            std::memcpy (target.getPixelPointer (x, y + row),
                         source.getLinePointer (row),
                         (size_t) (FilmStrip::cellSize * source.pixelStride));
    }

    return strip;
}
} // namespace Artwork
