/*
 * Draws the menu bar's buttons in one of two modes, chosen at each paint. A non-empty label gives
 * a pill with an optional icon and the text centred together. Without a label the button shows its
 * icon alone: the owned Drawable when there is one, otherwise one of the built-in vector shapes
 * picked by the icon type. The setters store state and request a repaint. paintButton works out an
 * opacity from the enabled state, and the paint helpers size everything from the current bounds,
 * or from the fixed icon size once setFixedIconSize has been called.
 */
#include "IconButton.h"

#include "Pill.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour inkColour { 0xffdce6f0 };
const juce::Colour hoverDiscOutlineColour { 0xff8296af };
const juce::Colour plateOutlineColour { 0xff445260 };

// An alpha given as a number already multiplied by the opacity factor: rounded to the nearest byte,
// halves to even, at most 255.
juce::uint8 alphaByte (float alpha) { return (juce::uint8) std::min (255, juce::roundToInt (alpha)); }

// For a disabled button 255 × 0.35 = 89.25, which becomes alpha 89. Inputs above 255 are clamped.
juce::Colour withAlphaByte (juce::Colour colour, float alpha) { return colour.withAlpha (alphaByte (alpha)); }

// The square sits at the origin; callers place it afterwards with withCentre or withPosition.
juce::Rectangle<float> square (float side) { return { side, side }; }
} // namespace

IconButton::IconButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
}

IconButton::~IconButton() = default;

// The bar sets its preset text eight times a second: an unchanged label repaints nothing.
void IconButton::setLabel (const juce::String& newLabel)
{
    if (newLabel == label)
        return;

    label = newLabel;
    repaint();
}

void IconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    // Takes ownership and destroys any previous Drawable. A set icon overrides the icon type in
    // paintIcon and is drawn beside the label in paintLabel.
    icon = std::move (newIcon);
    repaint();
}

void IconButton::setIconType (IconType newType)
{
    iconType = newType;
    repaint();
}

void IconButton::setFixedIconSize (float width, float height)
{
    // Nothing in this class clears useFixedIconSize. After the first call, every paint uses the
    // fixed box, capped by the space available.
    fixedIconWidth = width;
    fixedIconHeight = height;
    useFixedIconSize = true;
    repaint();
}

void IconButton::setShowHoverHighlight (bool shouldShow) { showHoverHighlight = shouldShow; }

void IconButton::paintButton (juce::Graphics& g,
                              bool shouldDrawButtonAsHighlighted,
                              bool shouldDrawButtonAsDown)
{
    // isEnabled() is false when any parent is disabled too.
    const auto opacity = isEnabled() ? 1.0f : 0.35f;

    // The label decides the mode. With any non-empty label, the icon type is ignored and no hover
    // disc is drawn.
    if (label.isNotEmpty())
        paintLabel (g, opacity, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    else
        paintIcon (g, opacity, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

juce::Rectangle<float> IconButton::fixedIconBox (float maxWidth, float maxHeight) const
{
    // Each side is capped on its own, so the aspect can change: a fixed 30×30 box in a 40×24 space
    // becomes 30×24. Centred placement still keeps a Drawable's proportions inside it.
    return { std::min (maxWidth, fixedIconWidth), std::min (maxHeight, fixedIconHeight) };
}

void IconButton::paintLabel (juce::Graphics& g, float opacity, bool highlighted, bool down)
{
    // r starts half a pixel in and is one pixel smaller, so it stays centred in the bounds. Its
    // sizes never go below zero, even for a button under one pixel.
    const juce::Rectangle<float> r (
        0.5f, 0.5f, std::max (0.0f, (float) getWidth() - 1.0f), std::max (0.0f, (float) getHeight() - 1.0f));

    // The pill fades with the button: alpha 255 when enabled and 89 when disabled.
    Pill::draw (g, r, highlighted, down, alphaByte (255.0f * opacity));

    // Half the pill's height, but at least 11: a 30-pixel button has r 29 high, so the font is
    // 14.5.
    const juce::Font font (std::max (0.5f * r.getHeight(), 11.0f), juce::Font::bold);
    g.setFont (font);

    // The icon (when there is one) and the text are centred as one group in the inner width.
    const auto pad = 0.1f * r.getWidth();
    const auto avail = std::max (0.0f, r.getWidth() - 2.0f * pad);
    // Without a fixed size, the icon is a square of 22% of the inner width, capped at half the
    // pill's height.
    const auto iconBox = useFixedIconSize ? fixedIconBox (avail, r.getHeight())
                                          : square (std::min (0.22f * avail, 0.5f * r.getHeight()));
    const auto textWidth = font.getStringWidthFloat (label);
    const auto gap = std::max (0.04f * r.getWidth(), 6.0f);
    const auto groupWidth = textWidth + (icon != nullptr ? gap + iconBox.getWidth() : 0.0f);
    // For a 200×30 button with no icon, r is 199×29, pad is 19.9 and avail is 159.2. 80-pixel text
    // then gives startX = 0.5 + 19.9 + 79.6 − 40 = 60.
    const auto startX = 0.5f + pad + avail / 2.0f - groupWidth / 2.0f;
    auto textX = startX;

    if (icon != nullptr)
    {
        icon->drawWithin (g,
                          iconBox.withPosition (startX, r.getCentreY() - iconBox.getHeight() / 2.0f),
                          juce::RectanglePlacement::centred,
                          1.0f);
        // With an icon, the text starts after the icon and the gap, so the pair stays centred as
        // one group.
        textX = startX + gap + iconBox.getWidth();
    }

    // A label too wide for the pill starts further left but still ends 6 pixels before the right edge,
    // squeezed into one line there.
    const auto x = (int) std::lround (textX);
    g.setColour (withAlphaByte (inkColour, 255.0f * opacity));
    g.drawFittedText (label, x, 0, getWidth() - x - 6, getHeight(), juce::Justification::centredLeft, 1);
}

void IconButton::paintIcon (juce::Graphics& g, float opacity, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    // Every icon is drawn within r, a 3% inset on each side.
    const auto r = bounds.reduced (0.03f * bounds.getWidth(), 0.03f * bounds.getHeight());

    // The disc appears only on an enabled button with the highlight turned on. Its fill is alpha
    // 60 when pressed and 40 on hover, and its outline is at least 1 pixel wide.
    if ((highlighted || down) && isEnabled() && showHoverHighlight)
    {
        const auto disc = r.reduced (0.08f * r.getWidth(), 0.08f * r.getHeight());
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 60 : 40)));
        g.fillEllipse (disc);
        g.setColour (hoverDiscOutlineColour.withAlpha ((juce::uint8) (down ? 120 : 82)));
        g.drawEllipse (disc, std::max (1.0f, 0.03f * bounds.getHeight()));
    }

    if (icon != nullptr)
    {
        // A Drawable fills either the fixed box or a square of 62% of r's smaller side, centred in
        // r.
        const auto box = useFixedIconSize ? fixedIconBox (r.getWidth(), r.getHeight())
                                          : square (0.62f * std::min (r.getWidth(), r.getHeight()));
        // The SVG keeps its own colours: the opacity factor does not apply to it.
        icon->drawWithin (g, box.withCentre (r.getCentre()), juce::RectanglePlacement::centred, 1.0f);
        // Returning here keeps the built-in shape from being drawn over a Drawable.
        return;
    }

    switch (iconType)
    {
        case IconType::gear:
            paintGear (g, r, opacity);
            break;
        case IconType::undoArrow:
        case IconType::redoArrow:
            paintArrow (g, r, opacity, highlighted, down);
            break;
        // With no Drawable and type none, the button shows only its hover disc, if any.
        case IconType::none:
            break;
    }
}

void IconButton::paintGear (juce::Graphics& g, juce::Rectangle<float> area, float opacity) const
{
    const auto box = useFixedIconSize ? fixedIconBox (area.getWidth(), area.getHeight())
                                      : square (0.64f * std::min (area.getWidth(), area.getHeight()));
    // Only the box's smaller side is used, and the gear centres on the area rather than on the
    // box. With a 24-pixel side, the radius is 10.08 and each of the eight teeth, one every 45
    // degrees, runs from 7.66 to 11.29, crossing the ring's stroke.
    const auto d = std::min (box.getWidth(), box.getHeight());
    const auto centre = area.getCentre();
    const auto radius = 0.42f * d;

    g.setColour (withAlphaByte (inkColour, 255.0f * opacity));
    g.drawEllipse (square (2.0f * radius).withCentre (centre), 1.6f);
    g.fillEllipse (square (0.92f * radius).withCentre (centre));

    for (int i = 0; i < 8; ++i)
    {
        const auto angle = juce::MathConstants<float>::pi * 0.25f * (float) i;
        const juce::Point<float> u (std::cos (angle), std::sin (angle));
        g.drawLine ({ centre + u * (0.76f * radius), centre + u * (1.12f * radius) }, 1.5f);
    }
}

void IconButton::paintArrow (juce::Graphics& g,
                             juce::Rectangle<float> area,
                             float opacity,
                             bool highlighted,
                             bool down) const
{
    // The plate: a rounded square centred in the area, which shows the hover and the press itself.
    const auto m = std::min (area.getWidth(), area.getHeight());
    // The plate is a square on the area's smaller side, inset by 7% on each side and centred. A
    // 40×30 area gives m 30, inset 2.1 and side 25.8, starting 5 + 2.1 pixels from the area's
    // left.
    const auto inset = 0.07f * m;
    const auto side = std::max (0.0f, m - 2.0f * inset);
    const juce::Rectangle<float> plate (area.getX() + (area.getWidth() - m) / 2.0f + inset,
                                        area.getY() + (area.getHeight() - m) / 2.0f + inset,
                                        side,
                                        side);
    const auto corner = 0.18f * side;
    const auto thickness = 0.025f * side;

    // The hover fill and the thin white frame share this alpha, 40 or 60 times the opacity. The
    // frame is drawn even without hover.
    g.setColour (withAlphaByte (juce::Colours::white, (down ? 60.0f : 40.0f) * opacity));

    if (highlighted)
        g.fillRoundedRectangle (plate, corner);

    g.drawRoundedRectangle (plate, corner, thickness);

    // A second frame sits inside the first by half its thickness. It is stronger on hover: 255 ×
    // 0.78 rounds to 199, against 138 otherwise.
    g.setColour (withAlphaByte (plateOutlineColour, 255.0f * (highlighted ? 0.78f : 0.54f) * opacity));
    g.drawRoundedRectangle (plate.reduced (thickness / 2.0f), corner, thickness);

    // A thin, faint strip along the top inside of the plate.
    g.setColour (juce::Colours::white.withAlpha (0.065f * opacity));
    g.fillRoundedRectangle (
        { plate.getX() + 0.13f * side, plate.getY() + 0.045f * side, 0.74f * side, 0.018f * side },
        0.009f * side);

    // The arrow, drawn as the redo arrow and mirrored left to right for undo.
    const auto box = useFixedIconSize ? fixedIconBox (side, side) : square (0.57f * side);
    const auto s = std::min (box.getWidth(), box.getHeight());
    const auto origin = square (s).withCentre (plate.getCentre()).getTopLeft();
    const auto mirrored = iconType == IconType::undoArrow;
    // Maps unit coordinates into the s-by-s square on the plate's centre. For undo x is flipped,
    // so the head's tip at 0.85 lands at 0.15.
    const auto at = [&] (float x, float y)
    { return origin + juce::Point<float> ((mirrored ? 1.0f - x : x) * s, y * s); };

    // The shaft curves from low on the left, up and across, ending just before the head.
    juce::Path arc;
    arc.startNewSubPath (at (0.14f, 0.76f));
    arc.cubicTo (at (0.12f, 0.54f), at (0.23f, 0.34f), at (0.45f, 0.30f));
    arc.cubicTo (at (0.52f, 0.29f), at (0.58f, 0.30f), at (0.63f, 0.34f));

    // The head is an open chevron of two strokes, not a filled triangle; for redo it points right.
    juce::Path head;
    head.startNewSubPath (at (0.64f, 0.15f));
    head.lineTo (at (0.85f, 0.35f));
    head.lineTo (at (0.64f, 0.55f));

    const juce::PathStrokeType stroke (
        0.095f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The same paths are stroked first in 30% black, shifted down by 2.5% of s, then in ink on
    // top. Swapping this order would put the shadow over the arrow.
    const auto shadowOffset = juce::AffineTransform::translation (0.0f, 0.025f * s);

    g.setColour (juce::Colours::black.withAlpha (0.3f * opacity));
    g.strokePath (arc, stroke, shadowOffset);
    g.strokePath (head, stroke, shadowOffset);

    g.setColour (withAlphaByte (inkColour, 255.0f * opacity));
    g.strokePath (arc, stroke);
    g.strokePath (head, stroke);
}
