// Draws the panel's four images into a folder (the repository's resources/ when run by
// scripts/artwork.sh), and with --previews also pictures of the assembled panel to look at.
#include "Artwork.h"
#include "Preview.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    // Skipping argv[0] leaves only the user's arguments, so args[0] is the output folder.
    const juce::StringArray args (argv + 1, argc - 1);

    // Two forms are accepted: one argument, or three with "--previews" second. Two arguments such
    // as "out --previews" are rejected. A usage error exits with 2 and a drawing failure with 1.
    if (args.size() != 1 && ! (args.size() == 3 && args[1] == "--previews"))
    {
        std::cerr << "usage: KestrelArtwork <output folder> [--previews <folder>]\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // A relative output path is taken from the working directory, not from the executable's
    // folder.
    const auto output = cwd.getChildFile (args[0]);

    if (const auto error = Artwork::writeAllImages (output); error.isNotEmpty())
    {
        std::cerr << "KestrelArtwork: " << error << "\n";
        return 1;
    }

    if (args.size() == 3)
    {
        // Typefaces are loaded only on the preview path; writeAllImages is called without them.
        Artwork::Typefaces typefaces;
        Artwork::Typefaces::load (typefaces);
        std::vector<Artwork::NamedImage> images;

        // The previews are built from the four files just saved, read back from disk, so they show
        // the pixels that were written rather than a fresh drawing.
        for (const auto& name :
             { "knob_filmstrip.png", "power_off.png", "power_on.png", "panel_background.png" })
            images.push_back ({ name, juce::ImageFileFormat::loadFrom (output.getChildFile (name)) });

        if (const auto error = Artwork::writePreviews (images, typefaces, cwd.getChildFile (args[2]));
            error.isNotEmpty())
        {
            std::cerr << "KestrelArtwork: " << error << "\n";
            return 1;
        }
    }

    return 0;
}
