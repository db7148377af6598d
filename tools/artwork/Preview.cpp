/*
 * Renders the artwork both assembled and alone, and writes each picture as a PNG for checking by
 * eye. drawPanel imitates the editor: it scales the design space through DesignBox, lays the
 * background in it, and then draws captions, tick rings, knob frames cut from the strip,
 * read-outs, mode buttons and the power lamp on top. The sheets show knob frames at several sizes,
 * small frames magnified to expose aliasing, and both switch states. writePreviews expects the
 * images in a fixed order (strip, switch off, switch on, background) and stops at the first file
 * it cannot write.
 */
#include "Preview.h"

#include <array>
#include <cmath>

namespace Artwork
{
namespace
{
// The design space is 2043 by 473 and the background 1947 by 377, so at full size the background
// sits centred with a 48 pixel margin all round. Every coordinate passed to DesignBox::map is
// relative to the background's corner, not the design's.
constexpr float designWidth = 2043.0f;
constexpr float designHeight = 473.0f;
constexpr float imageWidth = 1947.0f;
constexpr float imageHeight = 377.0f;

// centreX is in background pixels, proportion picks the knob frame on a scale of 0 to 1, and
// readout is the text shown under the knob while powered.
struct KnobRow
{
    const char* caption;
    float centreX;
    float proportion;
    const char* readout;
};

// The default settings of the nine controls.
constexpr std::array<KnobRow, 9> knobRows { {
    { "TIGHT", 162.0f, 15.0f / 24.0f, "6.9" },
    { "BODY", 298.0f, 14.5f / 24.0f, "6.6" },
    { "BITE", 434.0f, 16.0f / 24.0f, "7.3" },
    { "FIZZ", 570.0f, 16.5f / 24.0f, "7.6" },
    { "AIR", 706.0f, 13.5f / 24.0f, "6.2" },
    { "WIDTH", 872.0f, 0.6f, "120%" },
    { "ROOM", 1008.0f, 0.25f, "25%" },
    { "MIX", 1144.0f, 0.7f, "70%" },
    { "OUTPUT", 1280.0f, 0.5f, "0.0 dB" },
} };

// The selected mode's border and label share this colour, each applying its own alpha.
const juce::Colour accent { 0xdcffc03a };

// Fits the design space into a given size while keeping its aspect ratio, then centres the
// background within that size. For 1084 by 251 the scale is min(0.5306, 0.5307) = 0.5306, giving
// imageX = 542 - 1947 × 0.5306 / 2 ≈ 25.5 and imageY ≈ 25.5.
class DesignBox
{
public:
    DesignBox (int width, int height)
        : scale (std::min ((float) width / designWidth, (float) height / designHeight))
        , imageX ((float) width / 2.0f - imageWidth * scale / 2.0f)
        , imageY ((float) height / 2.0f - imageHeight * scale / 2.0f)
    {
    }

    // Scales a rectangle given in background pixels and offsets it to the background's placement.
    // Each value is rounded separately, so neighbouring boxes can differ by a pixel in size.
    juce::Rectangle<int> map (float x, float y, float w, float h) const
    {
        return { juce::roundToInt (imageX + x * scale),
                 juce::roundToInt (imageY + y * scale),
                 juce::roundToInt (w * scale),
                 juce::roundToInt (h * scale) };
    }

    float scale, imageX, imageY;
};

void drawKnob (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Image& strip, float proportion)
{
    const auto w = (float) bounds.getWidth();
    const auto h = (float) bounds.getHeight();
    const auto m = std::min (w, h);
    const auto centre = bounds.toFloat().getCentre();
    // For a 112 pixel box at scale 0.5306, m ≈ 59, so the ticks begin about 28 pixels from the
    // centre.
    const auto r0 = 0.42f * m + 3.0f;

    for (int i = 0; i <= 10; ++i)
    {
        // Eleven ticks are spread over 300 degrees (5.2359881 radians), from 150 degrees before
        // straight up to 150 after. Subtracting 90 degrees turns angle zero, which points along
        // +x, so that it points up in y-down screen space. Every fifth tick (both ends and the
        // top) is longer and brighter.
        const auto a = ((float) i / 10.0f) * 5.2359881f - 2.6179941f - 1.5707964f;
        const auto major = i % 5 == 0;
        const auto length = major ? 6.0f : 3.5f;
        const juce::Point<float> direction { std::cos (a), std::sin (a) };
        g.setColour (juce::Colour (major ? 0xa8c8c8c8 : 0x88c8c8c8));
        g.drawLine ({ centre + direction * r0, centre + direction * (r0 + length) }, major ? 1.2f : 1.0f);
    }

    // The strip holds frames 0 to 300 in rows of ten 200 pixel cells. Adding 0.5 before truncating
    // rounds the value, so 15/24 gives 188, which is cut from x 1600, y 3600.
    const auto frame = std::clamp ((int) (proportion * 300.0f + 0.5f), 0, 300);
    const auto cell = strip.getClippedImage ({ (frame % 10) * 200, (frame / 10) * 200, 200, 200 });
    // The tick colours left translucency in the context, and drawImageWithin uses the current
    // opacity, so it is reset to draw the frame opaque.
    g.setOpacity (1.0f);
    const auto side = m * 0.9f;
    const auto target = juce::Rectangle<float> (side, side).withCentre (centre);
    g.drawImageWithin (cell,
                       juce::roundToInt (target.getX()),
                       juce::roundToInt (target.getY()),
                       juce::roundToInt (target.getWidth()),
                       juce::roundToInt (target.getHeight()),
                       juce::RectanglePlacement::centred);
}

// With the power off the read-outs are hidden and no mode button is marked.
juce::Image drawPanel (int width,
                       int height,
                       bool powered,
                       const std::vector<NamedImage>& images,
                       const Typefaces& typefaces)
{
    // The indexes fix the order of the images (0 knob strip, 1 switch off, 2 switch on, 3
    // background), so at least four images are needed.
    const auto& strip = images[0].image;
    const auto& powerImage = images[powered ? 2 : 1].image;
    const auto& background = images[3].image;

    auto panel = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (panel);
    const DesignBox box (width, height);
    const auto s = box.scale;

    g.fillAll (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The background is scaled to 1947 by 377 times s whatever the size of its own file, then
    // moved to the offset that DesignBox computed.
    g.drawImageTransformed (background,
                            juce::AffineTransform::scale (imageWidth * s / (float) background.getWidth(),
                                                          imageHeight * s / (float) background.getHeight())
                                .translated (box.imageX, box.imageY));

    // Type sizes scale with s, so the text keeps its place relative to the background.
    const auto bold = juce::Font (typefaces.bold).withHeight (25.0f * s);
    g.setFont (bold);
    g.setColour (juce::Colour (0xffb4b4b7));

    for (const auto& row : knobRows)
        g.drawFittedText (row.caption,
                          box.map (row.centreX - 67.0f, 195.0f, 134.0f, 30.0f),
                          juce::Justification::centred,
                          1);

    g.drawFittedText ("MODE", box.map (1440.0f, 218.0f, 319.0f, 30.0f), juce::Justification::centred, 1);

    for (const auto& row : knobRows)
    {
        drawKnob (g, box.map (row.centreX - 56.0f, 225.0f, 112.0f, 112.0f), strip, row.proportion);

        // With the power off, the ticks and knob frames are still drawn but the read-outs are
        // skipped.
        if (! powered)
            continue;

        g.setFont (juce::Font (typefaces.regular).withHeight (22.0f * s));
        g.setColour (juce::Colour (0xa5ffe0b4));
        g.drawFittedText (row.readout,
                          box.map (row.centreX - 67.0f, 336.0f, 134.0f, 28.0f),
                          juce::Justification::centred,
                          1);
    }

    const std::array<const char*, 3> modes { "CLEAN", "ROCK", "MODERN" };
    const std::array<float, 3> modeX { 1440.0f, 1551.0f, 1659.0f };

    for (size_t i = 0; i < modes.size(); ++i)
    {
        const auto bounds = box.map (modeX[i], 262.0f, 100.0f, 58.0f);
        // ROCK, at index 1, is the one marked, and only while powered.
        const auto selected = powered && i == 1;

        if (selected)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0xb8));
            g.drawRoundedRectangle (
                bounds.toFloat().reduced (1.5f * s), 7.0f * s, std::max (1.25f * s, 0.6f));
        }

        g.setColour (selected ? accent.withAlpha ((juce::uint8) 0xeb) : juce::Colour (0xc7ffffff));
        g.setFont (juce::Font (typefaces.bold).withHeight (21.0f * s));
        g.drawFittedText (modes[i], bounds.reduced (1), juce::Justification::centred, 1);
    }

    // This box's 83.65 by 100 matches the 394 by 471 aspect ratio of the switch image, so the
    // centred placement fills it without bars.
    const auto power = box.map (1557.6741f, 44.5f, 83.651802f, 100.0f);
    // Without this reset, the mode labels' translucent colours would carry over into the lamp
    // image's opacity.
    g.setOpacity (1.0f);
    g.drawImageWithin (powerImage,
                       power.getX(),
                       power.getY(),
                       power.getWidth(),
                       power.getHeight(),
                       juce::RectanglePlacement::centred);
    return panel;
}

// Draws frames 0, 150 and 300 (the first, middle and last) at 200, 135, 100 and 90 pixels. Each
// size gets its own row, and the frames are centred within 200 pixel columns separated by 24 pixel
// gaps.
juce::Image drawKnobSheet (const juce::Image& strip)
{
    constexpr int gap = 24;
    const std::array<int, 3> frames { 0, 150, 300 };
    const std::array<int, 4> sizes { 200, 135, 100, 90 };

    // The width is 3 × 224 + 24 = 696, and the height is the four sizes plus five gaps, 525 + 120
    // = 645.
    auto sheet = juce::Image (juce::Image::ARGB,
                              3 * (200 + gap) + gap,
                              200 + 135 + 100 + 90 + 5 * gap,
                              true,
                              juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff6e1210));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    auto y = gap;

    for (const auto size : sizes)
    {
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const auto frame = frames[i];
            const auto cell = strip.getClippedImage ({ (frame % 10) * 200, (frame / 10) * 200, 200, 200 });
            // (200 - size) / 2 centres a smaller frame in its column; at 90 pixels it starts 55
            // in.
            const auto x = gap + (int) i * (200 + gap) + (200 - size) / 2;
            g.drawImageWithin (cell, x, y, size, size, juce::RectanglePlacement::centred);
        }

        y += size + gap;
    }

    return sheet;
}

// Frames drawn as small as the panel draws them, then enlarged pixel for pixel, to show aliasing.
juce::Image drawSmallKnobsEnlarged (const juce::Image& strip)
{
    constexpr int size = 90;
    constexpr int zoom = 4;
    const std::array<int, 3> frames { 0, 137, 300 };
    auto small = juce::Image (juce::Image::ARGB, size * 3, size, true, juce::SoftwareImageType());

    {
        // The inner scope ends this context on small before small is read from, and frees the name
        // g for the enlarged image.
        juce::Graphics g (small);
        g.fillAll (juce::Colour (0xff6e1210));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        for (size_t i = 0; i < frames.size(); ++i)
        {
            const auto frame = frames[i];
            const auto cell = strip.getClippedImage ({ (frame % 10) * 200, (frame / 10) * 200, 200, 200 });
            g.drawImageWithin (cell, (int) i * size, 0, size, size, juce::RectanglePlacement::centred);
        }
    }

    auto enlarged = juce::Image (
        juce::Image::ARGB, small.getWidth() * zoom, size * zoom, true, juce::SoftwareImageType());
    juce::Graphics g (enlarged);
    // Low-quality resampling enlarges each pixel into a 4 by 4 block instead of smoothing it, so
    // the jagged edges of the 90 pixel frames stay visible.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (small, juce::AffineTransform::scale ((float) zoom));
    return enlarged;
}

juce::Image drawSwitchSheet (const std::vector<NamedImage>& images)
{
    const auto& off = images[1].image;
    const auto& on = images[2].image;
    constexpr int gap = 30;

    // The sheet has room for both switches at full size with gaps, then both again at 84 by 100
    // with half a gap between them, and it is sized from off alone.
    auto sheet = juce::Image (juce::Image::ARGB,
                              2 * off.getWidth() + 3 * gap + 2 * 84 + gap,
                              off.getHeight() + 2 * gap,
                              true,
                              juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff6e1210));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageAt (off, gap, gap);
    g.drawImageAt (on, 2 * gap + off.getWidth(), gap);

    const auto smallX = 3 * gap + 2 * off.getWidth();
    g.drawImageWithin (off, smallX, gap, 84, 100, juce::RectanglePlacement::centred);
    g.drawImageWithin (on, smallX + 84 + gap / 2, gap, 84, 100, juce::RectanglePlacement::centred);
    return sheet;
}
} // namespace

// Returns an empty string on success. Otherwise it returns a message naming the folder or the
// first file that failed, and the files after that one are not written.
juce::String writePreviews (const std::vector<NamedImage>& images,
                            const Typefaces& typefaces,
                            const juce::File& folder)
{
    if (! folder.createDirectory())
        return "cannot create " + folder.getFullPathName();

    // At the design size the scale is exactly 1, so this panel shows the background at its native
    // size.
    const auto designPanel = drawPanel (2043, 473, true, images, typefaces);
    const std::vector<NamedImage> previews {
        { "panel-2043x473.png", designPanel },
        { "panel-left-half.png", designPanel.getClippedImage ({ 0, 0, 1022, 473 }) },
        { "panel-right-half.png", designPanel.getClippedImage ({ 1021, 0, 1022, 473 }) },
        { "panel-1084x251.png", drawPanel (1084, 251, true, images, typefaces) },
        { "panel-1084x251-power-off.png", drawPanel (1084, 251, false, images, typefaces) },
        { "knob-frames.png", drawKnobSheet (images[0].image) },
        { "knob-90px-enlarged.png", drawSmallKnobsEnlarged (images[0].image) },
        { "knob-frame-zoom.png",
          images[0].image.getClippedImage ({ 0, 3000, 200, 200 }).rescaled (400, 400) },
        { "power-switch.png", drawSwitchSheet (images) }
    };

    for (const auto& [fileName, image] : previews)
    {
        const auto file = folder.getChildFile (fileName);
        // A FileOutputStream opened on an existing file writes after its current end, so the old
        // file is deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return "cannot write " + file.getFullPathName();
    }

    return {};
}
} // namespace Artwork
