/*
 * Draws the menu bar's pop-up menus on top of LookAndFeel_V4: a gradient panel with two outlines,
 * items with a translucent highlight band, bold text for ticked items, upper-case section headers,
 * and a check box for the "Make Default" switch. All font and row sizes come from the three public
 * fields, so the menus follow whatever values the bar last set; separator rows stay 6 pixels high.
 */
#include "MenuBarLookAndFeel.h"

#include <algorithm>

namespace
{
const juce::Colour backgroundTopColour { 0xff101112 };
const juce::Colour backgroundBottomColour { 0xff0f1011 };
const juce::Colour backgroundOutlineColour { 0xff384452 };
const juce::Colour backgroundInnerLineColour { 0xb44e4f51 };
const juce::Colour separatorColour { 0xff2a333d };
const juce::Colour highlightColour { 0x28ffffff };
const juce::Colour itemTextColour { 0xf0e6eef2 };
const juce::Colour highlightedItemTextColour { 0xffffffff };
const juce::Colour checkBoxColour { 0x14ffffff };
const juce::Colour tickedCheckBoxColour { 0x34ffffff };
const juce::Colour checkBoxOutlineColour { 0x84b4c2d4 };
const juce::Colour tickedCheckBoxOutlineColour { 0xdcb4c2d4 };
const juce::Colour tickColour { 0xf0f5faff };
const juce::Colour sectionHeaderColour { 0xffffffff };
} // namespace

MenuBarLookAndFeel::~MenuBarLookAndFeel() = default;

void MenuBarLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setGradientFill (juce::ColourGradient (
        backgroundTopColour, 0.0f, 0.0f, backgroundBottomColour, 0.0f, (float) height, false));

    // Inset one pixel on every side; the clamp keeps a menu under 2 pixels wide or high from
    // giving a negative size.
    const juce::Rectangle<int> r (1, 1, std::max (0, width - 2), std::max (0, height - 2));
    g.fillRect (r);

    g.setColour (backgroundOutlineColour);
    g.drawRect (r, 1);
    g.setColour (backgroundInnerLineColour);
    // The inner line sits two pixels inside the outline, leaving a one-pixel gap between them.
    g.drawRect (r.reduced (2), 1);
}

void MenuBarLookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                            const juce::Rectangle<int>& area,
                                            bool isSeparator,
                                            bool /*isActive*/,
                                            bool isHighlighted,
                                            bool isTicked,
                                            bool hasSubMenu,
                                            const juce::String& text,
                                            const juce::String& /*shortcutKeyText*/,
                                            const juce::Drawable* /*icon*/,
                                            const juce::Colour* /*textColour*/)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (isSeparator)
    {
        // The line is inset 8 pixels at each end, so a row 16 pixels wide or less would give it no
        // length and nothing is drawn.
        if (w > 16)
        {
            g.setColour (separatorColour);
            g.fillRect (x + 8, y + h / 2, w - 16, 1);
        }

        return;
    }

    // The normal text colour is set first; a highlighted row paints its band and then switches to
    // the brighter text colour, which the later drawText and chevron use.
    g.setColour (itemTextColour);

    if (isHighlighted)
    {
        g.setColour (highlightColour);
        g.fillRect (x + 4, y + 1, std::max (0, w - 8), std::max (0, h - 2));
        g.setColour (highlightedItemTextColour);
    }

    // No tick mark is drawn for ordinary items, so bold text is the only sign that an item is
    // ticked.
    g.setFont (juce::Font (popupFontHeight, isTicked ? juce::Font::bold : juce::Font::plain));

    const auto textBoxHeight = std::max (0, h - 2);
    const auto centreY = y + 1 + textBoxHeight / 2;
    // Text starts 16 pixels in and stops 16 pixels before the right edge, e.g. w = 200 gives a box
    // 168 wide; rows narrower than 33 pixels get a zero-width box.
    juce::Rectangle<float> textBox (
        (float) (x + 16), (float) (y + 1), (float) (w - 8 >= 25 ? w - 32 : 0), (float) textBoxHeight);

    // The settings menu's switch gets a check box in front of its text instead of the usual tick.
    if (text.equalsIgnoreCase ("Make Default"))
    {
        // Capped at 18 pixels; e.g. a 30-pixel row has a 28-pixel text box and a side of 0.52 × 28
        // = 14.56.
        const auto side = std::min (18.0f, 0.52f * (float) textBoxHeight);
        const juce::Rectangle<float> box ((float) (x + 16), (float) centreY - side / 2.0f, side, side);

        g.setColour (isTicked ? tickedCheckBoxColour : checkBoxColour);
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (isTicked ? tickedCheckBoxOutlineColour : checkBoxOutlineColour);
        g.drawRoundedRectangle (box, 4.0f, 1.1f);

        if (isTicked)
        {
            juce::Path tick;
            // The three points are fractions of the side, so the tick scales with the box.
            tick.startNewSubPath (box.getX() + 0.22f * side, box.getY() + 0.5f * side);
            tick.lineTo (box.getX() + 0.43f * side, box.getY() + 0.78f * side);
            tick.lineTo (box.getX() + 0.82f * side, box.getY() + 0.24f * side);

            g.setColour (tickColour);
            g.strokePath (
                tick,
                juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // The text moves right by 0.9 × row height, capped at the box width; for h = 30 that is 27
        // pixels, clearing the 14.56-pixel box.
        const auto shift = std::min (textBox.getWidth(), (float) juce::roundToInt (0.9f * (float) h));
        textBox = textBox.withTrimmedLeft (shift);
    }

    g.drawText (text, textBox, juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        // Lands 18 pixels inside the right edge (x + w − 18 for w ≥ 8), inside the highlight band;
        // the stroke uses the current text colour, so it brightens with the row.
        const auto arrowX = (float) (x + 4 + std::max (0, w - 8) - 14);
        const auto cy = (float) centreY;

        juce::Path chevron;
        chevron.startNewSubPath (arrowX - 3.0f, cy - 4.0f);
        chevron.lineTo (arrowX + 1.5f, cy);
        chevron.lineTo (arrowX - 3.0f, cy + 4.0f);

        g.strokePath (chevron,
                      juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g,
                                                     const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setColour (sectionHeaderColour);
    g.setFont (juce::Font (sectionHeaderFontHeight, juce::Font::bold));
    // Upper-cased and inset 10 pixels at each side of the header row.
    g.drawText (sectionName.toUpperCase(),
                juce::Rectangle<int> (area.getX() + 10,
                                      area.getY(),
                                      std::max (0, area.getWidth() - 20),
                                      std::max (0, area.getHeight())),
                juce::Justification::centredLeft,
                true);
}

juce::Font MenuBarLookAndFeel::getPopupMenuFont() { return juce::Font (popupFontHeight); }

void MenuBarLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text,
                                                    bool isSeparator,
                                                    int standardMenuItemHeight,
                                                    int& idealWidth,
                                                    int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (
        text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    // The base class sets the width from the text; the height ignores standardMenuItemHeight and
    // uses 6 for separators or itemHeight for everything else.
    idealHeight = isSeparator ? 6 : itemHeight;
}
