/*
 * Paints the mode buttons for the panel. It reads the owner's power state, its accent colour and
 * its design-box scale at paint time, so the selected look and the sizes follow the panel. Both
 * the outline marking the selected button and the text colour require the plug-in to be powered as
 * well as the button's toggle state.
 */
#include "KestrelGUI.h"

KestrelGUI::ModeButtonLookAndFeel::ModeButtonLookAndFeel (KestrelGUI& panel)
    : owner (panel)
{
}

KestrelGUI::ModeButtonLookAndFeel::~ModeButtonLookAndFeel() = default;

// The selected voicing is marked only while the plug-in is powered, read from the parameter at paint
// time; the panel repaints the buttons whenever the power state changes.

void KestrelGUI::ModeButtonLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                                              juce::Button& button,
                                                              const juce::Colour&,
                                                              bool shouldDrawButtonAsHighlighted,
                                                              bool shouldDrawButtonAsDown)
{
    const auto scale = owner.designBox().scale;
    // This inset is 1.5 design pixels, so the outline's stroke stays inside the button.
    const auto area = button.getLocalBounds().toFloat().reduced (1.5f * scale);
    const auto corner = 7.0f * scale;

    // An unpowered selected button falls through to the press and hover fills, like any other.
    if (owner.isPowerOn() && button.getToggleState())
    {
        g.setColour (owner.accentColour.withAlpha ((juce::uint8) 0xb8));
        // The line width never drops below 0.6 px; at scale 0.4, 1.25 x 0.4 = 0.5 gives way to
        // 0.6.
        g.drawRoundedRectangle (area, corner, juce::jmax (1.25f * scale, 0.6f));
    }
    else if (shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colour (0x38000000));
        g.fillRoundedRectangle (area, corner);
    }
    else if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (juce::Colour (0x14ffffff));
        g.fillRoundedRectangle (area, corner);
    }
}

void KestrelGUI::ModeButtonLookAndFeel::drawButtonText (juce::Graphics& g,
                                                        juce::TextButton& button,
                                                        bool,
                                                        bool)
{
    const auto selected = owner.isPowerOn() && button.getToggleState();

    g.setColour (selected ? owner.accentColour.withAlpha ((juce::uint8) 0xeb) : juce::Colour (0xc7ffffff));
    g.setFont (juce::Font (21.0f * owner.designBox().scale, juce::Font::bold));
    // The text box is inset by one pixel on each side, with its width and height clamped at zero
    // for buttons smaller than 2 px.
    g.drawFittedText (
        button.getButtonText(),
        juce::Rectangle<int> (
            1, 1, juce::jmax (0, button.getWidth() - 2), juce::jmax (0, button.getHeight() - 2)),
        juce::Justification::centred,
        1,
        0.0f);
}
