#include "KestrelGUI.h"

KestrelGUI::PowerButton::PowerButton (KestrelGUI& panel)
    : juce::Button ("Power")
    , owner (panel)
{
}

KestrelGUI::PowerButton::~PowerButton() = default;

void KestrelGUI::PowerButton::paintButton (juce::Graphics& g,
                                           bool shouldDrawButtonAsHighlighted,
                                           bool shouldDrawButtonAsDown)
{
    const auto on = getToggleState();
    const auto& image = on ? owner.powerOnImage : owner.powerOffImage;

    if (! image.isValid())
    {
        paintGlyph (g, on, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // The lamp images show their own state; hover and press change nothing on them.
    g.setImageResamplingQuality (resamplingQualityFor (owner.resolutionMode));
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, false);
}

// Every length follows the button's smaller side, so the glyph scales with the panel.
void KestrelGUI::PowerButton::paintGlyph (juce::Graphics& g, bool on, bool highlighted, bool down) const
{
    const auto size = (float) juce::jmin (getWidth(), getHeight());
    const auto cx = (float) getWidth() / 2.0f;
    const auto cy = (float) getHeight() / 2.0f;

    const auto square = juce::Rectangle<float> (size, size).withCentre ({ cx, cy }).reduced (0.035f * size);
    const auto corner = 0.16f * size;

    g.setColour (juce::Colour (down ? 0xff1a1818 : highlighted ? 0xff363434 : 0xff1e1c1c));
    g.fillRoundedRectangle (square, corner);
    g.setColour (juce::Colour (0x29ffffff));
    g.drawRoundedRectangle (square, corner, juce::jmax (0.025f * size, 0.6f));

    // A ring open at the top by 0.48 pi, angles clockwise from 12 o'clock, and the bar through the gap.
    const auto side = square.getWidth();
    const auto radius = 0.25f * side;
    juce::Path glyph;
    glyph.addCentredArc (cx, cy, radius, radius, 0.0f, 0.7539822f, 5.5292034f, true);
    glyph.startNewSubPath (cx, cy - radius - 0.08f * side);
    glyph.lineTo (cx, cy - 0.035f * side);

    if (on)
    {
        g.setColour (owner.accentColour.withAlpha ((juce::uint8) 0x33));
        g.strokePath (
            glyph,
            juce::PathStrokeType (0.11f * size, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (on ? owner.accentColour : juce::Colour (0xff808080));
    g.strokePath (
        glyph,
        juce::PathStrokeType (0.05f * size, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
