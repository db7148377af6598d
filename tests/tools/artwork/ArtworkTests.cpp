/*
 * Checks the committed panel artwork against the generator and against fixed expectations. The
 * first test redraws all four images into a temporary folder and compares them with the files
 * under KESTREL_RESOURCES_DIR, decoding only files whose bytes differ. The other tests read the
 * committed files directly: PNG header fields, the knob strip's pointer angle and empty cells, the
 * power lamp's colours and the panel's button wells. The knob tests share one decoded strip,
 * loaded once per suite into a static pointer and freed when the suite ends.
 */
#include "Artwork.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
const juce::File committedFolder { KESTREL_RESOURCES_DIR };

struct ImageFile
{
    const char* name;
    int width;
    int height;
};

// The header test compares each file's IHDR width and height with these sizes.
constexpr std::array<ImageFile, 4> imageFiles { {
    { "knob_filmstrip.png", 2000, 6200 },
    { "power_off.png", 394, 471 },
    { "power_on.png", 394, 471 },
    { "panel_background.png", 1947, 377 },
} };

juce::Image loadCommitted (const char* name)
{
    return juce::ImageFileFormat::loadFrom (committedFolder.getChildFile (name));
}

// Where two images of one size first differ, and in how many pixels; empty when they are the same.
juce::String describeDifference (const juce::Image& expected, const juce::Image& actual)
{
    // Different sizes are reported without reading pixels, since the loops below index both images
    // by the expected image's size.
    if (expected.getBounds() != actual.getBounds())
        return "size " + actual.getBounds().toString() + " instead of " + expected.getBounds().toString();

    const juce::Image::BitmapData a (expected, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (actual, juce::Image::BitmapData::readOnly);
    juce::String first;
    int differing = 0;

    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            const auto pa = a.getPixelColour (x, y).getARGB();
            const auto pb = b.getPixelColour (x, y).getARGB();

            // The post-increment makes the condition true only for the first differing pixel in
            // row-major order. first therefore names that pixel while differing keeps counting all
            // of them.
            if (pa != pb && differing++ == 0)
                first << "(" << x << ", " << y << ") is " << juce::String::toHexString ((int) pb)
                      << " instead of " << juce::String::toHexString ((int) pa);
        }
    }

    // For example "12 pixels differ, first (3, 7) is ..."; the empty string lets the caller's
    // comparison with juce::String() pass.
    return differing == 0 ? juce::String() : juce::String (differing) + " pixels differ, first " + first;
}

TEST (CommittedArtwork, IsExactlyWhatTheGeneratorDrawsNow)
{
    // A temporary path that does not exist yet; writeAllImages creates it as a folder.
    const juce::TemporaryFile folder;
    // An error here, such as a missing font, stops the test before any comparison.
    ASSERT_EQ (Artwork::writeAllImages (folder.getFile()), juce::String());

    for (const auto& file : imageFiles)
    {
        const auto fresh = folder.getFile().getChildFile (file.name);
        const auto committed = committedFolder.getChildFile (file.name);

        // Equal bytes are equal pixels; only files that differ are decoded to say where.
        if (fresh.hasIdenticalContentTo (committed))
            continue;

        // Decoded pixels decide the verdict, so files that differ only in their encoding still
        // pass.
        EXPECT_EQ (describeDifference (juce::ImageFileFormat::loadFrom (committed),
                                       juce::ImageFileFormat::loadFrom (fresh)),
                   juce::String())
            << file.name << ": run scripts/artwork.sh and commit the images it writes";
    }

    folder.getFile().deleteRecursively();
}

TEST (CommittedArtwork, FilesAreEightBitRgbaPngsOfTheirSizesWithoutInterlace)
{
    for (const auto& file : imageFiles)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (committedFolder.getChildFile (file.name).loadFileAsData (data)) << file.name;
        // The interlace byte at offset 28 is the last IHDR data byte after the 8-byte signature
        // and the chunk's length and type, so the file must be longer than that.
        ASSERT_GT (data.getSize(), 29u) << file.name;

        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        // PNG stores integers big-endian: width at offset 16, height at 20.
        const auto bigEndian = [bytes] (size_t at)
        { return (int) juce::ByteOrder::bigEndianInt (bytes + at); };

        EXPECT_EQ (juce::String (reinterpret_cast<const char*> (bytes + 12), 4), "IHDR") << file.name;
        EXPECT_EQ (bigEndian (16), file.width) << file.name;
        EXPECT_EQ (bigEndian (20), file.height) << file.name;
        EXPECT_EQ (bytes[24], 8) << file.name << ": bits per channel";
        EXPECT_EQ (bytes[25], 6) << file.name << ": colour type (6 is RGBA)";
        EXPECT_EQ (bytes[28], 0) << file.name << ": interlace method";
    }
}

TEST (ArtworkFonts, AMissingFontIsReportedByName)
{
    const juce::TemporaryFile emptyFolder;
    ASSERT_TRUE (emptyFolder.getFile().createDirectory());

    Artwork::Typefaces typefaces;
    // The folder is empty, so both faces fail; the error must name the missing file and the
    // package that provides it.
    const auto error = Artwork::Typefaces::load (typefaces, emptyFolder.getFile());

    EXPECT_TRUE (error.contains ("DejaVuSans-Bold.ttf")) << error;
    EXPECT_TRUE (error.contains ("fonts-dejavu-core")) << error;
    emptyFolder.getFile().deleteRecursively();
}

class KnobFilmStrip : public testing::Test
{
protected:
    // cell() dereferences strip, so it works only between SetUpTestSuite and TearDownTestSuite.
    static void SetUpTestSuite() { strip = new juce::Image (loadCommitted ("knob_filmstrip.png")); }
    static void TearDownTestSuite()
    {
        delete strip;
        strip = nullptr;
    }

    static juce::Image cell (int index)
    {
        constexpr int size = Artwork::FilmStrip::cellSize;
        // Cells run left to right and then down: index 23 with 10 columns is column 3, row 2, so
        // its top-left corner is (600, 400).
        return strip->getClippedImage ({ (index % Artwork::FilmStrip::columns) * size,
                                         (index / Artwork::FilmStrip::columns) * size,
                                         size,
                                         size });
    }

    // The centroid of the white pointer dot, relative to the cell's centre, in pixels (y down).
    static juce::Point<float> pointerOffset (int frame)
    {
        const auto image = cell (frame);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        const auto centre = (float) Artwork::FilmStrip::cellSize * 0.5f;
        juce::Point<float> sum;
        auto count = 0;

        for (int y = 0; y < pixels.height; ++y)
        {
            for (int x = 0; x < pixels.width; ++x)
            {
                // Offsets are taken from pixel centres, so a 200-pixel cell is symmetric about its
                // centre at 100.
                const juce::Point<float> offset { (float) x + 0.5f - centre, (float) y + 0.5f - centre };
                const auto colour = pixels.getPixelColour (x, y);

                // The dot runs on a circle well inside the cap, clear of the lit rim.
                if (offset.getDistanceFromOrigin() < 56.0f && colour.getBrightness() > 0.85f
                    && colour.getSaturation() < 0.1f)
                {
                    sum += offset;
                    ++count;
                }
            }
        }

        // With no matching pixel the offset is (0, 0), which fails the distance check in the
        // pointer test.
        return count > 0 ? sum / (float) count : juce::Point<float>();
    }

    static juce::Image* strip;
};

juce::Image* KnobFilmStrip::strip = nullptr;

TEST_F (KnobFilmStrip, PointerTurnsOneDegreeAFrameFromSevenOClockToFiveOClock)
{
    // Frames at both ends, on either side of the middle, and at the quarters.
    for (const auto frame : { 0, 1, 75, 149, 150, 151, 225, 299, 300 })
    {
        const auto offset = pointerOffset (frame);
        // Clockwise from 12 o'clock.
        const auto degrees = juce::radiansToDegrees (std::atan2 (offset.x, -offset.y));

        // atan2(x, -y) with y pointing down gives 0 at 12 o'clock and 90 at 3 o'clock. Frame 0
        // must read -150, frame 150 must read 0 and frame 300 must read +150, each within a
        // quarter degree.
        EXPECT_NEAR (degrees, (float) (frame - Artwork::FilmStrip::middleFrame), 0.25f) << "frame " << frame;
        // A dot found on its circle lies well away from the centre, while an empty search gives 0.
        EXPECT_GT (offset.getDistanceFromOrigin(), 30.0f) << "frame " << frame;
    }
}

TEST_F (KnobFilmStrip, CellsAfterTheLastFrameAndTheCellBordersAreTransparent)
{
    constexpr int size = Artwork::FilmStrip::cellSize;
    // 10 columns by 31 rows is 310 cells, so indices 301 to 309 are the spare ones.
    const auto cellCount = Artwork::FilmStrip::columns * Artwork::FilmStrip::rows;

    for (int index = 0; index < cellCount; ++index)
    {
        const auto image = cell (index);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        const auto spare = index >= Artwork::FilmStrip::frames;
        auto opaqueFound = false;

        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                // The outermost ring of every cell, frames included, must be fully transparent.
                const auto border = x == 0 || y == 0 || x == size - 1 || y == size - 1;

                if ((spare || border) && pixels.getPixelColour (x, y).getAlpha() != 0)
                    opaqueFound = true;
            }
        }

        EXPECT_FALSE (opaqueFound) << "cell " << index;
    }
}

TEST (PowerSwitch, LampIsDarkRedWhenOffAndBrightRedWhenLitInTheSameBezel)
{
    const auto off = loadCommitted ("power_off.png");
    const auto on = loadCommitted ("power_on.png");
    ASSERT_TRUE (off.isValid() && on.isValid());

    // The lens beside the power symbol; and the middle of the bezel's left side.
    const auto lensOff = off.getPixelAt (110, 226);
    const auto lensOn = on.getPixelAt (110, 226);
    // Unlit must be below 0.4 brightness, and lit above 0.8.
    EXPECT_LT (lensOff.getBrightness(), 0.4f);
    EXPECT_GT (lensOn.getBrightness(), 0.8f);

    for (const auto lens : { lensOff, lensOn })
    {
        EXPECT_EQ (lens.getAlpha(), 255);
        // Red above three times green keeps both states red rather than orange or white.
        EXPECT_GT (lens.getRed(), 3 * lens.getGreen());
    }

    // A bezel pixel must be identical in both images, because only the lamp differs.
    EXPECT_EQ (off.getPixelAt (44, 226), on.getPixelAt (44, 226));
    // The top-left corner lies outside the switch and stays transparent.
    EXPECT_EQ (off.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (PanelBackground, ModeButtonWellsLieExactlyBehindTheButtons)
{
    const auto panel = loadCommitted ("panel_background.png");
    ASSERT_TRUE (panel.isValid());

    // Three buttons, each 100 x 58, in one row at y 262.
    for (const auto& button : { juce::Rectangle<int> { 1440, 262, 100, 58 },
                                juce::Rectangle<int> { 1551, 262, 100, 58 },
                                juce::Rectangle<int> { 1659, 262, 100, 58 } })
    {
        // Four pixels in from each edge must be the dark well; four pixels out must be the
        // surrounding panel, whose red channel exceeds 90.
        const auto inside = button.reduced (4);
        const auto outside = button.expanded (4);

        // For the first button the inner rectangle is (1444, 266, 92, 50). Its probes are the
        // centre, (1448, 266) and (1531, 315); the -1 in y is needed because the bottom-right
        // corner lies just outside the rectangle.
        for (const auto point : { inside.getCentre(),
                                  inside.getTopLeft().translated (4, 0),
                                  inside.getBottomRight().translated (-5, -1) })
            EXPECT_LT (panel.getPixelAt (point.x, point.y).getBrightness(), 0.2f) << button.toString();

        // For the first button the outer rectangle (1436, 258, 108, 66) is probed at its top
        // middle (1490, 258), bottom middle (1490, 323) and left middle (1436, 291).
        for (const auto point : { outside.getTopLeft().translated (outside.getWidth() / 2, 0),
                                  outside.getBottomLeft().translated (outside.getWidth() / 2, -1),
                                  outside.getTopLeft().translated (0, outside.getHeight() / 2) })
            EXPECT_GT (panel.getPixelAt (point.x, point.y).getRed(), 90) << button.toString();
    }
}
} // namespace
