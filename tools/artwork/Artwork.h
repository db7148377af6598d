#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The panel's four images, drawn from scratch with the framework's software renderer. The same program
// always draws the same pixels: there is no clock, no system randomness and no font lookup by name.
namespace Artwork
{
// The knob at 301 angles, one degree apart from 150 degrees left of 12 o'clock to 150 degrees right,
// in 200 x 200 cells, 10 a row, 31 rows; the nine cells after the last frame stay transparent.
namespace FilmStrip
{
constexpr int cellSize = 200;
constexpr int columns = 10;
constexpr int rows = 31;
constexpr int frames = 301;
constexpr int middleFrame = 150;
} // namespace FilmStrip

juce::Image drawKnobFilmStrip();

// One cell of the strip on its own: the knob turned `degreesFromTop` clockwise from 12 o'clock.
juce::Image drawKnobFrame (float degreesFromTop);

// The lamp switch, 394 x 471, unlit or lit; both states share every outline.
juce::Image drawPowerSwitch (bool lit);

// The typefaces the lettering is drawn with, read from their files so that a missing font stops the
// generator instead of silently falling back to another face.
struct Typefaces
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;

    // Debian's fonts-dejavu-core, which scripts/setup.sh installs.
    static juce::File defaultFolder();

    // Empty when every face loaded; otherwise what is missing.
    static juce::String load (Typefaces& into, const juce::File& folder = defaultFolder());
};

// The rack panel, 1947 x 377, with everything the code does not draw over it.
juce::Image drawPanelBackground (const Typefaces& typefaces);

struct NamedImage
{
    juce::String fileName;
    juce::Image image;
};

// The four images under the file names the build compiles in, in their resource order.
std::vector<NamedImage> drawAllImages (const Typefaces& typefaces);

// Draws the four images and writes them as PNG files into `folder`; an empty string on success,
// else what went wrong.
juce::String writeAllImages (const juce::File& folder);
} // namespace Artwork
