/*
 * Checks the plug-in editor built from a KestrelAudioProcessor: its children and wiring, its size
 * and constrainer without a display, the menu bar laid over the panel, idle repainting, how stored
 * preferences set the graphics mode and default scale, how the bar's handlers act, and how the
 * rendered window looks. Every test derives from the EditorTest fixture, which deletes the
 * preferences folder before and after each test, so a test sees only what it stores itself through
 * storePreference. The parameterised suites turn tables of cases into one test per row.
 */
#include "CaseNames.h"
#include "EditorTestSupport.h"
#include "menubar/RenderTestSupport.h"

// Without a display the framework reports no displays at all: the editor opens at 1 x 1. Sizes on real
// displays are worked out in EditorSizingTests and seen in a window in EditorWindowTests.

namespace
{
using Preset = MenuBar::GuiScalePreset;
using Mode = MenuBar::ResolutionMode;

// Each test starts without a preferences file.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The deletion below removes the whole folder that holds the preferences file, so the test
        // stops first unless that file lies under the user's home directory; a fatal failure in
        // SetUp means gtest skips the test body.
        ASSERT_TRUE (
            preferencesFile().isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
        preferencesFile().getParentDirectory().deleteRecursively();
    }

    void TearDown() override { preferencesFile().getParentDirectory().deleteRecursively(); }

    // A fresh processor for each test, since gtest builds a new fixture per test; each test opens
    // its editors on it.
    KestrelAudioProcessor processor;
};

TEST_F (EditorTest, CreateEditorGivesThePanelUnderTheMenuBar)
{
    ASSERT_TRUE (processor.hasEditor());
    OpenEditor editor (processor);

    ASSERT_EQ (editor->getNumChildComponents(), 4); // with the tooltip window and the corner resizer
    // The bar's index is one past the panel's, so the bar is the later child and is drawn in front
    // of the panel.
    EXPECT_EQ (editor->getIndexOfChildComponent (&editor->gui) + 1,
               editor->getIndexOfChildComponent (&editor->menuBar));
    // The tooltip window is a child of the editor itself rather than a window of its own on the
    // desktop.
    EXPECT_EQ (editor->tooltipWindow.getParentComponent(), &*editor);
    EXPECT_TRUE (editor->gui.isVisible());
    EXPECT_TRUE (editor->menuBar.isVisible());

    // Wired to the processor and the preferences.
    EXPECT_EQ (editor->menuBar.presettableProcessor, static_cast<PresettableProcessor*> (&processor));
    EXPECT_EQ (editor->menuBar.presetButton.getLabel(),
               juce::String (juce::CharPointer_UTF8 ("Presets  \xe2\x96\xbe")));
    EXPECT_TRUE (editor->menuBar.settingsButton.isVisible());
    // The bar's scale and resolution callbacks are set by the editor; the handler tests below call
    // them directly.
    EXPECT_TRUE (editor->menuBar.onGuiScalePresetChanged != nullptr);
    EXPECT_TRUE (editor->menuBar.onResolutionModeChanged != nullptr);
    EXPECT_TRUE (editor->userPreferences.initialised);
    // The editor and the bar read the same preferences file, compared through the default file of
    // their storage parameters.
    EXPECT_EQ (editor->userPreferences.appProperties.getStorageParameters().getDefaultFile(),
               editor->menuBar.userPreferences.appProperties.getStorageParameters().getDefaultFile());
}

TEST_F (EditorTest, WithoutAnyDisplayTheWindowIsOnePixel)
{
    // If a display is present the test stops instead of checking wrong sizes, since every 1 below
    // assumes there is none.
    ASSERT_EQ (juce::Desktop::getInstance().getDisplays().displays.size(), 0) << "runs without a display";
    OpenEditor editor (processor);

    EXPECT_EQ (editor->getWidth(), 1);
    EXPECT_EQ (editor->getHeight(), 1);
    EXPECT_EQ (editor->getMaximumAppWidth(), 1);
    EXPECT_EQ (editor->getBaseAppWindowBounds(), (EditorSizing::Size { 1, 1 }));

    // The constrainer carries the 1 x 1 limits and a fixed aspect ratio; it must exist for the
    // checks that follow, hence the fatal assertion.
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 1);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 3.541775703430176, 1e-12);
    // The limits coincide, yet the host is not told that the window never resizes: the LV2 description
    // is written from such an editor.
    EXPECT_TRUE (editor->isResizable());
    // Opening the editor stores its size in the processor even with no display, and the sizing
    // flag is cleared once construction ends.
    EXPECT_TRUE (processor.savedWindowSizeSet);
    EXPECT_FALSE (editor->isApplyingWindowSizing);
}

TEST_F (EditorTest, ResizeLaysOutTheBarAndThePanelAndIsRemembered)
{
    OpenEditor editor (processor);
    editor->setSize (1700, 480);

    // 480 x 0.18 = 86.4.
    EXPECT_EQ (editor->menuBar.getBounds(), juce::Rectangle<int> (0, 0, 1700, 86));
    // The panel takes the rest: 480 - 86 = 394 rows, starting at y = 86.
    EXPECT_EQ (editor->gui.getBounds(), juce::Rectangle<int> (0, 86, 1700, 394));
    // Each resize is written back to the processor's saved size, as floats, with the set flag
    // raised.
    EXPECT_EQ (processor.savedWindowWidth, 1700.0f);
    EXPECT_EQ (processor.savedWindowHeight, 480.0f);
    EXPECT_TRUE (processor.savedWindowSizeSet);
}

TEST_F (EditorTest, IdleEditorPaintsNothing)
{
    OpenEditor editor (processor);
    editor->setSize (1084, 306);
    editor->setVisible (true);
    // Counting starts only after the size and visibility are set, so the repaints they cause are
    // not counted; the count is read once the loop has run for two seconds.
    const auto& repaints = countRepaints (*editor);

    // Sixteen ticks of the bar's timer and sixty of the panel's.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);
    EXPECT_EQ (repaints.count, 0);
}

// --- Preferences -------------------------------------------------------------------------------------

struct GraphicsModeCase
{
    const char* name;
    const char* stored; // null: no value in the file
    Mode mode;
};

class EditorGraphicsMode : public EditorTest, public ::testing::WithParamInterface<GraphicsModeCase>
{
};

TEST_P (EditorGraphicsMode, StoredValueSetsThePanelsAndTheBarsImageQuality)
{
    const auto& c = GetParam();

    // An absent value is not written at all. The rows show the stored word is read with
    // surrounding spaces trimmed and case ignored, and that any other word, including an empty
    // one, gives automatic.
    if (c.stored != nullptr)
        storePreference ("graphicsMode", c.stored);

    OpenEditor editor (processor);
    // The panel and the bar both start with the stored mode.
    EXPECT_EQ (editor->gui.resolutionMode, c.mode);
    EXPECT_EQ (editor->menuBar.getResolutionMode(), c.mode);
}

INSTANTIATE_TEST_SUITE_P (Values,
                          EditorGraphicsMode,
                          ::testing::Values (GraphicsModeCase { "absent", nullptr, Mode::automatic },
                                             GraphicsModeCase { "spacedUpperCaseHigh", " HIGH ", Mode::high },
                                             GraphicsModeCase { "capitalisedMedium", "Medium", Mode::medium },
                                             GraphicsModeCase { "low", "low", Mode::low },
                                             GraphicsModeCase { "auto", "auto", Mode::automatic },
                                             GraphicsModeCase { "unknownWord", "ultra", Mode::automatic },
                                             GraphicsModeCase { "empty", "", Mode::automatic }),
                          caseName);

TEST_F (EditorTest, UnreadablePreferencesGiveTheDefaults)
{
    // SetUp removed the folder, so it is made again before the file is written.
    ASSERT_TRUE (preferencesFile().getParentDirectory().createDirectory());
    // The XML is cut off before its closing tags, so the file cannot be parsed; its low mode is
    // ignored and both settings fall back to automatic and 100 %.
    ASSERT_TRUE (preferencesFile().replaceWithText ("<PROPERTIES><VALUE name=\"graphicsMode\" val=\"low\""));

    OpenEditor editor (processor);
    EXPECT_EQ (editor->gui.resolutionMode, Mode::automatic);
    EXPECT_EQ (editor->currentGuiScalePreset, Preset::percent100);
}

struct ScalePresetCase
{
    const char* name;
    const char* stored;
    Preset preset;
};

class EditorDefaultDisplaySize : public EditorTest, public ::testing::WithParamInterface<ScalePresetCase>
{
};

TEST_P (EditorDefaultDisplaySize, OpensWithTheStoredDefault)
{
    const auto& c = GetParam();
    // The rows show the number is read with spaces trimmed, a trailing percent sign makes the
    // value unreadable and gives 100 %, and fullscreen is not taken as a default.
    storePreference ("defaultGuiScalePreset", c.stored);

    OpenEditor editor (processor);
    EXPECT_EQ (editor->currentGuiScalePreset, c.preset);
    EXPECT_EQ (editor->menuBar.getCurrentGuiScalePreset(), c.preset);
}

INSTANTIATE_TEST_SUITE_P (
    Values,
    EditorDefaultDisplaySize,
    ::testing::Values (ScalePresetCase { "spaced125", " 125 ", Preset::percent125 },
                       ScalePresetCase { "fifty", "50", Preset::percent50 },
                       ScalePresetCase { "percentSign", "150%", Preset::percent100 },
                       ScalePresetCase { "fullscreenIsNeverTheDefault", "fullscreen", Preset::percent100 }),
    caseName);

TEST_F (EditorTest, ClosingTheEditorWritesNoPreferences)
{
    storePreference ("graphicsMode", "Medium");
    // A modification time far in the past: any rewrite, even of identical text, would change it,
    // so the second check catches writes that the text comparison misses.
    const juce::Time longAgo (2001, 0, 1, 12, 0);
    ASSERT_TRUE (preferencesFile().setLastModificationTime (longAgo));
    const auto before = preferencesFile().loadFileAsString();

    {
        // The inner scope destroys the editor, after a resize, before the file is read again.
        OpenEditor editor (processor);
        editor->setSize (900, 254);
    }

    EXPECT_EQ (preferencesFile().loadFileAsString(), before);
    EXPECT_EQ (preferencesFile().getLastModificationTime(), longAgo);
}

// --- The menu bar's handlers -------------------------------------------------------------------------

TEST_F (EditorTest, ResolutionHandlerSetsThePanelsQualityOnly)
{
    OpenEditor editor (processor);

    // The handler sets only the panel's mode; the bar keeps automatic because calling its callback
    // does not change the bar's own state.
    editor->menuBar.onResolutionModeChanged (Mode::low);
    EXPECT_EQ (editor->gui.resolutionMode, Mode::low);
    EXPECT_EQ (editor->menuBar.getResolutionMode(), Mode::automatic);

    // A value outside the enum is ignored, leaving the panel at low.
    editor->menuBar.onResolutionModeChanged (static_cast<Mode> (7));
    EXPECT_EQ (editor->gui.resolutionMode, Mode::low);
}

TEST_F (EditorTest, ScaleHandlerAppliesAndRemembersThePreset)
{
    OpenEditor editor (processor);
    // A width set by hand, to show that applying a preset overwrites it.
    processor.savedWindowWidth = 1300.0f;

    editor->menuBar.onGuiScalePresetChanged (Preset::percent125);

    EXPECT_EQ (editor->currentGuiScalePreset, Preset::percent125);
    EXPECT_EQ (editor->menuBar.getCurrentGuiScalePreset(), Preset::percent125);
    // Without a display the preset's size is 1 x 1; the hand-made width is gone.
    EXPECT_EQ (processor.savedWindowWidth, 1.0f);
    EXPECT_TRUE (processor.savedWindowSizeSet);
}

// --- Looks -------------------------------------------------------------------------------------------

// The window at 50, 100 and 150 % on a 1440 x 875 display, kept as artefacts for a look.
struct LooksCase
{
    const char* name;
    const char* artefact;
    int width, height, menuHeight;
};

class EditorLooks : public EditorTest, public ::testing::WithParamInterface<LooksCase>
{
};

TEST_P (EditorLooks, BarOverThePanelAcrossTheWholeWindow)
{
    const auto& c = GetParam();
    OpenEditor editor (processor);
    // Both timers are stopped so no tick changes the drawing while it is rendered.
    editor->gui.stopTimer();
    editor->menuBar.stopTimer();
    editor->setSize (c.width, c.height);

    const auto image = renderEditor (*editor);
    saveArtefact (image, c.artefact);

    // The expected bar heights are height x 0.18 rounded to nearest: 226 gives 40.68 and so 41,
    // 306 gives 55.08 and so 55, 407 gives 73.26 and so 73.
    EXPECT_EQ (editor->menuBar.getHeight(), c.menuHeight);
    // The bar's fill at its left edge and just above the panel.
    EXPECT_TRUE (pixelIs (image, 1, 1, juce::Colour (0xff0a0b0c)));
    EXPECT_TRUE (pixelIs (image, c.width / 3, c.menuHeight - 1, juce::Colour (0xff0a0b0c)));
    // The panel's red face fills the rest, edge to edge.
    const auto face = image.getPixelAt (c.width / 2, c.menuHeight + (c.height - c.menuHeight) / 8);
    EXPECT_GT (face.getRed(), 2 * face.getGreen()) << face.toDisplayString (true);
    // Every pixel is opaque: nothing of the window is left undrawn.
    for (int y = 0; y < c.height; y += 7)
        for (int x = 0; x < c.width; x += 7)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P (
    UserArea1440x875,
    EditorLooks,
    ::testing::Values (LooksCase { "percent50", "editor-50percent-800x226", 800, 226, 41 },
                       LooksCase { "percent100", "editor-100percent-1084x306", 1084, 306, 55 },
                       LooksCase { "percent150", "editor-150percent-1440x407", 1440, 407, 73 }),
    caseName);

// Mean strength of the edges of an image's brightness: how much fine detail it holds.
double detail (const juce::Image& image)
{
    // Sums the absolute discrete Laplacian, four times a pixel's brightness less its four
    // neighbours, over every interior pixel and averages it. The one-pixel border is skipped
    // because it lacks neighbours, so the image needs at least 3 x 3 pixels. A flat image gives 0;
    // a single pixel of brightness 1 on black adds 4 at itself and 1 at each of its four
    // neighbours, 8 in all.
    const auto level = [&image] (int x, int y)
    { return (double) image.getPixelAt (x, y).getPerceivedBrightness(); };
    double sum = 0.0;

    for (int y = 1; y < image.getHeight() - 1; ++y)
        for (int x = 1; x < image.getWidth() - 1; ++x)
            sum += std::abs (4.0 * level (x, y) - level (x - 1, y) - level (x + 1, y) - level (x, y - 1)
                             - level (x, y + 1));

    return sum / ((image.getWidth() - 2) * (image.getHeight() - 2));
}

TEST_F (EditorTest, OnADisplayScaledTwiceTheImagesAreDrawnFromTheirFullResolution)
{
    OpenEditor editor (processor);
    editor->gui.stopTimer();
    editor->menuBar.stopTimer();
    editor->setSize (1084, 306);
    // Only the panel's bounds are captured, leaving out the menu bar.
    const auto panel = editor->gui.getBounds();

    // As a peer on a 2x display paints: the logical window into twice as many pixels.
    const auto native = editor->createComponentSnapshot (panel, true, 2.0f);
    ASSERT_EQ (native.getWidth(), 2 * panel.getWidth());
    saveArtefact (native, "editor-panel-2x");

    // The same panel captured at 1x and enlarged twice with high-quality resampling: it has the
    // right pixel count, but only the detail of the logical size.
    const auto enlarged =
        renderInto (native.getWidth(),
                    native.getHeight(),
                    [&] (juce::Graphics& g)
                    {
                        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                        g.drawImageTransformed (editor->createComponentSnapshot (panel, true, 1.0f),
                                                juce::AffineTransform::scale (2.0f));
                    });

    // The native 2x capture must hold more than 1.25 times the detail of the enlarged one, which
    // shows that the panel's images are drawn at the higher resolution and not scaled up.
    EXPECT_GT (detail (native), 1.25 * detail (enlarged));
}
} // namespace
