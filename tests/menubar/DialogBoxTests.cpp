/*
 * Checks how DialogLookAndFeel lays out and paints alert windows built like the preset dialogs:
 * where one, two or three buttons land, the box's outline and fill, that a warning icon leaves no
 * mark, and where the title sits in its text area. The Dialog helper owns both the look and the
 * window, attaches the look in its constructor and detaches it in its destructor. Each test sizes
 * and renders a dialog, then reads button bounds or probes pixels of the rendered image.
 */
#include "CaseNames.h"
#include "menubar/DialogLookAndFeel.h"
#include "menubar/RenderTestSupport.h"

// Alert windows lay themselves out on the screen: these run under a display.
namespace
{
// A dialog as the preset dialogs make them, with the look set before its buttons are added.
struct Dialog
{
    // Button i is named "Button i+1", which is the name buttonNamed searches for; only the first
    // button gets return value 1, and the rest get 0.
    Dialog (int numButtons, juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon)
        : window ("Save Preset", "Enter a name:", icon)
    {
        window.setLookAndFeel (&lookAndFeel);

        for (int i = 0; i < numButtons; ++i)
            window.addButton (juce::String ("Button ") + juce::String (i + 1), i == 0 ? 1 : 0);
    }

    // Clears the window's pointer to the look before the members go; window, declared after
    // lookAndFeel, is destroyed first.
    ~Dialog() { window.setLookAndFeel (nullptr); }

    // The index is zero-based, so 0 finds "Button 1". Only the window's direct children are
    // searched, and nullptr comes back when no name matches.
    juce::Component* buttonNamed (int index) const
    {
        for (auto* child : window.getChildren())
            if (child->getName() == juce::String ("Button ") + juce::String (index + 1))
                return child;

        return nullptr;
    }

    // Resizing comes first, so both the bounds read afterwards and the returned image reflect the
    // requested size.
    juce::Image paintAt (int width, int height)
    {
        window.setSize (width, height);
        return renderComponent (window);
    }

    // Declared before window, so it is constructed first and already exists when the constructor
    // attaches it.
    DialogLookAndFeel lookAndFeel;
    juce::AlertWindow window;
};

// One window size, with the expected bounds of each button of a pair and of a lone button.
struct BoundsCase
{
    const char* name;
    int width, height;
    juce::Rectangle<int> first, second, single;
};

class DialogButtonBounds : public ::testing::TestWithParam<BoundsCase>
{
};

// For 400x200 the pair spans 74..194 and 206..326: a 12-pixel gap, and its middle at (74 + 326) /
// 2 = 200, the window's centre. The lone button spans 132..268, also centred on 200 but wider than
// either button of the pair.
TEST_P (DialogButtonBounds, PairCentredWithOneGapSingleCentred)
{
    const auto& c = GetParam();

    Dialog pair (2);
    pair.paintAt (c.width, c.height);
    EXPECT_EQ (pair.buttonNamed (0)->getBounds(), c.first);
    EXPECT_EQ (pair.buttonNamed (1)->getBounds(), c.second);

    Dialog single (1);
    single.paintAt (c.width, c.height);
    EXPECT_EQ (single.buttonNamed (0)->getBounds(), c.single);
}

// caseName is passed as the name generator for the instantiated tests.
INSTANTIATE_TEST_SUITE_P (Sizes,
                          DialogButtonBounds,
                          ::testing::Values (BoundsCase { "dialog400x200",
                                                          400,
                                                          200,
                                                          { 74, 144, 120, 36 },
                                                          { 206, 144, 120, 36 },
                                                          { 132, 144, 136, 36 } },
                                             BoundsCase { "dialog350x175",
                                                          350,
                                                          175,
                                                          { 65, 126, 105, 32 },
                                                          { 180, 126, 105, 32 },
                                                          { 116, 126, 119, 32 } },
                                             BoundsCase { "dialog500x240",
                                                          500,
                                                          240,
                                                          { 93, 173, 150, 43 },
                                                          { 258, 173, 150, 43 },
                                                          { 165, 173, 170, 43 } }),
                          caseName);

// With three buttons, the first still gets the pair's first position for 400x200. The third
// button's bounds, read after setSize, must survive the paint unchanged.
TEST (DialogButtonBounds, AThirdButtonStaysWhereTheWindowPutIt)
{
    Dialog dialog (3);
    dialog.window.setSize (400, 200);
    const auto before = dialog.buttonNamed (2)->getBounds();

    dialog.paintAt (400, 200);

    EXPECT_EQ (dialog.buttonNamed (0)->getBounds(), juce::Rectangle<int> (74, 144, 120, 36));
    EXPECT_EQ (dialog.buttonNamed (2)->getBounds(), before);
}

TEST (DialogBox, GradientWithALightOutlineAndNoIcon)
{
    Dialog plain (2), warning (2, juce::MessageBoxIconType::WarningIcon);
    const auto image = plain.paintAt (400, 200);
    saveArtefact (image, "dialog-400x200");

    // The outline's line is centred on the window's edge: half of it covers the edge pixels.
    const auto edge = juce::Colour (0xff131415).interpolatedWith (juce::Colour (0xffd2e1eb), 0.5f);
    // The top edge at x = 200 and the left edge at y = 100 both show the half-covered outline
    // colour.
    EXPECT_TRUE (pixelIs (image, 200, 0, edge, 2));
    EXPECT_TRUE (pixelIs (image, 0, 100, edge, 3));
    // Two rows from the top and two from the bottom, the fill differs, so the fill changes colour
    // from top to bottom.
    EXPECT_TRUE (pixelIs (image, 20, 2, juce::Colour (0xff131415), 1));
    EXPECT_TRUE (pixelIs (image, 20, 197, juce::Colour (0xff0e0f10), 1));

    // Where the framework's own look would draw the warning triangle, the box stays plain.
    const auto withWarning = warning.paintAt (400, 200);
    EXPECT_TRUE (sameImages (withWarning.getClippedImage ({ 0, 0, 60, 100 }),
                             image.getClippedImage ({ 0, 0, 60, 100 })));
}

// Calls drawAlertBox directly with a fixed text area at (40, 20), 200 by 100, so the title's
// position is measured against that area rather than against the window's own layout.
TEST (DialogBox, TextCentredInItsAreaATenthOfItsHeightDown)
{
    DialogLookAndFeel lookAndFeel;
    juce::AlertWindow window ("", "", juce::MessageBoxIconType::NoIcon);
    window.setSize (400, 200);

    juce::AttributedString text;
    text.append ("Overwrite Preset?", lookAndFeel.getAlertWindowTitleFont(), juce::Colours::white);
    juce::TextLayout layout;
    layout.createLayout (text, 300.0f);

    const juce::Rectangle<int> textArea (40, 20, 200, 100);
    const auto image = renderInto (
        400, 200, [&] (juce::Graphics& g) { lookAndFeel.drawAlertBox (g, window, textArea, layout); });

    // The ink of the title against the box's fill.
    const auto ink = inkBounds (image.getClippedImage ({ 10, 10, 380, 50 }), juce::Colour (0xff131415))
                         .translated (10, 10);
    // The ink is found in an image clipped at (10, 10) and shifted back by that offset. The area's
    // centre is x = 40 + 200 / 2 = 140, and the title's ink must lie within 2 pixels of it.
    EXPECT_NEAR (ink.getCentreX(), textArea.getCentreX(), 2);
    // The layout's top is 10 % down the area; its first line's ink starts a few pixels lower.
    EXPECT_GE (ink.getY(), 30);
    // A tenth of the area's 100-pixel height puts the layout's top at 20 + 10 = 30, so the ink
    // must start between y = 30 and y = 36.
    EXPECT_LE (ink.getY(), 36);
}

} // namespace
