#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The strip across the top of the editor: undo, redo, the preset menu, save and the settings menu.
class MenuBar
{
public:
    // The window size the editor applies; the settings menu offers 50 % to 150 %.
    enum class GuiScalePreset : int
    {
        percent50,
        percent75,
        percent100,
        percent125,
        percent150,
        fullscreen
    };

    // The resampling quality with which the control panel draws its images.
    enum class ResolutionMode : int
    {
        automatic,
        low,
        medium,
        high
    };
};
