/*
 * Checks the KestrelGUI panel's geometry, parameter bindings, painting and polling.
 * DesignBox::forPanel turns a panel size into one uniform scale and an offset for the 1947 x 377
 * background image. Design rectangles passed through that box give every control and caption
 * position, and layoutCases hold the integer bounds expected at several sizes. Painting tests
 * render the panel into images and compare pixels with hand-made expectations or a reference
 * drawing. Repaint tests attach a CachedComponentImage that records invalidations and tick
 * timerCallback by hand, because their fixture stops the timer.
 */
#include "PanelTestSupport.h"

namespace
{
using Rect = juce::Rectangle<int>;

// One panel size, with the expected bounds of the first (TIGHT) and last (output) knob and
// readout, the three mode buttons and the power button.
struct LayoutCase
{
    int width, height;
    Rect tightKnob, tightReadout, outputKnob, outputReadout;
    std::array<Rect, 3> modeButtons;
    Rect powerButton;
};

// Worked out by hand in single precision; x.5 positions round to the even neighbour.
const LayoutCase layoutCases[] = {
    // The design size itself.
    { 2043,
      473,
      { 154, 273, 112, 112 },
      { 143, 384, 134, 28 },
      { 1272, 273, 112, 112 },
      { 1261, 384, 134, 28 },
      { { { 1488, 310, 100, 58 }, { 1599, 310, 100, 58 }, { 1707, 310, 100, 58 } } },
      { 1606, 92, 84, 100 } },
    // The default editor's panel.
    { 1084,
      251,
      { 82, 145, 59, 59 },
      { 76, 204, 71, 15 },
      { 675, 145, 59, 59 },
      { 669, 204, 71, 15 },
      { { { 790, 164, 53, 31 }, { 848, 164, 53, 31 }, { 906, 164, 53, 31 } } },
      { 852, 49, 44, 53 } },
    // Taller than the design aspect: scaled by the width, bars above and below.
    { 1100,
      560,
      { 83, 300, 60, 60 },
      { 77, 359, 72, 15 },
      { 685, 300, 60, 60 },
      { 679, 359, 72, 15 },
      { { { 801, 320, 54, 31 }, { 861, 320, 54, 31 }, { 919, 320, 54, 31 } } },
      { 865, 202, 45, 54 } },
    // Wider: unscaled and centred, so every x lands on a half pixel.
    { 3000,
      473,
      { 632, 273, 112, 112 },
      { 622, 384, 134, 28 },
      { 1750, 273, 112, 112 },
      { 1740, 384, 134, 28 },
      { { { 1966, 310, 100, 58 }, { 2078, 310, 100, 58 }, { 2186, 310, 100, 58 } } },
      { 2084, 92, 84, 100 } },
    { 2043,
      700,
      { 154, 386, 112, 112 },
      { 143, 498, 134, 28 },
      { 1272, 386, 112, 112 },
      { 1261, 498, 134, 28 },
      { { { 1488, 424, 100, 58 }, { 1599, 424, 100, 58 }, { 1707, 424, 100, 58 } } },
      { 1606, 206, 84, 100 } },
    { 0, 0, {}, {}, {}, {}, {}, {} },
};

// The cases fit a scale equal to the smaller of width / 2043 and height / 473, with the scaled
// image centred. For 1100 x 560, the scale is 1100 / 2043 = 0.5384239 and imageX = 48 × 0.5384 =
// 25.844. imageY = (560 − 377 × 0.5384) / 2 = 178.507. For 3000 x 473, imageX = (3000 − 1947) / 2
// = 526.5. A zero height gives scale 0, with imageX at the middle of the width.
TEST (DesignBox, ScalesTheImageUniformlyAndCentresIt)
{
    struct Case
    {
        int width, height;
        float scale, imageX, imageY;
    };

    const Case cases[] = {
        { 2043, 473, 1.0f, 48.0f, 48.0f },  { 1100, 560, 0.5384239f, 25.84436f, 178.50710f },
        { 3000, 473, 1.0f, 526.5f, 48.0f }, { 2043, 700, 1.0f, 48.0f, 161.5f },
        { 4086, 946, 2.0f, 96.0f, 96.0f },  { 0, 0, 0.0f, 0.0f, 0.0f },
        { 500, 0, 0.0f, 250.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        const auto box = DesignBox::forPanel (c.width, c.height);
        EXPECT_FLOAT_EQ (box.scale, c.scale);
        EXPECT_NEAR (box.imageX, c.imageX, 1.0e-4f);
        EXPECT_NEAR (box.imageY, c.imageY, 1.0e-4f);
    }

    // Captions are drawn, not laid out: TIGHT's and the "MODE" box at the design size.
    const auto box = DesignBox::forPanel (2043, 473);
    // At the design size toPanel only adds the 48-pixel margin: 95 + 48 = 143 and 195 + 48 = 243.
    EXPECT_EQ (box.toPanel (95.0f, 195.0f, 134.0f, 30.0f), Rect (143, 243, 134, 30));
    EXPECT_EQ (box.toPanel (1440.0f, 218.0f, 319.0f, 30.0f), Rect (1488, 266, 319, 30));
}

TEST_F (PanelTest, LaysItsControlsOutInTheScaledDesignBox)
{
    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        // Only a resize is needed, so the bounds are expected to follow from the size alone.
        panel.setSize (c.width, c.height);

        // Index 0 is TIGHT and index 8 is output.
        EXPECT_EQ (panel.knobs[0].getBounds(), c.tightKnob);
        EXPECT_EQ (panel.valueLabels[0].getBounds(), c.tightReadout);
        EXPECT_EQ (panel.knobs[8].getBounds(), c.outputKnob);
        EXPECT_EQ (panel.valueLabels[8].getBounds(), c.outputReadout);

        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (panel.modeButtons[i].getBounds(), c.modeButtons[i])
                << panel.modeButtons[i].getButtonText();

        EXPECT_EQ (panel.powerButton.getBounds(), c.powerButton);
    }
}

TEST_F (PanelTest, KnobsAndReadoutsStandInTableOrderOnTheirCentres)
{
    const float centres[] = { 162, 298, 434, 570, 706, 872, 1008, 1144, 1280 };

    for (size_t i = 0; i < 9; ++i)
    {
        // The centres are in design coordinates and sit 48 pixels further right in the panel at
        // the design size.
        EXPECT_EQ (panel.knobs[i].getBounds().getCentreX(), 48 + (int) centres[i]) << i;
        EXPECT_EQ (panel.valueLabels[i].getBounds().getCentreX(), 48 + (int) centres[i]) << i;
        EXPECT_FLOAT_EQ (panel.valueLabels[i].getFont().getHeight(), 22.0f) << i;
    }

    panel.setSize (1084, 251);
    // At 1084 x 251 the scale is 1084 / 2043 = 0.5305923, and the readout font shrinks by the same
    // factor.
    EXPECT_NEAR (panel.valueLabels[4].getFont().getHeight(), 22.0f * 0.5305923f, 1.0e-4f);
}

TEST_F (PanelTest, BindsEachKnobToItsParameter)
{
    // The ids and tooltips are listed in knob index order.
    const char* ids[] = { "tight", "body", "bite", "fizz", "air", "width", "room", "mix", "output" };
    const char* tooltips[] = { "Tighten low frequencies", "Add low-mid weight",
                               "Bring cut forward",       "Tame high-frequency fizz",
                               "Open the top end",        "Adjust stereo width",
                               "Adjust room ambience",    "Blend processed and dry signals",
                               "Adjust output gain" };

    for (size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE (ids[i]);
        auto* parameter =
            dynamic_cast<juce::RangedAudioParameter*> (processor.parameterState.getParameter (ids[i]));
        ASSERT_NE (parameter, nullptr);
        const auto& range = parameter->getNormalisableRange();

        EXPECT_FLOAT_EQ ((float) panel.knobs[i].getMinimum(), range.start);
        EXPECT_FLOAT_EQ ((float) panel.knobs[i].getMaximum(), range.end);
        EXPECT_FLOAT_EQ ((float) panel.knobs[i].getValue(), plainValue (processor, ids[i]));
        EXPECT_EQ (panel.knobs[i].getTooltip(), tooltips[i]);

        // Moving the knob moves the parameter, and the host moving the parameter moves the knob.
        panel.knobs[i].setValue (range.start, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plainValue (processor, ids[i]), range.start);
        // The knob must follow the parameter with no timer tick in between.
        setPlainValue (processor, ids[i], range.end);
        EXPECT_FLOAT_EQ ((float) panel.knobs[i].getValue(), range.end);
    }

    EXPECT_EQ (panel.powerButton.getTooltip(), "Turn Kestrel on or off");
    EXPECT_EQ (panel.powerButton.getName(), "Power");
}

TEST (KestrelGUI, ShowsTheProcessorsStateFromTheStart)
{
    KestrelAudioProcessor processor;
    setPlainValue (processor, "mode", 2.0f);
    setPlainValue (processor, "mix", 35.5f);

    {
        // The first panel is built after the parameters are set and is destroyed at the end of
        // this block, before the power-off check builds a second one. So both must read their
        // initial state in their constructor.
        KestrelGUI panel (processor);
        EXPECT_TRUE (panel.powerButton.getToggleState());
        EXPECT_FALSE (panel.modeButtons[1].getToggleState());
        EXPECT_TRUE (panel.modeButtons[2].getToggleState());
        EXPECT_EQ (panel.valueLabels[7].getText(), "35.5%");
        EXPECT_TRUE (panel.valueLabels[7].isVisible());
        EXPECT_TRUE (panel.isTimerRunning());
        // The panel polls every 33 milliseconds.
        EXPECT_EQ (panel.getTimerInterval(), 33);
    }

    setPlainValue (processor, "power", 0.0f);
    KestrelGUI panel (processor);
    EXPECT_FALSE (panel.powerButton.getToggleState());
    EXPECT_FALSE (panel.lastPowerState);
    // With power off the readouts are hidden from the moment the panel is built.
    EXPECT_FALSE (panel.valueLabels[7].isVisible());
}

TEST_F (PanelTest, AllKnobsShareTheEmbeddedFilmStrip)
{
    const auto& strip = panel.knobs[0].getFilmStrip();
    ASSERT_TRUE (strip.isValid());
    // 2000 x 6200 is 10 columns by 31 rows of 200 x 200 frames.
    EXPECT_EQ (strip.getWidth(), 2000);
    EXPECT_EQ (strip.getHeight(), 6200);

    // Comparing pixel-data pointers checks that the knobs share a single image rather than holding
    // copies.
    for (auto& knob : panel.knobs)
        EXPECT_EQ (knob.getFilmStrip().getPixelData(), strip.getPixelData());

    EXPECT_EQ (panel.backgroundImage.getBounds(), Rect (0, 0, 1947, 377));
    EXPECT_EQ (panel.powerOffImage.getBounds(), Rect (0, 0, 394, 471));
    EXPECT_EQ (panel.powerOnImage.getBounds(), Rect (0, 0, 394, 471));
}

TEST (KestrelGUI, AcceptsOnlyAFilmStripOfTenColumnsAndThirtyOneRows)
{
    struct Case
    {
        int width, height;
        bool accepted;
    };

    // The accepted cases are those whose width is a positive multiple of 10 and whose height
    // reaches 31 frames of width / 10. So 2000 x 6400 passes, while 2000 x 6199 and 1999 x 6200 do
    // not.
    const Case cases[] = {
        { 2000, 6200, true },  { 2000, 6400, true },  { 10, 31, true },   { 1999, 6200, false },
        { 2000, 6000, false }, { 2000, 6199, false }, { 5, 1000, false }, { 0, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        // A zero width gives a null image rather than an empty ARGB one.
        const auto strip =
            c.width > 0 ? juce::Image (juce::Image::ARGB, c.width, c.height, true) : juce::Image();
        EXPECT_EQ (KestrelGUI::acceptsFilmStrip (strip), c.accepted);
    }
}

//==============================================================================
// Painting

TEST_F (PanelTest, DrawsTheBackgroundCentredWithBlackBarsBesideIt)
{
    const auto green = juce::Colour (0xff20a040);
    panel.backgroundImage = solidImage (1947, 377, green);

    struct Case
    {
        int width, height;
        juce::Point<int> bar, image;
    };

    // At 3000 x 473 the image spans x 526.5 to 2473.5, and at 2043 x 700 it spans y 161.5 to
    // 538.5. Each case samples one point outside the image and one inside.
    const Case cases[] = {
        { 3000, 473, { 500, 240 }, { 560, 60 } }, // bars left and right of x 526.5 ... 2473.5
        { 3000, 473, { 2500, 240 }, { 2440, 60 } }, //
        { 2043, 700, { 1000, 150 }, { 1000, 170 } }, // bars above and below y 161.5 ... 538.5
        { 2043, 700, { 1000, 550 }, { 1000, 530 } }, //
        { 2043, 473, { 20, 20 }, { 60, 60 } }, // the design box's own margin
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << " at " << c.bar.toString());
        panel.setSize (c.width, c.height);
        const auto image = renderComponent (panel);
        EXPECT_EQ (image.getPixelAt (c.bar.x, c.bar.y), juce::Colours::black);
        EXPECT_TRUE (colourIs (image.getPixelAt (c.image.x, c.image.y), green));
    }
}

TEST_F (PanelTest, FillsTheImageAreaDarkRedWithoutABackgroundImage)
{
    panel.backgroundImage = {};
    const auto image = renderComponent (panel);

    // At the design size the image area is 48 to 1995 across and 48 to 425 down, so (2003, 433)
    // lies in the bottom-right margin.
    EXPECT_EQ (image.getPixelAt (60, 60), juce::Colour (0xff580c0a));
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (2043 - 40, 473 - 40), juce::Colours::black);
}

TEST_F (PanelTest, DrawsTheCaptionsInLightGrey)
{
    // A black background makes any light caption pixel count.
    panel.backgroundImage = solidImage (1947, 377, juce::Colours::black);
    const auto image = renderComponent (panel);
    const juce::Colour captionGrey (0xffb4b4b7);

    // Every caption box and the "MODE" box hold text in the caption colour; the space between them none.
    auto countCaptionPixels = [&] (Rect area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += colourIs (image.getPixelAt (x, y), captionGrey, 6) ? 1 : 0;

        return count;
    };

    // Each caption box is 134 wide, centred on its knob, and starts at y 243 (195 + 48).
    for (size_t i = 0; i < 9; ++i)
        EXPECT_GT (countCaptionPixels ({ 48 + (int) panel.knobCentreX[i] - 67, 243, 134, 30 }), 20)
            << panel.knobCaptions[i];

    EXPECT_GT (countCaptionPixels ({ 1488, 266, 319, 30 }), 20);
    // The strip from x 277 to 279 lies exactly between TIGHT's caption box and BODY's, which
    // starts at 48 + 298 − 67 = 279.
    EXPECT_EQ (countCaptionPixels ({ 48 + 162 + 67, 243, 2, 30 }), 0);
}

TEST_F (PanelTest, DrawsTheBackgroundAtTheQualityOfTheResolutionMode)
{
    panel.backgroundImage = blackAndWhiteColumns();

    for (const auto& [mode, smooth] : smoothResampling)
    {
        panel.resolutionMode = mode;
        // A row through the image, above the captions and the knobs.
        const auto blended = blendedPixelsInRow (renderArea (panel, { 48, 100, 1947, 1 }), 0);
        EXPECT_EQ (blended > 100, smooth) << (int) mode << ": " << blended << " blended pixels";
    }
}

// Every pixel different from its neighbours, so any difference in resampling shows.
juce::Image noiseImage (int width, int height)
{
    // The opaque random colours use a fixed seed, so both drawings below see the same image on
    // every run.
    juce::Image image (juce::Image::ARGB, width, height, false);
    juce::Random random (11);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000 | (juce::uint32) random.nextInt (0x1000000)));

    return image;
}

TEST_F (PanelTest, BackgroundIsTheImageResampledIntoItsPlace)
{
    panel.backgroundImage = noiseImage (1947, 377);

    struct Case
    {
        int width, height;
        juce::Image::PixelFormat format;
        juce::Point<int> origin;
        float scale;
        MenuBar::ResolutionMode mode;
    };

    using Mode = MenuBar::ResolutionMode;
    // Cases vary the panel size, pixel format, origin offset, host scale and resolution mode. The
    // reference drawing uses low quality only for Mode::low, so automatic, medium and high must
    // all match high quality.
    const Case cases[] = {
        { 1700, 394, juce::Image::RGB, {}, 1.0f, Mode::high },
        { 1700, 394, juce::Image::ARGB, { 7, 3 }, 1.0f, Mode::high },
        { 1084, 251, juce::Image::RGB, { 0, 86 }, 1.0f, Mode::automatic },
        { 1084, 251, juce::Image::RGB, {}, 1.0f, Mode::low },
        { 3000, 473, juce::Image::ARGB, {}, 1.0f, Mode::medium },
        { 2043, 700, juce::Image::RGB, {}, 1.0f, Mode::high },
        { 800, 185, juce::Image::RGB, { 0, 40 }, 2.0f, Mode::high }, // a host's scale factor
        { 1100, 255, juce::Image::ARGB, {}, 1.5f, Mode::low },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << " at " << c.origin.toString()
                                         << " scaled " << c.scale << ", mode " << (int) c.mode);
        panel.setSize (c.width, c.height);
        panel.resolutionMode = c.mode;

        const auto render = [&] (auto&& draw)
        {
            // The image covers the origin offset plus the panel, scaled by the host factor.
            juce::Image image (c.format,
                               (int) ((float) (c.origin.x + c.width) * c.scale),
                               (int) ((float) (c.origin.y + c.height) * c.scale),
                               true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            // The scale is applied before the origin, so the origin is given in unscaled units.
            g.setOrigin (c.origin);
            draw (g);
            return image;
        };

        const auto box = panel.designBox();
        const auto actual = render ([&] (juce::Graphics& g) { panel.paint (g); });
        const auto expected = render (
            [&] (juce::Graphics& g)
            {
                g.fillAll (juce::Colours::black);
                g.setImageResamplingQuality (c.mode == Mode::low ? juce::Graphics::lowResamplingQuality
                                                                 : juce::Graphics::highResamplingQuality);
                g.drawImageTransformed (
                    panel.backgroundImage,
                    juce::AffineTransform::scale (1947.0f * box.scale / 1947.0f, 377.0f * box.scale / 377.0f)
                        .translated (box.imageX, box.imageY));
            });

        // Everything above the captions.
        const auto rows = (int) ((float) c.origin.y + box.imageY + 190.0f * box.scale) * c.scale;
        int differing = 0;

        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < actual.getWidth(); ++x)
                differing += actual.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

        // Every pixel in those rows must match exactly, with no tolerance.
        EXPECT_EQ (differing, 0);
    }
}

TEST (KestrelGUI, PanelWithoutAnAreaDrawsNothing)
{
    KestrelAudioProcessor processor;
    KestrelGUI panel (processor);
    juce::Component parent;
    parent.setSize (60, 60);
    parent.addAndMakeVisible (panel);
    // The zero-size panel lies inside a 60 x 60 parent filled magenta, so any stray drawing would
    // show.
    panel.setBounds (20, 20, 0, 0);

    const auto magenta = juce::Colour (0xffff00ff);
    const auto image = renderComponent (parent, magenta);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), magenta) << x << ", " << y;

    // A panel with no area lays every knob out at zero size.
    for (auto& knob : panel.knobs)
        EXPECT_TRUE (knob.getBounds().isEmpty());

    // Painting it directly, with nothing to clip it, fills black and nothing more.
    juce::Image direct (juce::Image::RGB, 8, 8, true);
    juce::Graphics g (direct);
    panel.paint (g);
    EXPECT_EQ (direct.getPixelAt (4, 4), juce::Colours::black);
}

//==============================================================================
// Polling and repainting

// Counts what the panel and its children ask to repaint, as a window would receive it.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    // Drawing is a no-op, because only the invalidations matter here.
    void paint (juce::Graphics&) override {}
    // Counts requests to repaint the whole panel.
    bool invalidateAll() override
    {
        ++wholePanel;
        return true;
    }
    // Each child or partial repaint is recorded as a rectangle.
    bool invalidate (const Rect& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}

    int wholePanel = 0;
    juce::RectangleList<int> areas;
};

class PanelRepaintTest : public PanelTest
{
protected:
    PanelRepaintTest()
    {
        panel.stopTimer();
        // The panel is made visible so that its repaints reach the cached image.
        panel.setVisible (true);
        panel.setCachedComponentImage (recorder);
        // The counters are cleared after setup, so only a test's own ticks are counted.
        recorder->wholePanel = 0;
        recorder->areas.clear();
    }

    // The recorder is detached while the panel still exists.
    ~PanelRepaintTest() override { panel.setCachedComponentImage (nullptr); }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            panel.timerCallback();
    }

    // The panel takes ownership when the constructor attaches the recorder, so the fixture never
    // deletes it.
    RepaintRecorder* recorder = new RepaintRecorder(); // owned by the panel
};

TEST_F (PanelRepaintTest, IdlePanelRepaintsNothingOnItsTicks)
{
    tick (10);
    EXPECT_EQ (recorder->wholePanel, 0);
    EXPECT_TRUE (recorder->areas.isEmpty()) << recorder->areas.getBounds().toString();
}

TEST_F (PanelRepaintTest, ModeChangeRepaintsOnlyTheTwoButtonsThatChanged)
{
    setPlainValue (processor, "mode", 0.0f);
    tick();

    EXPECT_EQ (recorder->wholePanel, 0);
    // The repainted area is exactly the union of buttons 0 and 1. So the selection moved between
    // those two, and button 2 was not touched.
    EXPECT_EQ (recorder->areas.getBounds(),
               panel.modeButtons[0].getBounds().getUnion (panel.modeButtons[1].getBounds()));
    EXPECT_FALSE (recorder->areas.containsRectangle (panel.modeButtons[2].getBounds()));

    // Later ticks, with nothing new to show, must not repaint the whole panel either.
    tick (3);
    EXPECT_EQ (recorder->wholePanel, 0);
}

TEST_F (PanelRepaintTest, PowerChangeRepaintsThePanelOnce)
{
    setPlainValue (processor, "power", 0.0f);
    // Four ticks follow one power change, and the whole panel is repainted only once.
    tick (4);
    EXPECT_EQ (recorder->wholePanel, 1);
    EXPECT_FALSE (panel.lastPowerState);
}

TEST_F (PanelRepaintTest, AReadoutRepaintsOnlyWhenItsTextChanges)
{
    setPlainValue (processor, "tight", 3.001f); // snaps back to 3: same value, same text
    tick();
    EXPECT_TRUE (recorder->areas.isEmpty());

    // The knob is moved directly, and the areas are cleared afterwards, so only the repaints
    // caused by the ticks are counted.
    panel.knobs[6].setValue (40.0, juce::sendNotificationSync);
    recorder->areas.clear();
    tick (3);
    EXPECT_EQ (panel.valueLabels[6].getText(), "40%");
    // The readout repaint stays within the label's own bounds.
    EXPECT_TRUE (panel.valueLabels[6].getBounds().contains (recorder->areas.getBounds()));
}

TEST_F (PanelTest, TickCarriesOutAPendingHistoryClear)
{
    recordEdit (processor, "tight", 6.0f);
    ASSERT_TRUE (processor.canUndo());

    processor.undoHistoryClearRequested = true; // as a host restore on another thread leaves it
    // A single tick on the message thread clears the history and resets the flag.
    panel.timerCallback();

    EXPECT_FALSE (processor.undoHistoryClearRequested);
    EXPECT_TRUE (undoSteps (processor).empty());
}

//==============================================================================
// The assembled panel as pictures, for looking at.

TEST (KestrelGUI, RendersTheAssembledPanelAsPngFiles)
{
    KestrelAudioProcessor processor;
    KestrelGUI panel (processor);

    // The panel is rendered at the design size and at the default editor's size.
    for (const auto& [width, height] : { std::pair { 2043, 473 }, std::pair { 1084, 251 } })
    {
        panel.setSize (width, height);
        const auto name = "panel-" + juce::String (width) + "x" + juce::String (height);
        saveArtefact (renderComponent (panel), name);

        // Reloading the saved PNG checks that the file was written and kept the panel's size.
        const auto saved = juce::ImageFileFormat::loadFrom (
            juce::File (KESTREL_TEST_ARTEFACTS).getChildFile (name + ".png"));
        EXPECT_EQ (saved.getBounds(), juce::Rectangle<int> (width, height));
    }
}
} // namespace
