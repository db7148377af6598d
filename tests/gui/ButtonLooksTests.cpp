/*
 * Renders the panel's mode and power buttons over a flat grey backdrop and checks pixel colours
 * for each combination of power, selected voicing, button state and loaded images. ButtonLookTest
 * stops the panel's timer, so parameter changes reach the controls only when setPower or a test
 * calls timerCallback itself. Each change is therefore followed by a tick before rendering.
 * Expected colours are composed with over from the backdrop and the known fills and text colours,
 * then compared with colourIs, in places with a tolerance of 3.
 */
#include "PanelTestSupport.h"

#include <map>

namespace
{
// The backdrop is opaque mid-grey, so translucent white and black fills and accent-coloured text
// each shift it in a measurable way.
const juce::Colour backdrop { 0xff606060 };
// The accent's own alpha is 0xdc. The outline and the text replace it with withAlpha, while the
// power glyph's lit ring uses it as it stands.
const juce::Colour accent { 0xdcffc03a };

// The panel over a plain grey background, so every fill and outline shows against a known colour.
class ButtonLookTest : public PanelTest
{
protected:
    ButtonLookTest()
    {
        // With the timer stopped, the panel polls the processor only when a test ticks it, so each
        // case sees exactly the state it set.
        panel.stopTimer();
        // The backdrop image is 1947 x 377, the size of the panel's background image, so it fills
        // the design box.
        panel.backgroundImage = solidImage (1947, 377, backdrop);
    }

    void setPower (bool on)
    {
        setPlainValue (processor, "power", on ? 1.0f : 0.0f);
        // A single tick pushes the new power state to the button and the panel before anything is
        // rendered.
        panel.timerCallback();
    }

    // The render is cropped to the child's bounds, so pixel coordinates below are relative to the
    // button's top-left corner.
    juce::Image render (juce::Component& child) { return renderArea (panel, child.getBounds()); }
};

// The text pixel that differs most from the backdrop.
juce::Colour strongestTextPixel (const juce::Image& image)
{
    juce::Colour strongest = backdrop;
    int largest = 0;

    // Searching inside a 10-row and 15-column margin keeps outline and edge pixels out; on a 100 x
    // 58 mode button the window is 70 x 38.
    for (int y = 10; y < image.getHeight() - 10; ++y)
        for (int x = 15; x < image.getWidth() - 15; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // The difference is the sum of absolute RGB differences, with alpha ignored. If no
            // pixel differs, the backdrop itself is returned.
            const auto difference = std::abs (pixel.getRed() - backdrop.getRed())
                                    + std::abs (pixel.getGreen() - backdrop.getGreen())
                                    + std::abs (pixel.getBlue() - backdrop.getBlue());

            // A strict comparison keeps the first pixel met in row order when several differ
            // equally.
            if (difference > largest)
            {
                largest = difference;
                strongest = pixel;
            }
        }

    return strongest;
}

//==============================================================================
// Mode buttons

TEST_F (ButtonLookTest, ModeButtonMarksTheSelectedVoicingOnlyWhilePowered)
{
    enum class Background
    {
        none,
        outline,
        pressedFill,
        hoverFill
    };

    struct Case
    {
        bool powered, selected;
        juce::Button::ButtonState state;
        Background background;
        bool accentText;
    };

    using S = juce::Button::ButtonState;
    // Only a button that is both powered and selected gets the outline and accent text, whatever
    // its hover or press state. A selected button on an unpowered panel looks exactly like an
    // unselected one, showing only the hover or press fill.
    const Case cases[] = {
        { true, true, S::buttonNormal, Background::outline, true },
        { true, true, S::buttonOver, Background::outline, true },
        { true, true, S::buttonDown, Background::outline, true },
        { true, false, S::buttonDown, Background::pressedFill, false },
        { true, false, S::buttonOver, Background::hoverFill, false },
        { true, false, S::buttonNormal, Background::none, false },
        { false, true, S::buttonDown, Background::pressedFill, false },
        { false, true, S::buttonOver, Background::hoverFill, false },
        { false, true, S::buttonNormal, Background::none, false },
        { false, false, S::buttonNormal, Background::none, false },
    };

    auto& button = panel.modeButtons[0]; // CLEAN, (1488, 310, 100, 58) at the design size

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "powered " << c.powered << ", selected " << c.selected
                                         << ", state " << (int) c.state);
        setPower (c.powered);
        // Mode 0 selects this button, and mode 1 selects the next one, deselecting this one.
        setPlainValue (processor, "mode", c.selected ? 0.0f : 1.0f);
        panel.timerCallback();
        ASSERT_EQ (button.getToggleState(), c.selected) << "the toggle state stays with the mode";
        // The state is forced directly, without any mouse events.
        button.setState (c.state);

        const auto image = render (button);
        // Row 29 is half of the button's 58-pixel height.
        const auto edge = image.getPixelAt (1, 29); // on the outline, 1.5 inside the button's edge
        const auto inside = image.getPixelAt (6, 29); // left of the text

        switch (c.background)
        {
            case Background::outline:
                EXPECT_TRUE (colourIs (edge, over (accent.withAlpha ((juce::uint8) 0xb8), backdrop)));
                EXPECT_TRUE (colourIs (inside, backdrop));
                break;
            case Background::pressedFill:
                EXPECT_TRUE (colourIs (inside, over (juce::Colour (0x38000000), backdrop)));
                break;
            case Background::hoverFill:
                EXPECT_TRUE (colourIs (inside, over (juce::Colour (0x14ffffff), backdrop)));
                break;
            case Background::none:
                EXPECT_TRUE (colourIs (inside, backdrop));
                EXPECT_TRUE (colourIs (edge, backdrop));
                break;
        }

        // The text lies over whichever fill is beneath it, so the expected text colour is composed
        // on that same fill.
        const auto under =
            c.background == Background::pressedFill ? over (juce::Colour (0x38000000), backdrop)
            : c.background == Background::hoverFill ? over (juce::Colour (0x14ffffff), backdrop)
                                                    : backdrop;
        const auto text = c.accentText ? over (accent.withAlpha ((juce::uint8) 0xeb), under)
                                       : over (juce::Colour (0xc7ffffff), under);
        EXPECT_TRUE (colourIs (strongestTextPixel (image), text, 3));

        // Resetting stops a forced down or over state carrying into the next case.
        button.setState (S::buttonNormal);
    }
}

//==============================================================================
// Power button

const juce::Colour onColour { 0xff20c040 };
const juce::Colour offColour { 0xff2040c0 };

TEST_F (ButtonLookTest, PowerButtonShowsTheImageOfItsStateOrTheGlyph)
{
    enum class Shows
    {
        onImage,
        offImage,
        glyphOn,
        glyphOff
    };

    struct Case
    {
        bool hasOnImage, hasOffImage, power;
        Shows shows;
    };

    // The on image shows only when power is on and an on image exists, and the off image only when
    // power is off and an off image exists. Otherwise the glyph of the current power state is
    // drawn. For example, { false, true, true } has only an off image with power on, so it shows
    // the lit glyph.
    const Case cases[] = {
        { true, true, true, Shows::onImage },    { true, true, false, Shows::offImage },
        { false, true, true, Shows::glyphOn },   { false, true, false, Shows::offImage },
        { true, false, false, Shows::glyphOff }, { true, false, true, Shows::onImage },
        { false, false, true, Shows::glyphOn },  { false, false, false, Shows::glyphOff },
    };

    // The button is 84 x 100: the glyph's square is 78.12 wide around (42, 50), its ring 19.53 in radius.
    const juce::Colour squareFill (0xff1e1c1c);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "on image " << c.hasOnImage << ", off image " << c.hasOffImage
                                         << ", power " << c.power);
        // An empty juce::Image stands for a missing image. The solid images have the 394 x 471
        // size of the embedded power images.
        panel.powerOnImage = c.hasOnImage ? solidImage (394, 471, onColour) : juce::Image();
        panel.powerOffImage = c.hasOffImage ? solidImage (394, 471, offColour) : juce::Image();
        setPower (c.power);

        const auto image = render (panel.powerButton);
        const auto centre = image.getPixelAt (42, 50);
        // The ring sample is 19 pixels below the centre, about on the 19.53 radius. The square
        // sample at x 10 lies inside the square's span of about 2.9 to 81.1.
        const auto ring = image.getPixelAt (42, 69);
        const auto square = image.getPixelAt (10, 50);

        switch (c.shows)
        {
            case Shows::onImage:
                EXPECT_TRUE (colourIs (centre, onColour));
                // The square sample also shows the on image, so the image covers the area where
                // the glyph's square would be.
                EXPECT_TRUE (colourIs (square, onColour));
                break;
            case Shows::offImage:
                EXPECT_TRUE (colourIs (centre, offColour));
                break;
            case Shows::glyphOn:
                EXPECT_TRUE (colourIs (square, squareFill));
                EXPECT_TRUE (colourIs (
                    ring, over (accent, over (accent.withAlpha ((juce::uint8) 0x33), squareFill)), 3));
                EXPECT_TRUE (colourIs (
                    image.getPixelAt (45, 36), over (accent.withAlpha ((juce::uint8) 0x33), squareFill), 3))
                    << "the glow beside the bar";
                break;
            case Shows::glyphOff:
                EXPECT_TRUE (colourIs (square, squareFill));
                EXPECT_TRUE (colourIs (ring, juce::Colour (0xff808080)));
                EXPECT_TRUE (colourIs (image.getPixelAt (48, 31), squareFill))
                    << "the ring is open at the top";
                EXPECT_TRUE (colourIs (image.getPixelAt (42, 28), juce::Colour (0xff808080))) << "the bar";
                break;
        }
    }
}

TEST_F (ButtonLookTest, PowerGlyphShadesForHoverAndPress)
{
    // With both images cleared, every state draws the glyph.
    panel.powerOnImage = {};
    panel.powerOffImage = {};

    const std::map<juce::Button::ButtonState, juce::Colour> fills {
        { juce::Button::buttonNormal, juce::Colour (0xff1e1c1c) },
        { juce::Button::buttonOver, juce::Colour (0xff363434) },
        { juce::Button::buttonDown, juce::Colour (0xff1a1818) },
    };

    // The map visits the states in the order of their enum values.
    for (const auto& [state, fill] : fills)
    {
        panel.powerButton.setState (state);
        EXPECT_TRUE (colourIs (render (panel.powerButton).getPixelAt (10, 50), fill)) << (int) state;
    }

    // Hover and press leave the images alone.
    panel.powerOnImage = solidImage (394, 471, onColour);
    panel.powerButton.setState (juce::Button::buttonDown);
    // Power is still on from the fixture, so the on image is what is drawn, unshaded by the press.
    EXPECT_TRUE (colourIs (render (panel.powerButton).getPixelAt (10, 50), onColour));
    // The state is reset to normal so it does not persist past this test.
    panel.powerButton.setState (juce::Button::buttonNormal);
}

TEST_F (ButtonLookTest, PowerImageAndGlyphKeepTheirAspectInAWideButton)
{
    // The button is twice as wide as it is tall, so the image and the glyph must be limited by the
    // height.
    panel.powerButton.setBounds (1500, 92, 200, 100);
    panel.powerOnImage = solidImage (394, 471, onColour);
    auto image = render (panel.powerButton);

    // 83.65 x 100 centred: x 58.2 ... 141.8.
    EXPECT_TRUE (colourIs (image.getPixelAt (100, 50), onColour));
    // The 394 x 471 image scaled to a height of 100 is 83.65 wide. Centred on x 100 it spans 58.2
    // to 141.8, so x 56 and x 144 fall just outside it.
    EXPECT_TRUE (colourIs (image.getPixelAt (60, 50), onColour));
    EXPECT_TRUE (colourIs (image.getPixelAt (56, 50), backdrop));
    EXPECT_TRUE (colourIs (image.getPixelAt (144, 50), backdrop));

    // The glyph's square: 93 wide around x = 100.
    panel.powerOnImage = {};
    image = render (panel.powerButton);
    // In the 84 x 100 button the square is 78.12 = 0.93 × 84; here it is 93 = 0.93 × 100, spanning
    // about 53.5 to 146.5.
    EXPECT_TRUE (colourIs (image.getPixelAt (60, 50), juce::Colour (0xff1e1c1c)));
    EXPECT_TRUE (colourIs (image.getPixelAt (50, 50), backdrop));
    EXPECT_TRUE (colourIs (image.getPixelAt (150, 50), backdrop));
}

TEST_F (ButtonLookTest, PowerImageIsDrawnAtTheQualityOfTheResolutionMode)
{
    panel.powerOnImage = blackAndWhiteColumns();

    for (const auto& [mode, smooth] : smoothResampling)
    {
        panel.resolutionMode = mode;
        const auto blended = blendedPixelsInRow (render (panel.powerButton), 50);
        // Each resolution mode must blend more than 10 pixels in row 50 exactly when it is listed
        // as smooth.
        EXPECT_EQ (blended > 10, smooth) << (int) mode << ": " << blended << " blended pixels";
    }
}
} // namespace
