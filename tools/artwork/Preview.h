#pragma once

#include "Artwork.h"

// Pictures for judging the artwork by eye: the assembled panel as the editor shows it (with the
// captions, ticks, read-outs and buttons that the panel's code draws over the images, imitated here),
// single knob frames at full and reduced size, and both lamp states side by side.
namespace Artwork
{
juce::String writePreviews (const std::vector<NamedImage>& images,
                            const Typefaces& typefaces,
                            const juce::File& folder);
} // namespace Artwork
