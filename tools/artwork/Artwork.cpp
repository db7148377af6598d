/*
 * Loads the two DejaVu faces from files, draws the four panel images and writes them as PNG files,
 * reporting any failure as text. Errors from both font loads collect in one string, so a single
 * run names every face that failed.
 */
#include "Artwork.h"

namespace Artwork
{
namespace
{
juce::Typeface::Ptr loadTypeface (const juce::File& folder, const juce::String& fileName, juce::String& error)
{
    const auto file = folder.getChildFile (fileName);
    juce::MemoryBlock data;

    // An empty file counts as missing.
    if (! file.loadFileAsData (data) || data.isEmpty())
    {
        error << "missing font " << file.getFullPathName() << " (Debian package fonts-dejavu-core)\n";
        return nullptr;
    }

    auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    juce::Path outline;

    // A face that cannot outline a capital would letter the panel in nothing.
    if (typeface != nullptr)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (typeface).withHeight (20.0f), "K", 0.0f, 0.0f);
        glyphs.createPath (outline);
    }

    // A null typeface also leaves the outline empty, so both failures are reported here.
    if (outline.isEmpty())
    {
        error << "unusable font " << file.getFullPathName() << "\n";
        return nullptr;
    }

    return typeface;
}
} // namespace

juce::File Typefaces::defaultFolder() { return juce::File ("/usr/share/fonts/truetype/dejavu"); }

juce::String Typefaces::load (Typefaces& into, const juce::File& folder)
{
    juce::String error;
    into.regular = loadTypeface (folder, "DejaVuSans.ttf", error);
    into.bold = loadTypeface (folder, "DejaVuSans-Bold.ttf", error);
    return error;
}

std::vector<NamedImage> drawAllImages (const Typefaces& typefaces)
{
    return { { "knob_filmstrip.png", drawKnobFilmStrip() },
             { "power_off.png", drawPowerSwitch (false) },
             { "power_on.png", drawPowerSwitch (true) },
             { "panel_background.png", drawPanelBackground (typefaces) } };
}

juce::String writeAllImages (const juce::File& folder)
{
    Typefaces typefaces;

    // Fonts load before the folder is created, so a missing font leaves nothing on disk.
    if (const auto error = Typefaces::load (typefaces); error.isNotEmpty())
        return error;

    if (! folder.createDirectory())
        return "cannot create " + folder.getFullPathName();

    for (const auto& [fileName, image] : drawAllImages (typefaces))
    {
        const auto file = folder.getChildFile (fileName);
        juce::MemoryOutputStream png;

        // Stops at the first image that cannot be encoded or written, and any files written before
        // it stay in place.
        if (! juce::PNGImageFormat().writeImageToStream (image, png)
            || ! file.replaceWithData (png.getData(), png.getDataSize()))
            return "cannot write " + file.getFullPathName();
    }

    // The empty string means success to callers such as the committed-artwork test.
    return {};
}
} // namespace Artwork
