/*
 * Checks SpriteKnob, a slider drawn from a film strip of frames, by rendering it and reading the
 * pixels back. indexedFilmStrip paints each cell in a colour that encodes its index, frameIndexOf
 * decodes one pixel, and frameArea takes the bounding box of the pixels that decode, so a test
 * learns which frame was drawn and where. Knob sets the range, value and size before any strip is
 * given, and frameShown samples the centre pixel. Other tests read tick marks along radial lines
 * with brightestAlong, and cover strips that are too small, empty or shared.
 */
#include "gui/SpriteKnob.h"
#include "menubar/RenderTestSupport.h"

#include <limits>
#include <optional>

namespace
{
// A film strip whose every cell is filled with a colour that encodes the cell's index, so a rendered
// knob tells which frame it drew and where.
juce::Image indexedFilmStrip (int frameWidth, int frameHeight, int columns, int rows)
{
    // Cells run left to right, then down, so index 13 with 10 columns sits in column 3 of row 1.
    // Red holds the index modulo 256 and green holds 0x40 plus the index over 256, so index 300
    // becomes red 44 and green 0x41. Blue stays 0xf0 as a marker.
    juce::Image strip (juce::Image::ARGB, frameWidth * columns, frameHeight * rows, false);

    for (int index = 0; index < columns * rows; ++index)
        strip.clear (
            { (index % columns) * frameWidth, (index / columns) * frameHeight, frameWidth, frameHeight },
            juce::Colour (
                (juce::uint8) (index % 256), (juce::uint8) (0x40 + index / 256), (juce::uint8) 0xf0));

    return strip;
}

std::optional<int> frameIndexOf (juce::Colour pixel)
{
    // Only opaque pixels with one of the two green values the strip can produce count. Black
    // background, ticks and blended edges therefore decode to nothing, and decodable indices stop
    // at 511.
    if (pixel.getBlue() != 0xf0 || pixel.getGreen() < 0x40 || pixel.getGreen() > 0x41
        || pixel.getAlpha() != 0xff)
        return std::nullopt;

    return pixel.getRed() + 256 * (pixel.getGreen() - 0x40);
}

// Where the rendered image shows film-strip pixels.
juce::Rectangle<int> frameArea (const juce::Image& image)
{
    // Stays empty when no pixel decodes, which the tests take to mean that no frame was drawn.
    juce::Rectangle<int> area;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (frameIndexOf (image.getPixelAt (x, y)))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

struct Knob
{
    Knob (double minimum, double maximum, double value, int width = 112, int height = 112)
    {
        knob.setRange (minimum, maximum, 0.0);
        knob.setValue (value, juce::dontSendNotification);
        knob.setSize (width, height);
    }

    juce::Image render() { return renderComponent (knob, juce::Colours::black); }

    std::optional<int> frameShown()
    {
        const auto image = render();
        // The frame is drawn centred, so the centre pixel lies inside it for every size these
        // tests use.
        return frameIndexOf (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2));
    }

    SpriteKnob knob;
};

TEST (SpriteKnob, ShowsTheFrameNearestToItsValue)
{
    struct Case
    {
        double minimum, maximum, value;
        int frames, columns, rows;
        int expectedFrame;
    };

    // The expected frame is (value - minimum) / (maximum - minimum) * (frames - 1), rounded half
    // up. For example, 0.4983 * 300 = 149.49 gives 149, and 120 / 200 * 300 gives 180. Likewise
    // 0.75 * 61 = 45.75 gives 46, which with 8 columns is row 5 counting from 0.
    const Case cases[] = {
        { -12.0, 12.0, -12.0, 301, 10, 31, 0 },  { -12.0, 12.0, 0.0, 301, 10, 31, 150 },
        { -12.0, 12.0, 12.0, 301, 10, 31, 300 }, { 0.0, 1.0, 0.4983, 301, 10, 31, 149 }, // 149.49
        { 0.0, 1.0, 0.4984, 301, 10, 31, 150 }, // 149.52
        { 0.0, 200.0, 120.0, 301, 10, 31, 180 }, // linear in the value
        { 0.0, 1.0, 0.5, 62, 8, 8, 31 }, // 30.5: halves go up, not to even
        { 0.0, 1.0, 0.75, 62, 8, 8, 46 }, // 45.75, in the sixth row
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.value << " in " << c.minimum << " ... " << c.maximum);
        Knob k (c.minimum, c.maximum, c.value);
        k.knob.setFilmStrip (indexedFilmStrip (20, 20, c.columns, c.rows), 20, 20, c.frames, c.columns);
        EXPECT_EQ (k.frameShown(), c.expectedFrame);
    }
}

// A slider can be given any double; the knob still picks a frame of its strip.
TEST (SpriteKnob, ShowsAnEndFrameForAValueThatIsNotFinite)
{
    struct Case
    {
        double value;
        int expectedFrame;
    };

    // NaN and negative infinity are expected to show the first frame, and positive infinity the
    // last of the 301.
    const Case cases[] = { { std::numeric_limits<double>::quiet_NaN(), 0 },
                           { std::numeric_limits<double>::infinity(), 300 },
                           { -std::numeric_limits<double>::infinity(), 0 } };

    for (const auto& c : cases)
    {
        Knob k (-12.0, 12.0, c.value);
        k.knob.setFilmStrip (indexedFilmStrip (20, 20, 10, 31), 20, 20, 301, 10);
        EXPECT_EQ (k.frameShown(), c.expectedFrame) << c.value;
    }
}

TEST (SpriteKnob, DrawsTheFrameCentredAtNineTenthsOfTheLargestFit)
{
    struct Case
    {
        int knobWidth, knobHeight, frameWidth, frameHeight;
        juce::Rectangle<int> expected;
    };

    // The expected box is nine tenths of the largest box with the frame's aspect that fits,
    // centred and rounded. In 120 x 80, 80 * 0.9 = 72 and (120 - 72) / 2 = 24. A 40 x 20 frame in
    // 120 x 120 fits as 120 x 60, giving 108 x 54 at (6, 33).
    const Case cases[] = {
        { 112, 112, 20, 20, { 6, 6, 101, 101 } }, // the 100.8-pixel square, rounded
        { 120, 80, 20, 20, { 24, 4, 72, 72 } },   { 80, 120, 20, 20, { 4, 24, 72, 72 } },
        { 120, 120, 40, 20, { 6, 33, 108, 54 } }, // a wide frame keeps its aspect
        { 59, 59, 20, 20, { 3, 3, 53, 53 } }, // the knobs of the default editor
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.knobWidth << " x " << c.knobHeight);
        Knob k (0.0, 1.0, 0.5, c.knobWidth, c.knobHeight);
        k.knob.setFilmStrip (
            indexedFilmStrip (c.frameWidth, c.frameHeight, 10, 31), c.frameWidth, c.frameHeight, 301, 10);
        EXPECT_EQ (frameArea (k.render()), c.expected);
    }
}

// Brightness of the ticks drawn along a line from the knob's centre.
int brightestAlong (const juce::Image& image, float degreesFromNoon, float fromRadius, float toRadius)
{
    // Screen y grows downward, so the angle turns clockwise from straight up and 90 degrees points
    // right.
    const auto centre = image.getBounds().toFloat().getCentre();
    const auto angle = juce::degreesToRadians (degreesFromNoon);
    int brightest = 0;

    // Quarter-pixel steps keep a thin tick that crosses the line from being stepped over; points
    // outside the image are ignored.
    for (auto r = fromRadius; r <= toRadius; r += 0.25f)
    {
        const auto x = (int) (centre.x + r * std::sin (angle));
        const auto y = (int) (centre.y - r * std::cos (angle));

        if (image.getBounds().contains (x, y))
            brightest = juce::jmax (brightest, (int) (image.getPixelAt (x, y).getBrightness() * 255.0f));
    }

    return brightest;
}

TEST (SpriteKnob, DrawsOnlyTheTicksWithoutAFilmStrip)
{
    Knob k (-12.0, 12.0, 0.0);
    const auto image = k.render();

    EXPECT_TRUE (frameArea (image).isEmpty());
    // With no strip, the centre keeps the black it was rendered over.
    EXPECT_EQ (image.getPixelAt (56, 56), juce::Colours::black);

    // Eleven ticks, 30 degrees apart from 150 degrees left of noon to 150 right, outside 50 pixels;
    // none at the bottom and none between them.
    for (const auto degrees : { -150.0f, -120.0f, -90.0f, -30.0f, 0.0f, 60.0f, 150.0f })
        EXPECT_GT (brightestAlong (image, degrees, 50.0f, 56.0f), 40) << degrees;

    // These angles are the bottom, the space beyond the end ticks, and the middles between
    // neighbouring ticks.
    for (const auto degrees : { 180.0f, -165.0f, 165.0f, -45.0f, 15.0f })
        EXPECT_LT (brightestAlong (image, degrees, 48.0f, 56.0f), 10) << degrees;

    // Major ticks are longer: only they reach 55 pixels out.
    EXPECT_GT (brightestAlong (image, 0.0f, 54.5f, 56.0f), 40);
    EXPECT_LT (brightestAlong (image, 30.0f, 54.5f, 56.0f), 10);
}

TEST (SpriteKnob, TicksKeepTheirPixelSizesOnASmallKnob)
{
    // r0 = 28.2: the tick at noon starts 1.8 pixels below the top edge and is cut off above it.
    Knob k (-12.0, 12.0, 0.0, 60, 60);
    const auto image = k.render();

    EXPECT_GT (image.getPixelAt (30, 0).getBrightness(), 0.1f);
    EXPECT_EQ (image.getPixelAt (30, 3), juce::Colours::black);
}

TEST (SpriteKnob, LeavesOutAFrameThatTheStripDoesNotHold)
{
    // Ten rows hold frames 0 to 99 only.
    Knob k (0.0, 300.0, 300.0);
    k.knob.setFilmStrip (indexedFilmStrip (20, 20, 10, 10), 20, 20, 301, 10);
    // Nothing from the strip is drawn, neither a clamped frame nor a neighbouring one.
    EXPECT_TRUE (frameArea (k.render()).isEmpty());
    EXPECT_GT (brightestAlong (k.render(), 150.0f, 50.0f, 56.0f), 40) << "the ticks are still drawn";

    // With 301 frames over 0 ... 300, each unit of value is one frame, so 99 selects the last
    // frame this strip holds.
    k.knob.setValue (99.0);
    EXPECT_EQ (k.frameShown(), 99);
}

TEST (SpriteKnob, DrawsNoFrameForAStripWithoutFrames)
{
    struct Case
    {
        int frameWidth, frameHeight, frames, columns;
    };

    // Each case zeroes exactly one of frame width, frame height, frame count or columns.
    const Case cases[] = { { 0, 20, 301, 10 }, { 20, 0, 301, 10 }, { 20, 20, 0, 10 }, { 20, 20, 301, 0 } };

    for (const auto& c : cases)
    {
        Knob k (0.0, 1.0, 0.0);
        k.knob.setFilmStrip (
            indexedFilmStrip (20, 20, 10, 31), c.frameWidth, c.frameHeight, c.frames, c.columns);
        EXPECT_TRUE (frameArea (k.render()).isEmpty());
    }

    // A knob of zero size, painted straight into a cleared 4 x 4 image, must leave that image
    // black.
    Knob empty (0.0, 1.0, 0.0, 0, 0);
    empty.knob.setFilmStrip (indexedFilmStrip (20, 20, 10, 31), 20, 20, 301, 10);
    juce::Image image (juce::Image::RGB, 4, 4, true);
    juce::Graphics g (image);
    empty.knob.paint (g);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xff000000));
}

TEST (SpriteKnob, SharesTheStripsPixels)
{
    const auto strip = indexedFilmStrip (20, 20, 10, 31);
    SpriteKnob first, second;
    first.setFilmStrip (strip, 20, 20, 301, 10);
    second.setFilmStrip (strip, 20, 20, 301, 10);

    // Equal pixel-data pointers show that both knobs hold the caller's image rather than copies of
    // its pixels.
    EXPECT_EQ (first.getFilmStrip().getPixelData(), strip.getPixelData());
    EXPECT_EQ (second.getFilmStrip().getPixelData(), strip.getPixelData());
    // The defaults are rotary drag in both directions and no text box.
    EXPECT_EQ (first.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (first.getTextBoxPosition(), juce::Slider::NoTextBox);
}
} // namespace
