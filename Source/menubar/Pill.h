#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark rounded pill behind the menu bar's text buttons and the dialogs' buttons: brightened by 0.12
// while the mouse is over it and by 0.18 while it is pressed; its outline stays as it is.
namespace Pill
{
inline void
    draw (juce::Graphics& g, juce::Rectangle<float> bounds, bool highlighted, bool down, juce::uint8 alpha)
{
    auto fill = juce::Colour (0xff181e24);

    if (down)
        fill = fill.brighter (0.18f);
    else if (highlighted)
        fill = fill.brighter (0.12f);

    g.setColour (fill.withAlpha (alpha));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (0xff384452).withAlpha (alpha));
    g.drawRoundedRectangle (bounds, 5.0f, 1.0f);
}
} // namespace Pill
