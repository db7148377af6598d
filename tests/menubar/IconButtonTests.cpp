#include "CaseNames.h"
#include "menubar/IconButton.h"
#include "menubar/RenderTestSupport.h"

namespace
{
const juce::Colour pill { 0xff181e24 };
const juce::Colour pillOutline { 0xff384452 };
const juce::Colour ink { 0xffdce6f0 };

struct ButtonState
{
    bool enabled = true;
    bool highlighted = false;
    bool down = false;
};

juce::Image
    paint (IconButton& button, ButtonState state, juce::Colour background = juce::Colours::transparentBlack)
{
    button.setEnabled (state.enabled);
    return renderInto (
        button.getWidth(),
        button.getHeight(),
        [&] (juce::Graphics& g) { button.paintButton (g, state.highlighted, state.down); },
        background);
}

// --- Label mode: the pill ----------------------------------------------------------------------------

struct PillCase
{
    const char* name;
    ButtonState state;
    juce::Colour fill;
};

class LabelButtonPill : public ::testing::TestWithParam<PillCase>
{
};

TEST_P (LabelButtonPill, FillFollowsHoverAndPressWhileTheOutlineStays)
{
    const auto& c = GetParam();
    IconButton button ("Save");
    button.setSize (120, 30);
    button.setLabel ("Save");

    const auto image = paint (button, c.state);

    EXPECT_TRUE (pixelIs (image, 10, 15, c.fill));
    // The outline's one-pixel line covers the top row fully and lies over half the fill.
    EXPECT_TRUE (pixelIs (image, 60, 0, pillOutline));
    // Never the hover disc of icon mode: the middle of the pill is pill, not white.
    EXPECT_TRUE (pixelIs (image, 60, 4, c.fill));
}

INSTANTIATE_TEST_SUITE_P (
    States,
    LabelButtonPill,
    ::testing::Values (PillCase { "normal", { true, false, false }, pill },
                       PillCase { "hovered", { true, true, false }, juce::Colour (0xff30363b) },
                       PillCase { "pressed", { true, true, true }, juce::Colour (0xff3b4045) }),
    caseName);

TEST (LabelButton, DisabledDrawsFillOutlineAndTextAtAlpha89)
{
    IconButton button ("Save");
    button.setSize (300, 100);
    button.setLabel ("Save");

    const auto faded = [] (juce::Colour c) { return c.withAlpha ((juce::uint8) 89); };
    const auto disabled = paint (button, { false, false, false });

    EXPECT_TRUE (pixelIs (disabled, 20, 50, faded (pill), 2));
    // The outline's line over the half-covered edge of the fill: far from opaque.
    EXPECT_NEAR (alphaAt (disabled, 150, 0), 89 + 44 * (255 - 89) / 255, 4);

    // The text, where a glyph covers a pixel fully, on a black ground.
    const auto onBlack = paint (button, { false, false, false }, juce::Colours::black);
    const auto fillOnBlack = over (faded (pill), juce::Colours::black);
    EXPECT_TRUE (pixelIs (onBlack, 20, 50, fillOnBlack));
    const auto text = brightestPixel (onBlack, { 40, 10, 220, 80 });
    EXPECT_TRUE (colourIs (text, over (faded (ink), fillOnBlack), 2));
}

TEST (LabelButton, DisabledParentFadesTheButtonToo)
{
    juce::Component parent;
    IconButton button ("Save");
    parent.addAndMakeVisible (button);
    button.setSize (120, 30);
    button.setLabel ("Save");
    parent.setEnabled (false);

    const auto image =
        renderInto (120, 30, [&] (juce::Graphics& g) { button.paintButton (g, false, false); });

    EXPECT_EQ (alphaAt (image, 10, 15), 89);
}

TEST (LabelButton, TextTooWideForThePillEndsSixPixelsBeforeTheRightEdge)
{
    IconButton button ("Preset");
    button.setSize (120, 30);
    button.setLabel ("An extremely long preset name, far too wide");

    const auto image = paint (button, {});

    // Between the end of the text and the outline, below and above the rounded corners.
    for (int x = 114; x < 119; ++x)
        for (int y = 6; y < 24; ++y)
            ASSERT_TRUE (pixelIs (image, x, y, pill, 2)) << "text reaches column " << x;

    // The text still shows, squeezed into the one line.
    EXPECT_TRUE (colourIs (brightestPixel (image, { 2, 3, 110, 24 }), ink, 40));
}

TEST (LabelButton, RepaintsOnlyWhenTheLabelChanges)
{
    IconButton button ("Preset");
    button.setSize (120, 30);
    button.setLabel ("Clean Sparkle");
    button.setVisible (true);
    const auto& repaints = countRepaints (button);

    button.setLabel ("Clean Sparkle");
    EXPECT_EQ (repaints.count, 0);

    button.setLabel ("Clean Sparkle *");
    EXPECT_EQ (repaints.count, 1);
}

// --- Icon mode: the hover disc -----------------------------------------------------------------------

struct DiscCase
{
    const char* name;
    ButtonState state;
    bool showHoverHighlight;
    int discAlpha;
};

class IconButtonHoverDisc : public ::testing::TestWithParam<DiscCase>
{
};

TEST_P (IconButtonHoverDisc, ShowsOnlyWhenEnabledAndWanted)
{
    const auto& c = GetParam();
    IconButton button ("Settings");
    button.setSize (40, 40);
    button.setShowHoverHighlight (c.showHoverHighlight);

    const auto image = paint (button, c.state);

    // Inside the disc, away from its outline; no icon is set.
    EXPECT_TRUE (pixelIs (image, 20, 12, juce::Colours::white.withAlpha ((juce::uint8) c.discAlpha)));
    // Never a pill: the corner stays empty.
    EXPECT_EQ (alphaAt (image, 1, 1), 0);
}

INSTANTIATE_TEST_SUITE_P (
    States,
    IconButtonHoverDisc,
    ::testing::Values (DiscCase { "normal", { true, false, false }, true, 0 },
                       DiscCase { "hovered", { true, true, false }, true, 40 },
                       DiscCase { "pressed", { true, true, true }, true, 60 },
                       DiscCase { "hoveredWhileDisabled", { false, true, false }, true, 0 },
                       DiscCase { "pressedWhileDisabled", { false, true, true }, true, 0 },
                       DiscCase { "hoveredWithoutHighlight", { true, true, false }, false, 0 }),
    caseName);

// --- Built-in icons ----------------------------------------------------------------------------------

// The undo and redo buttons of a bar 86 pixels high.
struct ArrowButton : IconButton
{
    explicit ArrowButton (IconType type)
        : IconButton (type == IconType::undoArrow ? "Undo" : "Redo")
    {
        setSize (57, 57);
        setIconType (type);
        setShowHoverHighlight (false);
        setFixedIconSize (38.528f, 38.528f);
    }
};

struct PlateCase
{
    const char* name;
    ButtonState state;
    bool showHoverHighlight;
    int plateAlpha;
};

class ArrowButtonPlate : public ::testing::TestWithParam<PlateCase>
{
};

TEST_P (ArrowButtonPlate, ShowsHoverAndPressItselfFadedWhenDisabled)
{
    const auto& c = GetParam();

    for (const auto type : { IconButton::IconType::undoArrow, IconButton::IconType::redoArrow })
    {
        ArrowButton button (type);
        button.setShowHoverHighlight (c.showHoverHighlight);

        // Inside the plate below the arrow's lowest point, clear of its shadow.
        EXPECT_TRUE (pixelIs (
            paint (button, c.state), 28, 44, juce::Colours::white.withAlpha ((juce::uint8) c.plateAlpha)))
            << button.getName();
    }
}

INSTANTIATE_TEST_SUITE_P (
    States,
    ArrowButtonPlate,
    ::testing::Values (PlateCase { "normal", { true, false, false }, false, 0 },
                       PlateCase { "hovered", { true, true, false }, false, 40 },
                       PlateCase { "pressed", { true, true, true }, false, 60 },
                       PlateCase { "hoveredWhileDisabled", { false, true, false }, false, 14 },
                       PlateCase { "pressedWhileDisabled", { false, true, true }, false, 21 }),
    caseName);

TEST (ArrowButton, UndoIsRedoMirroredLeftToRight)
{
    ArrowButton undo (IconButton::IconType::undoArrow);
    ArrowButton redo (IconButton::IconType::redoArrow);
    const auto undoImage = paint (undo, {});
    const auto redoImage = paint (redo, {});

    int largestMirrorDifference = 0, largestDifference = 0;

    for (int y = 0; y < 57; ++y)
        for (int x = 0; x < 57; ++x)
        {
            const auto u = undoImage.getPixelAt (x, y);
            const auto mirrored = redoImage.getPixelAt (56 - x, y);
            const auto same = redoImage.getPixelAt (x, y);
            largestMirrorDifference =
                std::max (largestMirrorDifference, std::abs (u.getAlpha() - mirrored.getAlpha()));
            largestDifference = std::max (largestDifference, std::abs (u.getAlpha() - same.getAlpha()));
        }

    EXPECT_LE (largestMirrorDifference, 3);
    EXPECT_GT (largestDifference, 150);

    // Redo's head points right, at the middle of its upper stroke; undo's is its mirror image.
    EXPECT_TRUE (pixelIs (redoImage, 37, 18, ink, 3));
    EXPECT_TRUE (pixelIs (undoImage, 19, 18, ink, 3));
    EXPECT_LT (alphaAt (redoImage, 19, 18), 60);
}

TEST (ArrowButton, DisabledArrowIsFaded)
{
    ArrowButton redo (IconButton::IconType::redoArrow);

    // The arrow at alpha 89 over its shadow at 0.3 x 0.35.
    EXPECT_TRUE (pixelIs (paint (redo, { false, false, false }),
                          37,
                          18,
                          over (ink.withAlpha ((juce::uint8) 89), juce::Colours::black.withAlpha (0.105f)),
                          3));
}

TEST (GearIcon, DrawsHubRingAndSpokesAroundTheCentre)
{
    IconButton button ("Settings");
    button.setSize (40, 40);
    button.setIconType (IconButton::IconType::gear);

    const auto image = paint (button, {});

    EXPECT_TRUE (pixelIs (image, 19, 19, ink, 2));
    // Between the hub and the ring, off the spokes.
    EXPECT_EQ (alphaAt (image, 25, 22), 0);
    // Ring and spokes reach about 0.47 of the 24-pixel icon box out from the centre.
    const auto bounds = inkBounds (image);
    EXPECT_NEAR (bounds.getWidth(), 24, 2);
    EXPECT_NEAR (bounds.getCentreX(), 20, 1);
}

TEST (IconButtonIcon, NoneDrawsNothing)
{
    IconButton button ("Empty");
    button.setSize (40, 40);

    EXPECT_TRUE (inkBounds (paint (button, {})).isEmpty());
}
} // namespace
