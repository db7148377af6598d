#pragma once

#include <juce_core/juce_core.h>

// The product's fixed facts: the names and version that place the user's files on disk, and the
// constants that size the editor window. Everyone who needs them keeps a copy.
struct AppInfo
{
    juce::String productName { "Kestrel" };
    juce::String version { "1.0.0" };
    juce::String makerFolderName { "WrenfieldAudio" };

    float defaultHeightFraction = 0.35f;
    float menuBarHeightFraction = 0.18f;
    // 2043 / (473 / 0.82): with the menu bar taking 0.18 of the height, the panel below keeps the
    // proportions of its design box.
    float aspectRatio = 3.5417757f;
    float minimumWidth = 800.0f;
    float maximumWidth = 1700.0f;
};
