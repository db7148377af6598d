/*
 * Implements a rotary slider that draws eleven ticks around itself and, on top of them, one
 * film-strip frame chosen from the value's place in its range. paint draws the ticks and the
 * frame, each under its own saved graphics state, so that settings made for the ticks do not reach
 * the frame. setFilmStrip sets the strip and its cell layout, which paintFrame checks before it
 * draws anything. endDrag ends a drag in progress by sending the slider a release.
 */
#include "SpriteKnob.h"

#include <cmath>

SpriteKnob::SpriteKnob()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

SpriteKnob::~SpriteKnob() = default;

void SpriteKnob::setFilmStrip (const juce::Image& image,
                               int newFrameWidth,
                               int newFrameHeight,
                               int newNumFrames,
                               int newNumColumns)
{
    filmStrip = image;
    frameWidth = newFrameWidth;
    frameHeight = newFrameHeight;
    numFrames = newNumFrames;
    numColumns = newNumColumns;
    repaint();
}

void SpriteKnob::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    // A component with no area draws nothing.
    if (w <= 0 || h <= 0)
        return;

    const auto proportion = valueProportion();

    {
        juce::Graphics::ScopedSaveState ticksState (g);
        paintTicks (g, w, h);
    }

    juce::Graphics::ScopedSaveState frameState (g);
    // The frame is drawn at full opacity whatever the context's opacity was.
    g.setOpacity (1.0f);
    paintFrame (g, proportion, w, h);
}

void SpriteKnob::endDrag()
{
    // A negative thumb index means no drag is in progress, so the call does nothing.
    if (getThumbBeingDragged() < 0)
        return;

    // The slider ends its drag on the release whatever the event holds.
    const auto now = juce::Time::getCurrentTime();
    // The release names this knob as both the event and the originating component, with a click
    // count of 1.
    mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(),
               {},
               {},
               juce::MouseInputSource::defaultPressure,
               juce::MouseInputSource::defaultOrientation,
               juce::MouseInputSource::defaultRotation,
               juce::MouseInputSource::defaultTiltX,
               juce::MouseInputSource::defaultTiltY,
               this,
               this,
               now,
               {},
               now,
               1,
               false });
}

float SpriteKnob::valueProportion() const
{
    const auto minimum = getMinimum();
    const auto maximum = getMaximum();

    // An empty or inverted range shows the lowest frame.
    if (maximum - minimum <= 0.0)
        return 0.0f;

    // Clamped before it is narrowed, so that every value has a frame; one that is not a number shows the
    // lowest, as an empty range does.
    const auto proportion = (getValue() - minimum) / (maximum - minimum);
    // For a range of 0 to 10, a value of 12 gives 1.2, which is clamped to 1 and shows the last
    // frame.
    return std::isnan (proportion) ? 0.0f : (float) juce::jlimit (0.0, 1.0, proportion);
}

// The fixed pixel terms (the 3 of the radius, the tick lengths and thicknesses) keep the ticks fine at
// every knob size.
void SpriteKnob::paintTicks (juce::Graphics& g, int w, int h) const
{
    const auto m = (float) juce::jmin (w, h);
    const auto cx = (float) w / 2.0f;
    const auto cy = (float) h / 2.0f;
    // On a 100 px knob the ticks start 45 px from the centre; the major ticks end at 51 px and the
    // minor ones at 48.5 px.
    const auto innerRadius = 0.42f * m + 3.0f;

    for (int i = 0; i <= 10; ++i)
    {
        // 300 degrees of travel from 150 degrees left of 12 o'clock, in screen coordinates (y down).
        const auto angle = ((float) i / 10.0f) * 5.2359881f - 2.6179941f - 1.5707964f;
        // Ticks 0, 5 and 10 (both ends and the middle) are major: longer, brighter and thicker.
        const auto major = i % 5 == 0;
        const auto outerRadius = innerRadius + (major ? 6.0f : 3.5f);
        const auto dx = std::cos (angle);
        const auto dy = std::sin (angle);

        g.setColour (juce::Colour (major ? 0xa8c8c8c8 : 0x88c8c8c8));
        g.drawLine (cx + innerRadius * dx,
                    cy + innerRadius * dy,
                    cx + outerRadius * dx,
                    cy + outerRadius * dy,
                    major ? 1.2f : 1.0f);
    }
}

void SpriteKnob::paintFrame (juce::Graphics& g, float proportion, int w, int h) const
{
    if (! filmStrip.isValid() || frameWidth <= 0 || frameHeight <= 0 || numFrames <= 0 || numColumns <= 0)
        return;

    // Nearest frame, halves up (the proportion is never negative).
    const auto position = proportion * (float) (numFrames - 1);
    // With 301 frames, a proportion of 0.5 gives position 150 and index 150, which is column 0,
    // row 15, at (0, 1920) for 128 px cells.
    const auto index = juce::jlimit (0, numFrames - 1, (int) (position + 0.5f));

    const juce::Rectangle<int> cell (
        (index % numColumns) * frameWidth, (index / numColumns) * frameHeight, frameWidth, frameHeight);

    // A cell that reaches past the strip's edges is not drawn.
    if (cell.getX() < 0 || cell.getY() < 0 || cell.getRight() > filmStrip.getWidth()
        || cell.getBottom() > filmStrip.getHeight())
        return;

    const auto width = (float) w;
    const auto height = (float) h;
    const auto cellWidth = (float) frameWidth;
    const auto cellHeight = (float) frameHeight;

    // Fits the cell's aspect ratio inside the component and centres it. A 120 x 100 knob with
    // square cells gets a 100 x 100 target at x 10, which the next step shrinks to 90 x 90 at (15,
    // 5).
    auto target = width / height > cellWidth / cellHeight
                      ? juce::Rectangle<float> (height * cellWidth / cellHeight, height)
                      : juce::Rectangle<float> (width, width * cellHeight / cellWidth);
    target.setPosition ((width - target.getWidth()) / 2.0f, (height - target.getHeight()) / 2.0f);
    target = target.withSizeKeepingCentre (target.getWidth() * 0.9f, target.getHeight() * 0.9f);

    g.drawImageWithin (filmStrip.getClippedImage (cell),
                       juce::roundToInt (target.getX()),
                       juce::roundToInt (target.getY()),
                       juce::roundToInt (target.getWidth()),
                       juce::roundToInt (target.getHeight()),
                       juce::RectanglePlacement::centred);
}
