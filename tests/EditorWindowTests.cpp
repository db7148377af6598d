#include "EditorTestSupport.h"
#include "menubar/RenderTestSupport.h"

// After the test framework's headers: Xlib defines macros (None, Bool) that they use as names.
#include <X11/Xlib.h>

// The editor in a real window on a 1440 x 875 screen without a window manager (the test command starts
// one for these tests), resized through its corner with the mouse.

namespace
{
using Size = EditorSizing::Size;
using Preset = MenuBar::GuiScalePreset;

void dispatchMessages (int milliseconds = 100)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

Size sizeOf (const juce::Component& component) { return { component.getWidth(), component.getHeight() }; }

// The size of the X window itself, as the server has it.
Size windowSizeOnTheServer (juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return {};

    auto* display = XOpenDisplay (nullptr);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, (::Window) peer->getNativeHandle(), &attributes);
    XCloseDisplay (display);
    return { attributes.width, attributes.height };
}

// Real mouse input through the X server: press at one screen point, move to another, let go.
void dragWithTheMouse (juce::Point<int> from, juce::Point<int> to)
{
    const auto command = juce::String ("xdotool mousemove ") + juce::String (from.x) + " "
                         + juce::String (from.y) + " mousedown 1 mousemove " + juce::String (to.x) + " "
                         + juce::String (to.y) + " mousemove " + juce::String (to.x) + " "
                         + juce::String (to.y) + " mouseup 1";
    ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;
    dispatchMessages (400);
}

class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE (display, nullptr);
        ASSERT_EQ (display->userArea, juce::Rectangle<int> (0, 0, 1440, 875)) << "needs a 1440 x 875 screen";
    }

    // Opens the editor of a processor as a window at the top left of the screen.
    static std::unique_ptr<OpenEditor> openWindow (KestrelAudioProcessor& p)
    {
        auto editor = std::make_unique<OpenEditor> (p);
        (*editor)->setTopLeftPosition (20, 20);
        (*editor)->addToDesktop (juce::ComponentPeer::windowIsResizable);
        (*editor)->setVisible (true);
        dispatchMessages();
        return editor;
    }

    // Drags the corner resizer by the given distance.
    static void dragCorner (KestrelAudioProcessorEditor& editor, juce::Point<int> by)
    {
        const auto corner = editor.getScreenBounds().getBottomRight() - juce::Point<int> (5, 5);
        dragWithTheMouse (corner, corner + by);
    }

    static void expectRemembered (KestrelAudioProcessor& p, Size size)
    {
        EXPECT_TRUE (p.savedWindowSizeSet);
        EXPECT_EQ (p.savedWindowWidth, (float) size.width);
        EXPECT_EQ (p.savedWindowHeight, (float) size.height);
    }

    KestrelAudioProcessor processor;
};

TEST_F (EditorWindow, OpensAtTheDefaultSizeWithItsLimits)
{
    const auto editor = openWindow (processor);
    auto& e = **editor;

    EXPECT_EQ (sizeOf (e), (Size { 1084, 306 }));
    EXPECT_EQ (windowSizeOnTheServer (e), (Size { 1084, 306 }));
    EXPECT_EQ (e.menuBar.getBounds(), juce::Rectangle<int> (0, 0, 1084, 55));
    EXPECT_EQ (e.gui.getBounds(), juce::Rectangle<int> (0, 55, 1084, 251));
    expectRemembered (processor, { 1084, 306 });

    auto* constrainer = e.getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 800);
    EXPECT_EQ (constrainer->getMinimumHeight(), 226);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1440);
    EXPECT_EQ (constrainer->getMaximumHeight(), 407);
    EXPECT_TRUE (e.isResizable());
}

struct DragCase
{
    const char* name;
    juce::Point<int> by;
    Size expected; // empty: anywhere within the limits
};

class EditorWindowCornerDrag : public EditorWindow, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P (EditorWindowCornerDrag, KeepsTheAspectAndTheLimitsAndIsRemembered)
{
    const auto& c = GetParam();
    const auto editor = openWindow (processor);
    auto& e = **editor;

    dragCorner (e, c.by);
    const auto size = sizeOf (e);

    if (c.expected.width > 0)
        EXPECT_EQ (size, c.expected);
    else
        EXPECT_NE (size, (Size { 1084, 306 })) << "the drag resized the window";

    EXPECT_NEAR (size.height, size.width / e.currentSizing().aspect(), 1.0) << size;
    EXPECT_GE (size.width, 800);
    EXPECT_LE (size.width, 1440);
    EXPECT_EQ (windowSizeOnTheServer (e), size);
    EXPECT_EQ (e.menuBar.getHeight(), EditorSizing::menuBarHeight (AppInfo(), size.height));
    expectRemembered (processor, size);
}

INSTANTIATE_TEST_SUITE_P (
    Drags,
    EditorWindowCornerDrag,
    ::testing::Values (DragCase { "wider", { 150, 0 }, { 1234, 348 } },
                       DragCase { "diagonal", { 120, 60 }, {} },
                       DragCase { "farBeyondTheDisplayStopsAtTheLargest", { 400, 560 }, { 1440, 407 } },
                       DragCase { "farUpAndLeftStopsAtTheSmallest", { -1000, -300 }, { 800, 226 } }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (EditorWindow, RememberedSizeSurvivesTheStateIntoANewProcessorAndEditor)
{
    Size resized;
    {
        const auto editor = openWindow (processor);
        dragCorner (**editor, { 150, 0 });
        resized = sizeOf (**editor);
        ASSERT_NE (resized, (Size { 1084, 306 }));
    }

    // The same processor opens its next editor at that size.
    {
        const auto editor = openWindow (processor);
        EXPECT_EQ (sizeOf (**editor), resized);
    }

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    KestrelAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    const auto editor = openWindow (restored);
    EXPECT_EQ (sizeOf (**editor), resized);
    EXPECT_EQ (windowSizeOnTheServer (**editor), resized);
    expectRemembered (restored, resized);
}

TEST_F (EditorWindow, RememberedWidthOutsideTheLimitsOpensAtTheLimitAndIsStoredBack)
{
    processor.savedWindowWidth = 5000.0f;
    processor.savedWindowHeight = 10.0f;
    processor.savedWindowSizeSet = true;

    const auto editor = openWindow (processor);
    EXPECT_EQ (sizeOf (**editor), (Size { 1440, 407 }));
    expectRemembered (processor, { 1440, 407 });
}

TEST_F (EditorWindow, ChoosingADisplaySizeReplacesTheHandMadeSize)
{
    const auto editor = openWindow (processor);
    auto& e = **editor;
    dragCorner (e, { 150, 0 });
    ASSERT_NE (sizeOf (e), (Size { 1084, 306 }));

    e.menuBar.onGuiScalePresetChanged (Preset::percent125);
    dispatchMessages();

    EXPECT_EQ (sizeOf (e), (Size { 1355, 383 }));
    EXPECT_EQ (windowSizeOnTheServer (e), (Size { 1355, 383 }));
    EXPECT_EQ (e.menuBar.getHeight(), 69);
    expectRemembered (processor, { 1355, 383 });
}

TEST_F (EditorWindow, ResizesBelowTheSmallestSizeAreNotRemembered)
{
    const auto editor = openWindow (processor);
    auto& e = **editor;

    // As a host may size the window, unconstrained.
    e.setSize (799, 226);
    e.setSize (900, 225);
    expectRemembered (processor, { 1084, 306 });

    e.setSize (900, 254);
    expectRemembered (processor, { 900, 254 });
}

// The mouse rests on a control as a user's does: the tooltip shows within two seconds, inside the
// editor, with the control's text.
TEST_F (EditorWindow, RestingTheMouseOnAControlShowsItsTooltip)
{
    const auto editor = openWindow (processor);
    auto& e = **editor;
    auto& tooltip = e.tooltipWindow;

    // The framework shows tips only while a window of the process has the keyboard focus, as the editor's
    // has once the user works in it.
    for (int i = 0; i < 50 && ! e.getPeer()->isFocused(); ++i)
    {
        e.toFront (true);
        dispatchMessages (20);
    }

    ASSERT_TRUE (e.getPeer()->isFocused());

    const std::pair<juce::SettableTooltipClient*, const char*> controls[] { { &e.gui.knobs[0], "tight" },
                                                                            { &e.gui.powerButton, "power" } };

    for (auto [control, name] : controls)
    {
        auto& component = dynamic_cast<juce::Component&> (*control);
        const auto at = component.getScreenBounds().getCentre();
        const auto command = "xdotool mousemove " + juce::String (at.x) + " " + juce::String (at.y);
        ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;

        for (int waited = 0; waited < 2000 && ! tooltip.isVisible(); waited += 50)
            dispatchMessages (50);

        ASSERT_TRUE (tooltip.isVisible()) << control->getTooltip();
        EXPECT_TRUE (e.getScreenBounds().contains (tooltip.getScreenBounds()));

        // What the editor's window shows there is the tip drawn with this text.
        const auto shown = e.createComponentSnapshot (tooltip.getBounds());
        const auto expected =
            renderInto (tooltip.getWidth(),
                        tooltip.getHeight(),
                        [&] (juce::Graphics& g)
                        {
                            tooltip.getLookAndFeel().drawTooltip (
                                g, control->getTooltip(), tooltip.getWidth(), tooltip.getHeight());
                        });
        EXPECT_TRUE (sameImages (shown, expected)) << control->getTooltip();
        saveArtefact (e.createComponentSnapshot (e.getLocalBounds()),
                      juce::String ("editor-tooltip-") + name);

        // Away from the controls the tip goes.
        ASSERT_EQ (std::system ("xdotool mousemove 1300 800"), 0);
        for (int waited = 0; waited < 1000 && tooltip.isVisible(); waited += 50)
            dispatchMessages (50);
    }
}
} // namespace
