/*
 * Draws the panel background in two stages. First it fills every pixel of an opaque image with
 * brushed red metal, built from three noise planes taken in turn from one seeded source, so the
 * order of those draws fixes the texture. Then a single Graphics context paints over it: the
 * darker ears and grooves, the screws, a well and a read-out window for each knob, the mode-button
 * recesses, the stamped lettering, and finally the bevel. The finished metal is then copied
 * through a rounded clip onto a fresh transparent image. The layout constants mark the places
 * where other code draws the controls, so moving a feature here means moving that control too.
 */
#include "Artwork.h"
#include "ArtworkSupport.h"

#include <array>
#include <cmath>

namespace Artwork
{
namespace
{
// Every coordinate below is in these panel pixels, the same grid as the noise planes.
constexpr int panelWidth = 1947;
constexpr int panelHeight = 377;
// The width of each bevel face, and also where the vertical ear grooves start and stop.
constexpr float bevelWidth = 7.0f;
constexpr float panelCorner = 9.0f;

// Where the code draws over the panel, in panel pixels: the knobs sit at (x, knobCentreY), their
// captions above them, the read-outs below, and the mode buttons in the wells at the lower right.
constexpr std::array<float, 9> knobCentres { 162.0f, 298.0f,  434.0f,  570.0f, 706.0f,
                                             872.0f, 1008.0f, 1144.0f, 1280.0f };
// 281 + 57 = 338, which equals readoutTop, so the bottom of each knob well meets the top of its
// read-out window.
constexpr float knobCentreY = 281.0f;
constexpr float knobWellRadius = 57.0f;
// The read-out spans y 338 to 363, which clears the bottom bevel that starts at 377 − 7 = 370.
constexpr float readoutTop = 338.0f;
constexpr float readoutHeight = 25.0f;
constexpr float readoutWidth = 104.0f;
// The three wells share y 262 to 320. Their left edges are 111 and 108 px apart.
const std::array<juce::Rectangle<float>, 3> modeWells {
    juce::Rectangle<float> { 1440.0f, 262.0f, 100.0f, 58.0f },
    juce::Rectangle<float> { 1551.0f, 262.0f, 100.0f, 58.0f },
    juce::Rectangle<float> { 1659.0f, 262.0f, 100.0f, 58.0f }
};
constexpr float modeWellCorner = 7.0f;
// The centre of the POWER legend, whose baseline sits 22 px below powerBottom, at 166.5.
constexpr float powerCentreX = 1599.5f;
constexpr float powerBottom = 144.5f;

// The layout of the metal itself: rack ears with their screws, a header band holding the lettering,
// and the groups of controls below it.
constexpr float earWidth = 72.0f;
// The y of the groove under the header. The two group dividers below it run from groupTop to
// groupBottom.
constexpr float headerRule = 180.0f;
constexpr float toneGroupEnd = 789.0f;
constexpr float outputGroupEnd = 1360.0f;
constexpr float groupTop = 194.0f;
constexpr float groupBottom = 362.0f;

const juce::Colour titleTop { 0xfff6f4f2 };
const juce::Colour titleBottom { 0xffb9b4b0 };
const juce::Colour legend { 0xc8d8d0cc };

// Red anodised aluminium, brushed along its length: streaks of smeared noise, a little variation from
// one row to the next, and broad, soft bands of sheen.
void drawBrushedMetal (juce::Image& image)
{
    // The grain, the row tones and the clouds draw from this one source in that order. Inserting a
    // draw anywhere changes every value after it.
    Plane grain (panelWidth, panelHeight);
    NoiseSource noise (0x4b657374726c3031ull);

    for (auto& value : grain.values)
        value = noise.nextSigned();

    // Two box blurs of radius 24 in a row act like a triangular kernel about 2 × 48 + 1 = 97 px
    // wide. This turns the white noise into soft streaks that run along x only.
    blurRows (grain, 24);
    blurRows (grain, 24);

    // A single random offset per row, repeated across the whole row, so neighbouring lines differ
    // slightly in brightness.
    Plane rowTone (panelWidth, panelHeight);

    for (int y = 0; y < panelHeight; ++y)
    {
        const auto rowOffset = noise.nextSigned();

        for (int x = 0; x < panelWidth; ++x)
            rowTone.at (x, y) = rowOffset;
    }

    Plane clouds (panelWidth, panelHeight);

    for (auto& value : clouds.values)
        value = noise.nextSigned();

    // A radius of 160 twice along rows and only 10 down columns gives broad patches stretched
    // horizontally, the slow variation under the streaks.
    blurRows (clouds, 160);
    blurRows (clouds, 160);
    blurColumns (clouds, 10);

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < panelHeight; ++y)
    {
        const auto v = (float) y / (float) panelHeight;
        // The light falls from +0.07 at the top row to about −0.07 at the bottom: at y = 376, 0.07
        // − 0.14 × 0.997 ≈ −0.0696.
        const auto verticalLight = 0.07f - 0.14f * v;

        for (int x = 0; x < panelWidth; ++x)
        {
            const auto u = (float) x / (float) panelWidth;
            // The sheen makes 1.6 cosine cycles across the width. Its phase moves with v × 0.3, so
            // the bands lean instead of standing upright.
            const auto sheen =
                0.05f * std::cos (juce::MathConstants<float>::twoPi * (u * 1.6f + 0.1f + v * 0.3f));
            // level centres on 1.0, and each noise term moves it up or down by its weight.
            const auto level = 1.0f + verticalLight + sheen + 0.55f * grain.at (x, y)
                               + 0.022f * rowTone.at (x, y) + 0.9f * clouds.at (x, y);
            // Only the part of level above 1 adds highlight, and it adds the same amount to all
            // three channels, pushing bright spots towards white. Level 1.2 gives 0.036, so red
            // becomes 0.6 + 0.036 = 0.636.
            const auto highlight = std::max (0.0f, level - 1.0f) * 0.18f;
            *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)) = opaquePixel (
                0.50f * level + highlight, 0.075f * level + highlight, 0.068f * level + highlight);
        }
    }
}

// A groove cut into the metal: its upper wall in shadow, its lower lip catching the light.
void drawGroove (juce::Graphics& g, juce::Line<float> line)
{
    // A line whose ends differ in y by less than half a pixel counts as horizontal, and any other
    // line as vertical, so the lit lip falls 1.5 px below or 1.5 px to the right.
    const auto horizontal = std::abs (line.getEndY() - line.getStartY()) < 0.5f;
    const auto lipOffset = horizontal ? juce::Point<float> { 0.0f, 1.5f } : juce::Point<float> { 1.5f, 0.0f };

    g.setColour (juce::Colour (0x70000000));
    g.drawLine (line, 1.5f);
    g.setColour (juce::Colour (0x24ffffff));
    g.drawLine ({ line.getStart() + lipOffset, line.getEnd() + lipOffset }, 1.0f);
}

void drawBevel (juce::Graphics& g)
{
    const auto w = (float) panelWidth;
    const auto h = (float) panelHeight;
    const auto b = bevelWidth;

    const auto face = [&] (juce::Point<float> a,
                           juce::Point<float> c,
                           juce::Point<float> d,
                           juce::Point<float> e,
                           juce::Colour colour)
    {
        juce::Path path;
        path.startNewSubPath (a);
        path.lineTo (c);
        path.lineTo (d);
        path.lineTo (e);
        path.closeSubPath();
        g.setColour (colour);
        g.fillPath (path);
    };

    // Translucent white on the top and left faces and black on the right and bottom, darkest at
    // the bottom, so the edge reads as lit from above.
    face ({ 0, 0 }, { w, 0 }, { w - b, b }, { b, b }, juce::Colour (0x40ffffff));
    face ({ 0, 0 }, { b, b }, { b, h - b }, { 0, h }, juce::Colour (0x22ffffff));
    face ({ w, 0 }, { w, h }, { w - b, h - b }, { w - b, b }, juce::Colour (0x40000000));
    face ({ 0, h }, { b, h - b }, { w - b, h - b }, { w, h }, juce::Colour (0x66000000));

    g.setColour (juce::Colour (0x30000000));
    // A faint line where the bevel meets the face, then a rounded outline of the outer edge using
    // panelCorner, the same radius as the final clip.
    g.drawRect (juce::Rectangle<float> (b, b, w - 2 * b, h - 2 * b), 1.0f);
    g.setColour (juce::Colour (0xc0000000));
    g.drawRoundedRectangle (juce::Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.0f), panelCorner, 1.2f);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float turn)
{
    constexpr float head = 13.0f;
    constexpr float countersink = 17.0f;

    // The countersink is darkest at the top and lightest at the bottom, like a hole lit from
    // above.
    juce::ColourGradient sink (juce::Colour (0xff1a0302),
                               centre.x,
                               centre.y - countersink,
                               juce::Colour (0xffc0504a),
                               centre.x,
                               centre.y + countersink,
                               false);
    sink.addColour (0.55, juce::Colour (0xff4a0907));
    g.setGradientFill (sink);
    g.fillEllipse (juce::Rectangle<float> (countersink * 2.0f, countersink * 2.0f).withCentre (centre));

    // The shadow goes on before the head, and 2 px lower, so the head hides all of it except the
    // lower rim.
    juce::DropShadow (juce::Colour (0x90000000), 4, { 0, 2 })
        .drawForRectangle (
            g, juce::Rectangle<float> (head * 2.0f, head * 2.0f).withCentre (centre).toNearestInt());

    juce::ColourGradient dome (juce::Colour (0xfff4f4f6),
                               centre.x - 4.0f,
                               centre.y - 6.0f,
                               juce::Colour (0xff56565c),
                               centre.x + head,
                               centre.y + head,
                               true);
    dome.addColour (0.5, juce::Colour (0xffa8a8ae));
    g.setGradientFill (dome);
    g.fillEllipse (juce::Rectangle<float> (head * 2.0f, head * 2.0f).withCentre (centre));
    g.setColour (juce::Colour (0x90000000));
    g.drawEllipse (juce::Rectangle<float> (head * 2.0f, head * 2.0f).withCentre (centre), 1.0f);

    // The two bars are centred on the origin, so the rotation turns the slot about the screw's own
    // centre before the translation places it.
    juce::Path cross;
    cross.addRoundedRectangle (-9.0f, -2.1f, 18.0f, 4.2f, 1.5f);
    cross.addRoundedRectangle (-2.1f, -9.0f, 4.2f, 18.0f, 1.5f);
    const auto place = juce::AffineTransform::rotation (turn).translated (centre);

    g.setColour (juce::Colour (0x90ffffff));
    // A light copy 1 px lower goes under the dark slot, leaving a lit lower edge.
    g.fillPath (cross, place.translated (0.0f, 1.0f));
    g.setColour (juce::Colour (0xff2a2a2e));
    g.fillPath (cross, place);
}

void drawKnobWell (juce::Graphics& g, float centreX)
{
    // A 114 px square centred on the knob.
    const auto area = juce::Rectangle<float> (knobWellRadius * 2.0f, knobWellRadius * 2.0f)
                          .withCentre ({ centreX, knobCentreY });

    // A radial floor, darker at the centre than at the rim.
    juce::ColourGradient floor (juce::Colour (0x38000000),
                                centreX,
                                knobCentreY,
                                juce::Colour (0x20000000),
                                centreX,
                                knobCentreY + knobWellRadius,
                                true);
    g.setGradientFill (floor);
    g.fillEllipse (area);

    // The wall ring is dark at the top and faintly light at the bottom, the opposite of a raised
    // edge, so it reads as a dip.
    juce::ColourGradient wall (juce::Colour (0x80000000),
                               centreX,
                               area.getY(),
                               juce::Colour (0x30ffffff),
                               centreX,
                               area.getBottom(),
                               false);
    wall.addColour (0.5, juce::Colour (0x30000000));
    g.setGradientFill (wall);
    g.drawEllipse (area, 2.0f);
}

// A rounded pocket cut into the face: a lit lip along its lower edge, a dark floor, and the shadow its
// upper wall throws onto the floor.
void drawRecess (juce::Graphics& g,
                 juce::Rectangle<float> area,
                 float corner,
                 juce::Colour floorTop,
                 juce::Colour floorBottom,
                 float wallShadow)
{
    g.setColour (juce::Colour (0x2cffffff));
    // The lip is shifted 1.1 px down and grown by 0.5 px. It is drawn before the floor, so only
    // its lower part stays visible below the recess.
    g.drawRoundedRectangle (area.translated (0.0f, 1.1f).expanded (0.5f), corner + 0.5f, 1.0f);

    g.setGradientFill (verticalGradient (floorTop, area.getY(), floorBottom, area.getBottom()));
    g.fillRoundedRectangle (area, corner);

    // The state is saved and restored around the clip so that drawing after the wall shadow,
    // including later recesses, is not clipped to this one.
    g.saveState();
    juce::Path inside;
    inside.addRoundedRectangle (area, corner);
    g.reduceClipRegion (inside);
    g.setGradientFill (verticalGradient (
        juce::Colour (0x90000000), area.getY(), juce::Colour (0x00000000), area.getY() + wallShadow));
    // The band is wallShadow px tall and fades from dark to clear, the upper wall's shadow on the
    // floor.
    g.fillRect (area.withHeight (wallShadow));
    g.restoreState();

    g.setColour (juce::Colour (0xa0000000));
    g.drawRoundedRectangle (area, corner, 1.0f);
}

void drawReadoutWindow (juce::Graphics& g, float centreX)
{
    // For a knob at x 162, the window spans x 110 to 214 and y 338 to 363.
    drawRecess (g,
                { centreX - readoutWidth * 0.5f, readoutTop, readoutWidth, readoutHeight },
                5.0f,
                juce::Colour (0xf0080202),
                juce::Colour (0xe0200806),
                5.0f);
}

void drawModeWell (juce::Graphics& g, juce::Rectangle<float> area)
{
    // A deeper wall shadow than the read-outs, 10 px against 5.
    drawRecess (g, area, modeWellCorner, juce::Colour (0xff0c0303), juce::Colour (0xff240907), 10.0f);
}

juce::Font fontFor (juce::Typeface::Ptr typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

// Text as one path, with extra space between the letters when asked, starting at x on the baseline y.
juce::Path lettering (const juce::Font& font,
                      const juce::String& text,
                      float x,
                      float baseline,
                      float tracking = 0.0f)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, x, baseline);

    // Glyph i moves i × tracking, so the text grows by (count − 1) × tracking. For example, five
    // letters with tracking 3 grow by 12.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        glyphs.getGlyph (i).moveBy ((float) i * tracking, 0.0f);

    juce::Path path;
    glyphs.createPath (path);
    return path;
}

// Stamped into the metal: a dark edge above, a light one below, then the ink.
void drawLegend (juce::Graphics& g, const juce::Path& text, juce::Colour ink)
{
    // A dark copy 1 px up and a light copy 1 px down, then the ink on top, so only a dark fringe
    // above and a light fringe below remain.
    g.setColour (juce::Colour (0x80000000));
    g.fillPath (text, juce::AffineTransform::translation (0.0f, -1.0f));
    g.setColour (juce::Colour (0x20ffffff));
    g.fillPath (text, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (ink);
    g.fillPath (text);
}

void drawTitle (juce::Graphics& g, const Typefaces& typefaces)
{
    constexpr float baseline = 128.0f;
    constexpr float left = 104.0f;
    // Sheared about the baseline, so the slant leaves the baseline where it was.
    const auto slant = juce::AffineTransform::shear (-0.16f, 0.0f).translated (0.16f * baseline, 0.0f);

    // The shear moves x by −0.16 × y, and the 0.16 × baseline shift cancels that at y = 128. A
    // point 104 px higher moves about 16.6 px right, so the letters lean forward.
    const auto title = lettering (fontFor (typefaces.bold, 104.0f), "Kestrel", left, baseline, 1.0f);
    auto slanted = title;
    slanted.applyTransform (slant);

    // The shadow is taken from the slanted outline and drawn before the fill, so the letters cover
    // it.
    juce::DropShadow (juce::Colour (0xa0000000), 6, { 0, 4 }).drawForPath (g, slanted);

    const auto bounds = slanted.getBounds();
    // The gradient spans the slanted text's own bounds. The stops at 0.55 and 0.56 make a sharp
    // step, a hard reflection line across the letters.
    auto metal = verticalGradient (titleTop, bounds.getY(), titleBottom, bounds.getBottom());
    metal.addColour (0.55, juce::Colour (0xffdcd8d4));
    metal.addColour (0.56, juce::Colour (0xffc4c0bc));
    g.setGradientFill (metal);
    g.fillPath (slanted);

    g.setColour (juce::Colour (0x60000000));
    g.strokePath (slanted, juce::PathStrokeType (1.0f));

    // The subtitle starts 28 px right of the title's bounds on the same baseline. The divider bar
    // sits halfway, at 14 px, and runs from baseline − 44 to baseline + 4.
    const auto subtitle = lettering (
        fontFor (typefaces.bold, 17.0f), "GUITAR TONE FINISHER", bounds.getRight() + 28.0f, baseline, 4.0f);
    drawLegend (g, subtitle, legend);

    g.setColour (juce::Colour (0x60d8d0cc));
    g.fillRect (bounds.getRight() + 14.0f, baseline - 44.0f, 2.0f, 48.0f);
}

// The maker's mark: a ring holding a stylised wing, and the name beside it.
void drawMakerMark (juce::Graphics& g, const Typefaces& typefaces)
{
    constexpr float baseline = 110.0f;
    constexpr float right = 1496.0f;

    const auto nameFont = fontFor (typefaces.bold, 30.0f);
    const auto suffixFont = fontFor (typefaces.regular, 30.0f);
    const auto suffixWidth = suffixFont.getStringWidthFloat ("Audio");
    const auto nameWidth = nameFont.getStringWidthFloat ("Wrenfield");
    // The two words are right-aligned to x 1496, and the suffix starts exactly where the bold name
    // ends.
    const auto nameLeft = right - suffixWidth - nameWidth;

    drawLegend (g, lettering (nameFont, "Wrenfield", nameLeft, baseline), juce::Colour (0xffe8e2de));
    drawLegend (
        g, lettering (suffixFont, "Audio", nameLeft + nameWidth, baseline), juce::Colour (0xc8e8e2de));

    // The emblem sits 34 px left of the name and 11 px above the baseline, roughly on the
    // capitals' middle.
    const juce::Point<float> emblem { nameLeft - 34.0f, baseline - 11.0f };
    juce::Path mark;
    mark.addEllipse (juce::Rectangle<float> (44.0f, 44.0f).withCentre (emblem));
    // Switching to even-odd winding before adding the inner circle makes that circle a hole,
    // leaving a ring (44 − 37) / 2 = 3.5 px wide.
    mark.setUsingNonZeroWinding (false);
    mark.addEllipse (juce::Rectangle<float> (37.0f, 37.0f).withCentre (emblem));

    // A wing of three swept feathers.
    for (int i = 0; i < 3; ++i)
    {
        // Each feather starts and ends lower than the one after it, and its tip rises and draws
        // inward as i grows.
        const auto lift = (float) i * 6.5f;
        juce::Path feather;
        feather.startNewSubPath (emblem.x - 12.0f, emblem.y + 8.0f - lift * 0.3f);
        feather.quadraticTo (emblem.x - 1.0f,
                             emblem.y - 4.0f - lift,
                             emblem.x + 13.0f - lift * 0.4f,
                             emblem.y - 9.0f - lift * 0.6f);
        feather.quadraticTo (
            emblem.x + 1.0f, emblem.y + 1.0f - lift * 0.8f, emblem.x - 12.0f, emblem.y + 8.0f - lift * 0.3f);
        feather.closeSubPath();
        mark.addPath (feather);
    }

    drawLegend (g, mark, juce::Colour (0xffe8e2de));
}

void drawPowerLegend (juce::Graphics& g, const Typefaces& typefaces)
{
    const auto font = fontFor (typefaces.bold, 13.0f);
    constexpr float tracking = 3.0f;
    // The width adds four gaps of tracking for five letters, matching the spread from lettering,
    // so the centring at powerCentreX stays true.
    const auto width = font.getStringWidthFloat ("POWER") + 4.0f * tracking;
    drawLegend (
        g, lettering (font, "POWER", powerCentreX - width * 0.5f, powerBottom + 22.0f, tracking), legend);
}
} // namespace

juce::Image drawPanelBackground (const Typefaces& typefaces)
{
    auto metal = makeImage (panelWidth, panelHeight);
    drawBrushedMetal (metal);

    {
        // This Graphics lives only within the braces, so it is gone before metal is copied onto
        // the rounded panel.
        juce::Graphics g (metal);

        // The rack ears sit a shade deeper than the face between them.
        g.setColour (juce::Colour (0x1a000000));
        // 72 px on each side is darkened by translucent black.
        g.fillRect (0.0f, 0.0f, earWidth, (float) panelHeight);
        g.fillRect ((float) panelWidth - earWidth, 0.0f, earWidth, (float) panelHeight);

        // Vertical grooves at the inner edge of each ear, running between the top and bottom
        // bevels.
        drawGroove (g, { earWidth, bevelWidth, earWidth, panelHeight - bevelWidth });
        drawGroove (g,
                    { panelWidth - earWidth, bevelWidth, panelWidth - earWidth, panelHeight - bevelWidth });
        // The header groove stops 14 px short of each ear groove.
        drawGroove (g, { earWidth + 14.0f, headerRule, panelWidth - earWidth - 14.0f, headerRule });
        drawGroove (g, { toneGroupEnd, groupTop, toneGroupEnd, groupBottom });
        drawGroove (g, { outputGroupEnd, groupTop, outputGroupEnd, groupBottom });

        for (const auto x : { earWidth * 0.5f, panelWidth - earWidth * 0.5f })
        {
            // Each screw gets its own slot angle, so the four slots do not line up. They sit 36 px
            // from the top and bottom edges.
            drawScrew (g, { x, 36.0f }, x < panelWidth * 0.5f ? 0.35f : 1.1f);
            drawScrew (g, { x, panelHeight - 36.0f }, x < panelWidth * 0.5f ? 0.9f : 0.2f);
        }

        // Every knob centre gets a well and a read-out window, both placed by the same x.
        for (const auto x : knobCentres)
        {
            drawKnobWell (g, x);
            drawReadoutWindow (g, x);
        }

        for (const auto& well : modeWells)
            drawModeWell (g, well);

        drawTitle (g, typefaces);
        drawMakerMark (g, typefaces);
        drawPowerLegend (g, typefaces);
        // The bevel is drawn last so its faces lie over anything drawn near the edges.
        drawBevel (g);
    }

    // Rounded corners: outside them the panel is transparent and the editor's black shows through.
    auto panel = makeImage (panelWidth, panelHeight);
    // Only pixels inside the rounded outline are copied. The corners keep the cleared transparency
    // from makeImage.
    juce::Graphics g (panel);
    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, (float) panelWidth, (float) panelHeight, panelCorner);
    g.reduceClipRegion (outline);
    g.drawImageAt (metal, 0, 0);
    return panel;
}
} // namespace Artwork
