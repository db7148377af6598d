/*
 * Gives the dialogs a dark look by overriding a few of the framework's drawing hooks. The
 * constructor sets the colour ids that the alert window, its text editors and its buttons read.
 * drawAlertBox paints the gradient box and the message, and on every call it also moves the first
 * one or two of the window's text buttons to fixed proportions of the box. drawButtonBackground
 * draws those buttons as pills, and the font hooks size the title, message and button text. Since
 * positions come from the window size at each paint, a resized window has its buttons moved at the
 * next paint.
 */
#include "DialogLookAndFeel.h"

#include "Pill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const juce::Colour boxTopColour { 0xff131415 };
const juce::Colour boxBottomColour { 0xff0e0f10 };
const juce::Colour boxOutlineColour { 0xffd2e1eb };

// Positions in the box are rounded to the nearest pixel, halves away from zero.
juce::Rectangle<int> roundedBounds (float x, float y, float width, float height)
{
    // std::lround rounds halves away from zero, so (10.5, 2.4, 99.5, 20.5) becomes (11, 2, 100,
    // 21). Width and height are rounded on their own, so the right edge can be a pixel off from
    // rounding x + width.
    return {
        (int) std::lround (x), (int) std::lround (y), (int) std::lround (width), (int) std::lround (height)
    };
}

// The alert window's own buttons in the order they were added: its layout brings them to the front in
// that order.
std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& alert)
{
    std::vector<juce::TextButton*> buttons;

    // Only direct children are checked: a button nested inside another child is not found, and any
    // child that is not a TextButton, such as a text editor, is skipped.
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);

    return buttons;
}
} // namespace

// The colours are set on the look and feel, so they reach every component using it that has no
// colour of its own for the same id.
DialogLookAndFeel::DialogLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff12161b));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xdcd2e1eb));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff161c22));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffeff5ff));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff384452));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff4eff24));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1c232b));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff26303a));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffeff5ff));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffeff5ff));
}

void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                              juce::Button& button,
                                              const juce::Colour& /*backgroundColour*/,
                                              bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    // The same pill as the menu bar's: the fill does not depend on the button's colours.
    Pill::draw (g,
                button.getLocalBounds().toFloat().reduced (0.5f),
                shouldDrawButtonAsHighlighted,
                shouldDrawButtonAsDown,
                255);
}

juce::Font DialogLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // 90% of the button height, capped at 16: a 14-pixel button gets 12.6, and a 30-pixel button
    // gets 16.
    return juce::Font (std::min (0.9f * (float) buttonHeight, 16.0f), juce::Font::bold);
}

void DialogLookAndFeel::drawAlertBox (juce::Graphics& g,
                                      juce::AlertWindow& alert,
                                      const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& textLayout)
{
    const auto width = (float) alert.getWidth();
    const auto height = (float) alert.getHeight();
    const auto buttons = buttonsOf (alert);

    // The buttons are placed at every paint: the alert window's own layout puts them elsewhere.
    if (buttons.size() >= 2)
    {
        // With two or more buttons, only the first two are placed, side by side around the centre
        // with a gap between them. Any further buttons keep the window's own layout. For a 400×200
        // box the buttons are 120 wide with a 12-pixel gap, at y 144 and 36 high; the first spans
        // 74 to 194 and the second 206 to 326.
        const auto buttonWidth = 0.30f * width;
        const auto gap = 0.03f * width;
        const auto y = 0.72f * height;
        const auto buttonHeight = 0.18f * height;

        buttons[0]->setBounds (
            roundedBounds (0.5f * width - buttonWidth - 0.5f * gap, y, buttonWidth, buttonHeight));
        buttons[1]->setBounds (roundedBounds (0.5f * width + 0.5f * gap, y, buttonWidth, buttonHeight));
    }
    else if (buttons.size() == 1)
    {
        // A lone button is a little wider, at 34% of the box, centred at the same height as the
        // pair.
        const auto buttonWidth = 0.34f * width;
        buttons[0]->setBounds (
            roundedBounds ((width - buttonWidth) * 0.5f, 0.72f * height, buttonWidth, 0.18f * height));
    }

    const juce::Rectangle<float> box (0.0f, 0.0f, width, height);

    // The gradient runs vertically, from the top colour at y 0 to the bottom colour at the box's
    // full height.
    g.setGradientFill (juce::ColourGradient (boxTopColour, 0.0f, 0.0f, boxBottomColour, 0.0f, height, false));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (boxOutlineColour);
    // The 1-pixel outline is stroked along the box's own edge, so half of its width lies outside
    // the component and is clipped.
    g.drawRoundedRectangle (box, 5.0f, 1.0f);

    // No icon, whatever the dialog was made with.
    textLayout.draw (g,
                     { (float) textArea.getX() + ((float) textArea.getWidth() - textLayout.getWidth()) * 0.5f,
                       (float) textArea.getY() + 0.1f * (float) textArea.getHeight(),
                       textLayout.getWidth(),
                       textLayout.getHeight() });
}

// These are fixed heights: unlike the button font, the title and message text do not follow the
// window's size.
juce::Font DialogLookAndFeel::getAlertWindowTitleFont() { return juce::Font (20.0f, juce::Font::bold); }

juce::Font DialogLookAndFeel::getAlertWindowMessageFont() { return juce::Font (16.0f); }
