#include "CaseNames.h"
#include "PanelTestSupport.h"

// Typing into a read-out needs the keyboard focus, which only a component on the screen can take: these
// tests put the panel in a window of its own and run under a display.

namespace
{
using Steps = std::vector<juce::String>;

class ReadoutEditingTest : public PanelTest
{
protected:
    ReadoutEditingTest()
    {
        panel.stopTimer();
        panel.setSize (1084, 251);
        panel.addToDesktop (0);
        panel.setVisible (true);
    }

    ~ReadoutEditingTest() override { panel.removeFromDesktop(); }

    // A click as the mouse gives it: press and release in place.
    static void clickOn (juce::Component& component)
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const auto now = juce::Time::getCurrentTime();
        component.mouseDown (mouseEvent (component, centre, centre, left, now, false));
        component.mouseUp (mouseEvent (component, centre, centre, {}, now, false));
    }

    // Opens the read-out's editor with a click and replaces its text.
    juce::TextEditor& startTyping (KestrelGUI::EditableValueLabel& label, const juce::String& text)
    {
        clickOn (label);
        auto* editor = label.getCurrentTextEditor();

        if (editor == nullptr)
            throw std::runtime_error ("a click did not open the read-out's editor");

        editor->setText (text, false);
        return *editor;
    }

    static void press (juce::TextEditor& editor, int key)
    {
        editor.keyPressed (juce::KeyPress (key));
        dispatchMessages();
    }
};

TEST_F (ReadoutEditingTest, ReturnCommitsTheTypedValueAsOneStep)
{
    auto& label = panel.valueLabels[7];
    press (startTyping (label, "45 %"), juce::KeyPress::returnKey);

    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_FLOAT_EQ (plainValue (processor, "mix"), 45.0f);
    EXPECT_EQ (label.getText(), "45%");
    EXPECT_EQ (undoSteps (processor), Steps { "Edit Kestrel Value" });
}

TEST_F (ReadoutEditingTest, InvalidTextIsReplacedByTheValue)
{
    auto& label = panel.valueLabels[8];
    press (startTyping (label, "3 d"), juce::KeyPress::returnKey);

    EXPECT_EQ (label.getText(), "0.0 dB");
    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 0.0f);
    EXPECT_TRUE (undoSteps (processor).empty());
}

TEST_F (ReadoutEditingTest, ConfirmingTheShownTextChangesNothing)
{
    // Fizz at 4.5 shows 7.6, which typed as a value would give 4.58.
    auto& label = panel.valueLabels[3];
    ASSERT_EQ (label.getText(), "7.6");
    press (startTyping (label, "7.6"), juce::KeyPress::returnKey);

    EXPECT_FLOAT_EQ (plainValue (processor, "fizz"), 4.5f);
    EXPECT_TRUE (undoSteps (processor).empty());
}

TEST_F (ReadoutEditingTest, EscapeDiscardsTheTypedText)
{
    auto& label = panel.valueLabels[7];
    press (startTyping (label, "10"), juce::KeyPress::escapeKey);

    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_EQ (label.getText(), "70%");
    EXPECT_FLOAT_EQ (plainValue (processor, "mix"), 70.0f);
    EXPECT_TRUE (undoSteps (processor).empty());
}

TEST_F (ReadoutEditingTest, LosingTheFocusCommitsTheTypedText)
{
    auto& label = panel.valueLabels[6];
    auto& editor = startTyping (label, "10");
    ASSERT_TRUE (editor.hasKeyboardFocus (false));
    editor.giveAwayKeyboardFocus();
    dispatchMessages();

    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_FLOAT_EQ (plainValue (processor, "room"), 10.0f);
    EXPECT_EQ (undoSteps (processor), Steps { "Edit Kestrel Value" });
}

TEST_F (ReadoutEditingTest, ReadoutBeingEditedKeepsItsTextButFollowsPower)
{
    auto& label = panel.valueLabels[0];
    startTyping (label, "9");

    setPlainValue (processor, "tight", -12.0f);
    panel.timerCallback();
    EXPECT_EQ (label.getText(), "6.9");
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "9");

    setPlainValue (processor, "power", 0.0f);
    panel.timerCallback();
    EXPECT_FALSE (label.isVisible());

    label.hideEditor (true);
    setPlainValue (processor, "power", 1.0f);
    panel.timerCallback();
    EXPECT_EQ (label.getText(), "0.0");
    EXPECT_TRUE (undoSteps (processor).empty());
}

TEST_F (ReadoutEditingTest, EditorShowsTheEditingColoursOverTheReadout)
{
    auto& label = panel.valueLabels[2];
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xa5ffe0b4));
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (label.findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);

    auto& editor = startTyping (label, "7.3");
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colour (0xffffecd0));
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xe6161210));
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0x8cffc03a));
    EXPECT_EQ (editor.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (editor.getBounds(), label.getLocalBounds());
    label.hideEditor (true);
}

// The typing box at the smallest, the default and the largest window size on a 1440 x 875 display, and
// on a screen scaled 2x: what is typed shows whole (no glyph touches the box's edges, the minus sign is
// not scrolled away) and centred, and the caret stands inside the box.
struct TypingBoxCase
{
    const char* name;
    int panelWidth, panelHeight;
    float scale;
};

class TypingBox : public ReadoutEditingTest, public ::testing::WithParamInterface<TypingBoxCase>
{
};

TEST_P (TypingBox, ShowsTheTypedTextWholeAndCentred)
{
    const auto& c = GetParam();
    panel.setSize (c.panelWidth, c.panelHeight);
    auto& label = panel.valueLabels[8];
    const juce::String typed ("-10.5 dB");
    auto& editor = startTyping (label, typed);
    editor.moveCaretToEnd();
    dispatchMessages();

    const auto box = label.getLocalBounds();
    const auto caret = editor.getCaretRectangle();
    EXPECT_TRUE (box.contains (caret)) << caret.toString() << " in " << box.toString();

    editor.setCaretVisible (false);
    const auto image = label.createComponentSnapshot (box, true, c.scale);
    saveArtefact (image, juce::String ("typing-box-") + c.name);

    // The typed text's cream, told apart from the dark box and its amber outline.
    juce::Rectangle<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getRed() > 120 && p.getBlue() > 100)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    const auto pixels = image.getBounds();
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_TRUE (pixels.reduced (1).contains (ink)) << ink.toString() << " in " << pixels.toString();

    // As wide as the whole text in the read-out's font: nothing scrolled out of sight.
    const auto textWidth = label.getFont().getStringWidthFloat (typed) * c.scale;
    EXPECT_NEAR (ink.getWidth(), textWidth, 2.0f * c.scale + 1.0f);
    EXPECT_NEAR (ink.getCentreX(), pixels.getCentreX(), 1.5f * c.scale);
    EXPECT_NEAR (ink.getCentreY(), pixels.getCentreY(), 1.5f * c.scale);

    label.hideEditor (true);
}

INSTANTIATE_TEST_SUITE_P (WindowSizes,
                          TypingBox,
                          ::testing::Values (TypingBoxCase { "smallest800x226", 800, 185, 1.0f },
                                             TypingBoxCase { "default1084x306", 1084, 251, 1.0f },
                                             TypingBoxCase { "largest1440x407", 1440, 334, 1.0f },
                                             TypingBoxCase { "smallestOnA2xScreen", 800, 185, 2.0f }),
                          caseName);
} // namespace
