/*
 * Checks DialogLookAndFeel's button pill and its fonts. The pill is painted through
 * drawButtonBackground into an image, and its centre, top edge and corner are probed. The fonts
 * are read straight from the look and compared by height and boldness.
 */
#include "CaseNames.h"
#include "menubar/DialogLookAndFeel.h"
#include "menubar/RenderTestSupport.h"

namespace
{
// Normal pill colours, shared by the cases below.
const juce::Colour buttonFill { 0xff181e24 };
const juce::Colour buttonOutline { 0xff384452 };

struct DialogPillCase
{
    const char* name;
    bool highlighted, down, enabled;
    juce::Colour fill;
};

class DialogButtonPill : public ::testing::TestWithParam<DialogPillCase>
{
};

// Every case passes red as the button colour, and no expected fill is red. A fill taken from that
// argument would therefore fail each case.
TEST_P (DialogButtonPill, FillFollowsHoverAndPressOnlyAndIgnoresTheButtonColour)
{
    const auto& c = GetParam();
    DialogLookAndFeel lookAndFeel;
    juce::TextButton button ("Save");
    button.setSize (120, 36);
    button.setEnabled (c.enabled);

    const auto image = renderInto (
        120,
        36,
        [&] (juce::Graphics& g)
        { lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down); });

    EXPECT_TRUE (pixelIs (image, 60, 18, c.fill));
    EXPECT_TRUE (pixelIs (image, 60, 0, buttonOutline, 2));
    // The pill's rounded corner leaves the very corner empty.
    EXPECT_LT (alphaAt (image, 0, 0), 40);
}

// The disabled case expects the normal fill: the enabled flag alone leaves the pill's colour as it
// is.
INSTANTIATE_TEST_SUITE_P (
    States,
    DialogButtonPill,
    ::testing::Values (DialogPillCase { "normal", false, false, true, buttonFill },
                       DialogPillCase { "hovered", true, false, true, juce::Colour (0xff30363b) },
                       DialogPillCase { "pressed", true, true, true, juce::Colour (0xff3b4045) },
                       DialogPillCase { "disabled", false, false, false, buttonFill }),
    caseName);

TEST (DialogFonts, ButtonTitleAndMessage)
{
    DialogLookAndFeel lookAndFeel;
    juce::TextButton button;

    // A 12-pixel button gets 12 x 0.9 = 10.8, but a 30-pixel one gets 16, not 27, so the height
    // does not simply scale with the button.
    const auto tall = lookAndFeel.getTextButtonFont (button, 30);
    EXPECT_FLOAT_EQ (tall.getHeight(), 16.0f);
    EXPECT_TRUE (tall.isBold());
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 12).getHeight(), 10.8f);

    EXPECT_FLOAT_EQ (lookAndFeel.getAlertWindowTitleFont().getHeight(), 20.0f);
    EXPECT_TRUE (lookAndFeel.getAlertWindowTitleFont().isBold());
    EXPECT_FLOAT_EQ (lookAndFeel.getAlertWindowMessageFont().getHeight(), 16.0f);
    EXPECT_FALSE (lookAndFeel.getAlertWindowMessageFont().isBold());
}
} // namespace
