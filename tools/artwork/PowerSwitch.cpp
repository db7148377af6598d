/*
 * Paints the lit or unlit power switch into a new 394 by 471 image. drawBezel lays down the
 * shadowed frame and its black opening first, and drawLens then paints the lens inside that
 * opening, so the two calls must keep this order. All the geometry comes from the one bezel
 * rectangle by successive insets, so moving or resizing it moves every layer together. The lens is
 * built in layers on one Graphics context, with its clip saved and restored around the parts that
 * must stay inside the glass.
 */
#include "Artwork.h"
#include "ArtworkSupport.h"

namespace Artwork
{
namespace
{
// The bezel leaves 37 pixels on each side and 30 above, but 49 below, because the drop shadow in
// drawBezel is offset 11 down with a radius of 20.
constexpr int imageWidth = 394;
constexpr int imageHeight = 471;

// The bezel fills the image but for room for its shadow and, when lit, the glow around it.
const juce::Rectangle<float> bezel { 37.0f, 30.0f, 320.0f, 392.0f };
constexpr float bezelCorner = 46.0f;
// Each inset nests one shape inside the last: the opening runs from 67,60 to 327,392 and the lens
// from 76,69 to 318,383, centred on 197,226.
const juce::Rectangle<float> opening = bezel.reduced (30.0f);
constexpr float openingCorner = 24.0f;
const juce::Rectangle<float> lens = opening.reduced (9.0f);
constexpr float lensCorner = 17.0f;
// The glyph sits 4 pixels below the lens centre, at 197,230.
const juce::Point<float> glyphCentre = lens.getCentre().translated (0.0f, 4.0f);
constexpr float glyphRadius = 50.0f;
constexpr float glyphStroke = 15.0f;

juce::Path roundedRectangle (juce::Rectangle<float> area, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (area, corner);
    return path;
}

// The usual power symbol: a ring open at the top with a bar through the gap.
juce::Path powerGlyph()
{
    juce::Path glyph;
    const auto c = glyphCentre;
    // JUCE measures arc angles clockwise from twelve o'clock, so 38 to 322 degrees leaves a 76
    // degree gap centred on the top.
    glyph.addCentredArc (c.x,
                         c.y,
                         glyphRadius,
                         glyphRadius,
                         0.0f,
                         juce::degreesToRadians (38.0f),
                         juce::degreesToRadians (322.0f),
                         true);
    // The bar runs from 12 pixels above the ring, at y 168, down to 6 pixels short of the centre,
    // at y 224.
    glyph.startNewSubPath (c.x, c.y - glyphRadius - 12.0f);
    glyph.lineTo (c.x, c.y - 6.0f);

    juce::Path stroked;
    // Returning the outline of the stroke rather than its centre line lets callers fill it and
    // cast a DropShadow from it, rounded ends included.
    juce::PathStrokeType (glyphStroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (stroked, glyph);
    return stroked;
}

void drawBezel (juce::Graphics& g)
{
    const auto outline = roundedRectangle (bezel, bezelCorner);
    // The shadow is drawn first, so the body painted next covers it everywhere except around and
    // below the bezel.
    juce::DropShadow (juce::Colour (0xa0000000), 20, { 0, 11 }).drawForPath (g, outline);

    auto body = verticalGradient (
        juce::Colour (0xff3c3c41), bezel.getY(), juce::Colour (0xff050506), bezel.getBottom());
    body.addColour (0.35, juce::Colour (0xff1c1c1f));
    g.setGradientFill (body);
    g.fillPath (outline);

    // A rounded top edge catching the light, fading down the sides.
    auto edge = verticalGradient (
        juce::Colour (0x70ffffff), bezel.getY(), juce::Colour (0x00ffffff), bezel.getY() + 120.0f);
    g.setGradientFill (edge);
    g.strokePath (roundedRectangle (bezel.reduced (2.0f), bezelCorner - 2.0f), juce::PathStrokeType (2.5f));

    g.setColour (juce::Colour (0xff000000));
    g.strokePath (outline, juce::PathStrokeType (2.0f));

    // The opening's chamfer: lit along its lower lip, in shadow along the upper one.
    const auto chamfer = roundedRectangle (opening.expanded (6.0f), openingCorner + 6.0f);
    auto lip = verticalGradient (juce::Colour (0xff040404),
                                 opening.getY() - 6.0f,
                                 juce::Colour (0xff4a4a50),
                                 opening.getBottom() + 6.0f);
    lip.addColour (0.6, juce::Colour (0xff141416));
    g.setGradientFill (lip);
    g.fillPath (chamfer);

    g.setColour (juce::Colour (0xff000000));
    g.fillPath (roundedRectangle (opening, openingCorner));
}

// Paints the lens, its prisms, the glyph and the reflections inside the opening left by drawBezel.
// lit chooses between a glow with a bright glyph and a dull fill with a sunken glyph.
void drawLens (juce::Graphics& g, bool lit)
{
    const auto outline = roundedRectangle (lens, lensCorner);
    const auto centre = lens.getCentre();

    if (lit)
    {
        // The glow spreads outside the lens onto the bezel's opening, which is why the lens is
        // painted after the bezel.
        juce::DropShadow (juce::Colour (0xe0ff2a14), 26, {}).drawForPath (g, outline);

        // This is a radial gradient whose radius is the distance to the second point: half the
        // lens height plus 40, which is 197 pixels.
        juce::ColourGradient glow (juce::Colour (0xffff6a48),
                                   centre.x,
                                   centre.y,
                                   juce::Colour (0xffa50a06),
                                   centre.x,
                                   lens.getBottom() + 40.0f,
                                   true);
        glow.addColour (0.45, juce::Colour (0xfff0200f));
        g.setGradientFill (glow);
    }
    else
    {
        // Centred 60 above the middle and reaching 60 below the bottom, this darker radial
        // gradient is brightest towards the top of the lens.
        juce::ColourGradient dull (juce::Colour (0xff6a100d),
                                   centre.x,
                                   centre.y - 60.0f,
                                   juce::Colour (0xff1e0302),
                                   centre.x,
                                   lens.getBottom() + 60.0f,
                                   true);
        dull.addColour (0.5, juce::Colour (0xff3a0706));
        g.setGradientFill (dull);
    }

    g.fillPath (outline);

    // The clip keeps the prisms, glyph and sheen inside the rounded lens, and the restoreState
    // below removes it again.
    g.saveState();
    g.reduceClipRegion (outline);

    // Fine horizontal prisms moulded into the lens.
    for (auto y = lens.getY() + 3.0f; y < lens.getBottom(); y += 7.0f)
    {
        g.setColour (juce::Colour (lit ? 0x1effd0c0u : 0x14ff8070u));
        g.fillRect (lens.getX(), y, lens.getWidth(), 1.5f);
        g.setColour (juce::Colour (0x18000000));
        g.fillRect (lens.getX(), y + 2.5f, lens.getWidth(), 1.5f);
    }

    const auto glyph = powerGlyph();

    if (lit)
    {
        juce::DropShadow (juce::Colour (0xffffb090), 18, {}).drawForPath (g, glyph);
        g.setColour (juce::Colour (0xfffff2ea));
        g.fillPath (glyph);
    }
    else
    {
        g.setColour (juce::Colour (0x30ff9080));
        // A faint copy 2 pixels lower under the dark glyph reads as light caught by the lower edge
        // of a recess.
        g.fillPath (glyph, juce::AffineTransform::translation (0.0f, 2.0f));
        g.setColour (juce::Colour (0xff260403));
        g.fillPath (glyph);
    }

    // Reflections on the glass, the same whether lit or not: a broad arc of sky across the top.
    auto sheen = verticalGradient (juce::Colour (0x4cffffff),
                                   lens.getY(),
                                   juce::Colour (0x0affffff),
                                   lens.getY() + lens.getHeight() * 0.4f);
    g.setGradientFill (sheen);
    // This second clip intersects the first, insetting the sheen 7 across and 6 down from the lens
    // edge.
    g.reduceClipRegion (roundedRectangle (lens.reduced (7.0f, 6.0f), lensCorner - 5.0f));
    // The ellipse is far larger than the lens and centred high above it, so only its lower arc
    // crosses the lens. Its centre y is 69 - 0.55 × 314 ≈ -104 and its half height 298, so its
    // bottom lands near 195, 0.4 of the lens height below the top, where the gradient ends.
    g.fillEllipse (
        juce::Rectangle<float> (lens.getWidth() * 2.2f, lens.getHeight() * 1.9f)
            .withCentre ({ centre.x, lens.getY() + lens.getHeight() * 0.4f - lens.getHeight() * 0.95f }));
    // Restoring drops both clips, so the shade below starts again from the lens outline alone.
    g.restoreState();

    g.saveState();
    g.reduceClipRegion (outline);

    auto shade = verticalGradient (
        juce::Colour (0x00000000), lens.getCentreY(), juce::Colour (0x60000000), lens.getBottom());
    g.setGradientFill (shade);
    // Only the lower half is darkened, because the gradient is fully transparent at the lens
    // centre line.
    g.fillRect (lens);

    g.restoreState();

    // The outline is stroked after the last restoreState, so the line falls on both sides of the
    // outline instead of being clipped to its inner half.
    g.setColour (juce::Colour (0xc0000000));
    g.strokePath (outline, juce::PathStrokeType (2.0f));
}
} // namespace

// Builds the whole picture on one context, with makeImage supplying the blank image.
juce::Image drawPowerSwitch (bool lit)
{
    auto image = makeImage (imageWidth, imageHeight);
    juce::Graphics g (image);
    drawBezel (g);
    drawLens (g, lit);
    return image;
}
} // namespace Artwork
