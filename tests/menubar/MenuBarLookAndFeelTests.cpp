/*
 * Checks MenuBarLookAndFeel's popup-menu drawing and metrics: the background and its double
 * outline, item highlight and text colours, bold ticked items, the check box that items reading
 * "Make Default" get in any letter case, sub-menu chevrons, separators, section headers and ideal
 * item sizes. Most tests paint a single item through renderItem into an image exactly the item's
 * size. They then probe single pixels, the brightest pixel in a region, or the bounds of all ink.
 * The last test stacks a whole settings menu: it sums ideal heights first, then draws each row at
 * a running y.
 */
#include "CaseNames.h"
#include "menubar/MenuBarLookAndFeel.h"
#include "menubar/RenderTestSupport.h"

namespace
{
// The hover highlight, checked at an item's edge and composited under the text colour in the
// highlighted cases.
const juce::Colour highlight { 0x28ffffff };

// Defaults describe an active, unticked, unhighlighted 200x40 item with no sub-menu.
// Brace-initialised cases below fill text, highlighted and ticked in that order.
struct Item
{
    juce::String text = "Full Stack";
    bool highlighted = false;
    bool ticked = false;
    bool active = true;
    bool hasSubMenu = false;
    int width = 200;
    int height = 40;
};

// Large text, so that glyph stems cover whole pixels in the item's own colour.
juce::Image renderItem (const Item& item, bool isSeparator = false)
{
    // A fresh look for each render, so a setting changed in one test never reaches another.
    MenuBarLookAndFeel lookAndFeel;
    lookAndFeel.popupFontHeight = 28.0f;

    return renderInto (item.width,
                       item.height,
                       [&] (juce::Graphics& g)
                       {
                           // Every item gets the shortcut "Ctrl+S" and null for the last two
                           // arguments, whatever the case.
                           lookAndFeel.drawPopupMenuItem (g,
                                                          { 0, 0, item.width, item.height },
                                                          isSeparator,
                                                          item.active,
                                                          item.highlighted,
                                                          item.ticked,
                                                          item.hasSubMenu,
                                                          item.text,
                                                          "Ctrl+S",
                                                          nullptr,
                                                          nullptr);
                       });
}

// With a 100x80 menu, the corner pixel and column 99 stay empty, while row 1 and column 98 carry
// the outline: the outer line sits one pixel in from the edge.
TEST (MenuBackground, GradientInsideADoubleOutlineOnePixelIn)
{
    MenuBarLookAndFeel lookAndFeel;
    const auto image =
        renderInto (100, 80, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 100, 80); });

    EXPECT_EQ (alphaAt (image, 0, 0), 0);
    EXPECT_EQ (alphaAt (image, 99, 40), 0);
    EXPECT_TRUE (pixelIs (image, 50, 1, juce::Colour (0xff384452)));
    EXPECT_TRUE (pixelIs (image, 98, 40, juce::Colour (0xff384452)));
    EXPECT_TRUE (pixelIs (image, 50, 2, juce::Colour (0xff101112)));
    // Row 3 expects the translucent top colour composited over row 2's colour, so that colour
    // shows through the start of the gradient.
    EXPECT_TRUE (pixelIs (image, 50, 3, over (juce::Colour (0xb44e4f51), juce::Colour (0xff101112)), 2));
    // Near the bottom the colour differs from row 2's, so the fill changes down the menu.
    EXPECT_TRUE (pixelIs (image, 50, 75, juce::Colour (0xff0f1011)));
}

// One item, the colour expected just inside the highlight's top-left, and the colour of its text.
struct ItemCase
{
    const char* name;
    Item item;
    juce::Colour fillAtEdge;
    juce::Colour text;
};

class MenuItemLook : public ::testing::TestWithParam<ItemCase>
{
};

// The brightest pixel is searched only from x = 52 on, which keeps the Make Default check box (x
// 16..34) out of the text colour reading.
TEST_P (MenuItemLook, HighlightAndTextColours)
{
    const auto& c = GetParam();
    const auto image = renderItem (c.item);

    // Just inside the highlight's left edge, four pixels in and one down.
    EXPECT_TRUE (pixelIs (image, 5, 2, c.fillAtEdge));
    EXPECT_TRUE (colourIs (brightestPixel (image, { 52, 0, 140, 40 }), c.text, 2));
}

// A ticked ordinary item keeps the plain text colour; only Make Default items change theirs with
// ticked. Highlighted cases expect the text colour over the highlight, because the pixel read is
// the composited result.
INSTANTIATE_TEST_SUITE_P (
    Items,
    MenuItemLook,
    ::testing::Values (ItemCase { "plain", {}, juce::Colours::transparentBlack, juce::Colour (0xf0e6eef2) },
                       ItemCase { "highlighted", { "Full Stack", true }, highlight, juce::Colours::white },
                       ItemCase { "ticked",
                                  { "Full Stack", false, true },
                                  juce::Colours::transparentBlack,
                                  juce::Colour (0xf0e6eef2) },
                       // The switch's text follows its check box, highlighted or not.
                       ItemCase { "makeDefaultOff",
                                  { "Make Default" },
                                  juce::Colours::transparentBlack,
                                  juce::Colour (0x84b4c2d4) },
                       ItemCase { "makeDefaultOffHighlighted",
                                  { "Make Default", true },
                                  highlight,
                                  over (juce::Colour (0x84b4c2d4), highlight) },
                       ItemCase { "makeDefaultOn",
                                  { "Make Default", false, true },
                                  juce::Colours::transparentBlack,
                                  juce::Colour (0xf0f5faff) },
                       ItemCase { "makeDefaultOnHighlighted",
                                  { "Make Default", true, true },
                                  highlight,
                                  over (juce::Colour (0xf0f5faff), highlight) }),
    caseName);

// At font height 28, bold glyphs must widen the ink by more than 4 pixels.
TEST (MenuItemLook, TickedItemIsBold)
{
    Item plain, ticked;
    ticked.ticked = true;

    EXPECT_GT (inkBounds (renderItem (ticked)).getWidth(), inkBounds (renderItem (plain)).getWidth() + 4);
}

// Both items are highlighted, and the images must match pixel for pixel, so the active flag
// changes nothing in this look.
TEST (MenuItemLook, InactiveItemLooksLikeAnActiveOne)
{
    Item active, inactive;
    inactive.active = false;
    active.highlighted = inactive.highlighted = true;

    EXPECT_TRUE (sameImages (renderItem (active), renderItem (inactive)));
}

// Item text, its ticked state and the colour expected inside the box.
struct CheckBoxCase
{
    const char* name;
    const char* text;
    bool ticked;
    juce::Colour boxFill;
};

class MakeDefaultCheckBox : public ::testing::TestWithParam<CheckBoxCase>
{
};

TEST_P (MakeDefaultCheckBox, BoxInFrontOfTheTextInAnyLetterCase)
{
    const auto& c = GetParam();
    Item item;
    item.text = c.text;
    item.ticked = c.ticked;
    const auto image = renderItem (item);

    // The 18-pixel box at (16, 11), off the tick mark.
    EXPECT_TRUE (pixelIs (image, 24, 17, c.boxFill));
    // Nothing left of the box but its outline's edge.
    EXPECT_TRUE (inkBounds (image.getClippedImage ({ 0, 0, 15, 40 })).isEmpty());

    // The text moves right by 0.9 of the item height: nothing between the box and x = 52.
    EXPECT_TRUE (inkBounds (image.getClippedImage ({ 36, 0, 16, 40 })).isEmpty());
    EXPECT_FALSE (inkBounds (image.getClippedImage ({ 52, 0, 148, 40 })).isEmpty());
}

// Upper, lower and mixed case all get the box; the box fill depends only on ticked.
INSTANTIATE_TEST_SUITE_P (
    Texts,
    MakeDefaultCheckBox,
    ::testing::Values (CheckBoxCase { "off", "Make Default", false, juce::Colour (0x14ffffff) },
                       CheckBoxCase { "on", "Make Default", true, juce::Colour (0x34ffffff) },
                       CheckBoxCase { "lowerCase", "make default", false, juce::Colour (0x14ffffff) },
                       CheckBoxCase { "mixedCase", "MAKE default", true, juce::Colour (0x34ffffff) }),
    caseName);

// Pixel (27, 19) is on the tick when the switch is on; when off, it shows the box's plain fill.
TEST (MenuItemLook, TickMarkOnlyWhenTheSwitchIsOn)
{
    Item off, on;
    off.text = on.text = "Make Default";
    on.ticked = true;

    // On the tick's long stroke, halfway along.
    EXPECT_GT (alphaAt (renderItem (on), 27, 19), 200);
    EXPECT_TRUE (pixelIs (renderItem (off), 27, 19, juce::Colour (0x14ffffff)));
}

// At 32 pixels wide nothing at all is drawn, while 80 pixels shows text.
TEST (MenuItemLook, ItemNarrowerThan33PixelsDrawsNoText)
{
    Item narrow, wide;
    narrow.width = 32;
    wide.width = 80;

    EXPECT_TRUE (inkBounds (renderItem (narrow)).isEmpty());
    EXPECT_FALSE (inkBounds (renderItem (wide)).isEmpty());
}

// "Lead" is short, so the plain item must have no ink inside the probe box; any ink there in the
// parent item comes from the chevron alone.
TEST (MenuItemLook, SubMenuGetsAChevronNearTheRightEdge)
{
    Item plain, parent;
    parent.text = plain.text = "Lead";
    parent.hasSubMenu = true;

    // Around (182, 20): 14 pixels in from the highlight's right edge, at the text's middle.
    const juce::Rectangle<int> around (176, 14, 10, 13);
    const auto chevron = inkBounds (renderItem (parent).getClippedImage (around));

    EXPECT_NEAR (chevron.getCentreX() + around.getX(), 181, 1);
    EXPECT_NEAR (chevron.getCentreY() + around.getY(), 20, 1);
    EXPECT_TRUE (inkBounds (renderItem (plain).getClippedImage (around)).isEmpty());
}

// With width 100 the line runs from 8 to 92, that is 100 - 2 x 8 = 84 pixels, on row 3 of the six.
TEST (MenuSeparator, OnePixelLineEightPixelsInFromEitherEnd)
{
    Item item;
    item.width = 100;
    item.height = 6;
    item.text = {};
    const auto image = renderItem (item, true);

    EXPECT_EQ (inkBounds (image), juce::Rectangle<int> (8, 3, 84, 1));
    EXPECT_TRUE (pixelIs (image, 8, 3, juce::Colour (0xff2a333d)));
    EXPECT_TRUE (pixelIs (image, 91, 3, juce::Colour (0xff2a333d)));

    // At width 16, 16 - 2 x 8 leaves no length, so no line is drawn.
    item.width = 16;
    EXPECT_TRUE (inkBounds (renderItem (item, true)).isEmpty());
}

// Both the look's itemHeight and the standard height argument are set to the same value.
// Separators must report 6 even when items are only 3 pixels high.
TEST (MenuItemSize, SeparatorsAreSixPixelsAndItemsTheSetHeight)
{
    MenuBarLookAndFeel lookAndFeel;

    for (const auto itemHeight : { 30, 14, 3 })
    {
        lookAndFeel.itemHeight = itemHeight;
        int width = 0, height = 0;

        lookAndFeel.getIdealPopupMenuItemSize ({}, true, itemHeight, width, height);
        EXPECT_EQ (height, 6);

        lookAndFeel.getIdealPopupMenuItemSize ("50%", false, itemHeight, width, height);
        EXPECT_EQ (height, itemHeight);
        EXPECT_GT (width, 0);
    }
}

// Lower- or mixed-case names must render identically to upper case, so the header upper-cases its
// text before drawing.
TEST (MenuSectionHeader, UpperCaseBoldWhiteTenPixelsIn)
{
    MenuBarLookAndFeel lookAndFeel;
    lookAndFeel.sectionHeaderFontHeight = 26.0f;

    const auto header = [&] (const juce::String& name)
    {
        return renderInto (240,
                           40,
                           [&] (juce::Graphics& g) {
                               lookAndFeel.drawPopupMenuSectionHeader (g, { 0, 0, 240, 40 }, name);
                           });
    };

    const auto image = header ("Display Size");

    EXPECT_TRUE (sameImages (image, header ("DISPLAY SIZE")));
    EXPECT_NEAR (inkBounds (image).getX(), 11, 1);
    EXPECT_TRUE (colourIs (brightestPixel (image, image.getBounds()), juce::Colours::white, 2));
}
} // namespace

namespace
{
// The settings menu's rows as the framework stacks them, with the metrics of a bar 86 pixels high.
TEST (MenuLook, SettingsMenuRowsStackAtTheItemHeight)
{
    // Font heights of 0.28 x 86 = 24.08 and 0.32 x 86 = 27.52, with 28-pixel rows.
    MenuBarLookAndFeel lookAndFeel;
    lookAndFeel.popupFontHeight = 0.28f * 86.0f;
    lookAndFeel.sectionHeaderFontHeight = 0.32f * 86.0f;
    lookAndFeel.itemHeight = 28;

    struct Row
    {
        const char* text;
        bool separator, header, ticked, highlighted;
    };

    // A header, five sizes (100% ticked, 125% highlighted), a separator, and Make Default ticked.
    const Row rows[] = { { "Display Size", false, true, false, false },
                         { "50%", false, false, false, false },
                         { "75%", false, false, false, false },
                         { "100%", false, false, true, false },
                         { "125%", false, false, false, true },
                         { "150%", false, false, false, false },
                         { "", true, false, false, false },
                         { "Make Default", false, false, true, false } };

    const int width = 241;
    // Starts at 8 so the rows get 4 pixels of margin above and below; drawing starts at y = 4.
    int height = 8;

    for (const auto& row : rows)
    {
        int idealWidth = 0, idealHeight = 0;
        lookAndFeel.getIdealPopupMenuItemSize (row.text, row.separator, 28, idealWidth, idealHeight);
        height += idealHeight;
    }

    // The header counts as an item here: 7 rows x 28 + one 6-pixel separator + 8 = 210.
    EXPECT_EQ (height, 8 + 7 * 28 + 6);

    const auto image =
        renderInto (width,
                    height,
                    [&] (juce::Graphics& g)
                    {
                        lookAndFeel.drawPopupMenuBackground (g, width, height);
                        int y = 4;

                        for (const auto& row : rows)
                        {
                            // The drawn heights repeat the ideal heights summed above, so the rows
                            // fill the image exactly.
                            const juce::Rectangle<int> area (0, y, width, row.separator ? 6 : 28);

                            if (row.header)
                                lookAndFeel.drawPopupMenuSectionHeader (g, area, row.text);
                            else
                                lookAndFeel.drawPopupMenuItem (g,
                                                               area,
                                                               row.separator,
                                                               true,
                                                               row.highlighted,
                                                               row.ticked,
                                                               false,
                                                               row.text,
                                                               {},
                                                               nullptr,
                                                               nullptr);

                            // Each row starts where the previous one ended, the way the framework
                            // stacks them.
                            y += area.getHeight();
                        }
                    });

    saveArtefact (image, "settings-menu-86");

    // The separator's line, eight pixels in, in the middle of its six-pixel row.
    EXPECT_TRUE (pixelIs (image, 8, 4 + 6 * 28 + 3, juce::Colour (0xff2a333d)));
    // The separator row starts at 4 + 6 x 28 = 172, so its line is at 175, and the pixel one row
    // above it must show the dark row-2 colour instead.
    EXPECT_TRUE (pixelIs (image, 8, 4 + 6 * 28 + 2, juce::Colour (0xff101112), 2));
}
} // namespace
