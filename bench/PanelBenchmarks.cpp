#include "PluginProcessor.h"
#include "gui/KestrelGUI.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

#include <optional>

// Cost of the control panel on the message thread, in the framework's software renderer. A full paint is
// measured at 1700 x 394, the panel of a 1700 x 480 window.
//
// The framework's renderer costs the same for any pixel values of an image of a given size and format,
// so drawing the embedded images measures what the final artwork costs; "art:1" runs the same paint
// with opaque, detailed images of the final sizes drawn here, to show it. Decoding does depend on the
// PNG contents: "pngDecode" compares the embedded film strip with such a detailed one.

namespace
{
constexpr int paintWidth = 1700;
constexpr int paintHeight = 394;

// A knob of the final strip's kind in every one of the 301 used cells: shaded body, ribbed rim,
// highlight and a pointer dot, so the cells hold as much detail as real artwork.
juce::Image detailedFilmStrip()
{
    juce::Image strip (juce::Image::ARGB, 2000, 6200, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < 301; ++frame)
    {
        const juce::Rectangle<float> cell (
            (float) (frame % 10) * 200.0f, (float) (frame / 10) * 200.0f, 200.0f, 200.0f);
        const auto centre = cell.getCentre();
        const auto body = cell.reduced (22.0f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4a50),
                                                 body.getTopLeft(),
                                                 juce::Colour (0xff0c0c0e),
                                                 body.getBottomRight(),
                                                 false));
        g.fillEllipse (body);

        for (int rib = 0; rib < 72; ++rib)
        {
            const auto angle = juce::MathConstants<float>::twoPi * (float) rib / 72.0f;
            g.setColour (rib % 2 == 0 ? juce::Colour (0x50ffffff) : juce::Colour (0x60000000));
            g.drawLine (juce::Line<float>::fromStartAndAngle (centre, body.getWidth() * 0.44f, angle)
                            .withShortenedStart (body.getWidth() * 0.38f),
                        2.0f);
        }

        g.setGradientFill (juce::ColourGradient (juce::Colour (0x60ffffff),
                                                 centre.translated (-20.0f, -30.0f),
                                                 juce::Colour (0x00ffffff),
                                                 centre,
                                                 true));
        g.fillEllipse (body.reduced (18.0f));

        const auto pointer = juce::degreesToRadians ((float) frame - 150.0f);
        const auto dot = centre.getPointOnCircumference (body.getWidth() * 0.3f, pointer);
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (dot));
    }

    return strip;
}

// Brushed metal: fine horizontal grain over a red ground.
juce::Image detailedBackground()
{
    juce::Image image (juce::Image::ARGB, 1947, 377, false);
    juce::Random random (7);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto row = (juce::uint8) (120 + random.nextInt (30));

        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (
                x, y, juce::Colour (row, (juce::uint8) 16, (juce::uint8) (12 + random.nextInt (8))));
    }

    return image;
}

juce::Image detailedLamp (juce::Colour lamp)
{
    juce::Image image (juce::Image::ARGB, 394, 471, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff101010));
    g.fillRoundedRectangle (image.getBounds().toFloat().reduced (10.0f), 40.0f);
    g.setGradientFill (
        juce::ColourGradient (lamp.brighter(), 197.0f, 200.0f, lamp.darker (0.8f), 197.0f, 400.0f, true));
    g.fillEllipse (67.0f, 106.0f, 260.0f, 260.0f);
    return image;
}

struct DetailedArt
{
    juce::Image strip = detailedFilmStrip();
    juce::Image background = detailedBackground();
    juce::Image off = detailedLamp (juce::Colour (0xff501010));
    juce::Image on = detailedLamp (juce::Colour (0xffff2020));

    void applyTo (KestrelGUI& panel) const
    {
        for (auto& knob : panel.knobs)
            knob.setFilmStrip (strip, 200, 200, 301, 10);

        panel.backgroundImage = background;
        panel.powerOffImage = off;
        panel.powerOnImage = on;
    }
};

const DetailedArt& detailedArt()
{
    static const DetailedArt art;
    return art;
}

// Argument: 0 for the embedded images, 1 for the detailed ones.
void panelPaint (benchmark::State& state)
{
    KestrelAudioProcessor processor;
    KestrelGUI panel (processor);
    panel.stopTimer();
    panel.setSize (paintWidth, paintHeight);

    if (state.range (0) == 1)
        detailedArt().applyTo (panel);

    // An opaque window's back buffer, as the framework's peers paint into.
    juce::Image canvas (juce::Image::RGB, paintWidth, paintHeight, false);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (canvas.getPixelAt (paintWidth / 2, paintHeight / 2));
    }
}

// Every paint at a new size, as while the window is being resized: the background is resampled again.
void panelPaintAfterResize (benchmark::State& state)
{
    KestrelAudioProcessor processor;
    KestrelGUI panel (processor);
    panel.stopTimer();
    juce::Image canvas (juce::Image::RGB, paintWidth, paintHeight, false);
    int width = paintWidth;

    for (auto _ : state)
    {
        width = width == paintWidth ? paintWidth - 1 : paintWidth;
        panel.setSize (width, paintHeight);
        juce::Graphics g (canvas);
        panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (canvas.getPixelAt (paintWidth / 2, paintHeight / 2));
    }
}

// With the images already decoded, as for every panel after the first.
void panelConstruction (benchmark::State& state)
{
    KestrelAudioProcessor processor;
    std::optional<KestrelGUI> panel;
    panel.emplace (processor); // decodes the images once and keeps them in the cache

    for (auto _ : state)
    {
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();

        panel.emplace (processor);
        panel->setSize (paintWidth, paintHeight);
        benchmark::DoNotOptimize (panel->knobs[0].getValue());
    }
}

// The first panel: every image decoded from its PNG.
void panelFirstConstruction (benchmark::State& state)
{
    KestrelAudioProcessor processor;

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();

        KestrelGUI panel (processor);
        panel.setSize (paintWidth, paintHeight);
        benchmark::DoNotOptimize (panel.knobs[0].getFilmStrip().getWidth());
    }
}

// Argument: 0 for the embedded film strip, 1 for the detailed one.
void pngDecode (benchmark::State& state)
{
    juce::MemoryOutputStream png;

    if (state.range (0) == 0)
        png.write (BinaryData::temp_binary_data_0, (size_t) BinaryData::temp_binary_data_0Size);
    else
        juce::PNGImageFormat().writeImageToStream (detailedArt().strip, png);

    state.counters["png_bytes"] = (double) png.getDataSize();

    for (auto _ : state)
    {
        auto image = juce::ImageFileFormat::loadFrom (png.getData(), png.getDataSize());
        benchmark::DoNotOptimize (image.getWidth());
    }
}

// One timer tick of a panel where nothing changes.
void panelIdleTick (benchmark::State& state)
{
    KestrelAudioProcessor processor;
    KestrelGUI panel (processor);
    panel.stopTimer();
    panel.setSize (paintWidth, paintHeight);

    for (auto _ : state)
        panel.timerCallback();
}
} // namespace

BENCHMARK (panelPaint)->ArgName ("art")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (panelPaintAfterResize)->Unit (benchmark::kMillisecond);
BENCHMARK (panelConstruction)->Unit (benchmark::kMillisecond);
BENCHMARK (panelFirstConstruction)->Unit (benchmark::kMillisecond);
BENCHMARK (pngDecode)->ArgName ("art")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (panelIdleTick)->Unit (benchmark::kMicrosecond);
