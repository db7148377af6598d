#include "CaseNames.h"
#include "menubar/MenuBarTestSupport.h"

// The editor driven with real mouse clicks and key presses from the X server (xdotool), as a user drives it:
// these run under a display.
namespace
{
class RealInput : public EditorWindowTest
{
public:
    // Runs xdotool with the arguments while the message loop goes on, then lets the events settle.
    static void xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command ("xdotool");
        command.addArray (arguments);

        juce::ChildProcess tool;
        ASSERT_TRUE (tool.start (command, 0)) << "xdotool is not installed";

        while (tool.isRunning())
            runMessageLoopFor (10);

        EXPECT_EQ (tool.getExitCode(), 0u) << command.joinIntoString (" ").toStdString();
        runMessageLoopFor (250);
    }

    static void clickAt (juce::Point<int> screenPosition)
    {
        xdotool ({ "mousemove", "--sync", juce::String (screenPosition.x), juce::String (screenPosition.y) });
        xdotool ({ "click", "1" });
    }

    static void clickOn (juce::Component& component) { clickAt (component.getScreenBounds().getCentre()); }

    static void dragUpward (juce::Component& component)
    {
        const auto from = component.getScreenBounds().getCentre();
        xdotool ({ "mousemove", "--sync", juce::String (from.x), juce::String (from.y) });
        xdotool ({ "mousedown",
                   "1",
                   "mousemove",
                   juce::String (from.x),
                   juce::String (from.y - 40),
                   "mouseup",
                   "1" });
    }

    // The item of the open menu that shows this text, found as assistive technology finds it.
    static juce::Component* menuItem (const juce::String& text)
    {
        auto* menu = juce::Component::getCurrentlyModalComponent();

        if (menu == nullptr)
            return nullptr;

        for (auto* child : menu->getChildren())
            if (auto* handler = child->getAccessibilityHandler();
                handler != nullptr && handler->getTitle() == text)
                return child;

        return nullptr;
    }
};

TEST_F (RealInput, FactoryPresetFromTheMenuThenSavedUnderATypedName)
{
    clickOn (bar().presetButton);
    auto* fullStack = menuItem ("Full Stack");
    ASSERT_NE (fullStack, nullptr) << "the preset menu is open";
    clickOn (*fullStack);

    KestrelAudioProcessor reference;
    reference.applyFactoryPreset ("Full Stack");
    EXPECT_EQ (takeSnapshot (processor).values, takeSnapshot (reference).values);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Full Stack");
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    clickOn (bar().saveButton);
    auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (typedText (*dialog), "MyPreset");

    // The proposal is selected in the focused field: typing replaces it.
    xdotool ({ "type", "--delay", "20", "Stage Lead" });
    EXPECT_EQ (typedText (*dialog), "Stage Lead");
    xdotool ({ "key", "Return" });

    auto* success = waitForDialog();
    ASSERT_NE (success, nullptr);
    EXPECT_EQ (messageOf (*success), "Preset \"Stage Lead\" has been saved.");
    xdotool ({ "key", "Return" });
    EXPECT_EQ (modalAfterCallbacks(), nullptr) << "Return closes the message";

    // The file holds the parameters as they are, under the typed name, which is now the current preset.
    const auto xml = juce::XmlDocument::parse (presetFolder().getChildFile ("Stage Lead.xml"));
    ASSERT_NE (xml, nullptr);
    int stored = 0;

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        EXPECT_FLOAT_EQ ((float) param->getDoubleAttribute ("value"),
                         plainValue (processor, param->getStringAttribute ("id")))
            << param->getStringAttribute ("id");
        ++stored;
    }

    EXPECT_EQ (stored, 11);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Stage Lead");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_TRUE (bar().presetButton.getLabel().startsWith ("Stage Lead  "));
}

// A click on a button leaves the keys to the host: Return and space, pressed afterwards in the editor's
// window, click nothing again (a host that passes Enter on would otherwise bypass the sound or undo twice).
struct KeysAfterAClickCase
{
    const char* name;
    std::function<juce::Button&(KestrelAudioProcessorEditor&)> button;
    bool opensAWindow;
    // What happens between the click and the keys, besides closing a window the click opened.
    std::function<void (KestrelAudioProcessor&, KestrelAudioProcessorEditor&)> meanwhile;

    friend void PrintTo (const KeysAfterAClickCase& c, std::ostream* os) { *os << c.name; }
};

class KeysAfterAClick : public RealInput, public ::testing::WithParamInterface<KeysAfterAClickCase>
{
};

TEST_P (KeysAfterAClick, RepeatNothing)
{
    const auto& c = GetParam();

    // Four edits, two of them undone: Undo and Redo each have something to do twice.
    for (const auto air : { -3.0f, -2.0f, -1.0f, 0.0f })
        recordEdit (processor, "air", air);

    ASSERT_TRUE (processor.performUndo());
    ASSERT_TRUE (processor.performUndo());
    runMessageLoopFor (200);

    clickOn (c.button (*editor));

    if (c.opensAWindow)
    {
        ASSERT_NE (modalAfterCallbacks(), nullptr) << "the click opened its menu or dialog";
        xdotool ({ "key", "Escape" });
        ASSERT_EQ (modalAfterCallbacks(), nullptr);
    }

    if (c.meanwhile)
        c.meanwhile (processor, *editor);

    // The window has the keyboard focus again, as when the user comes back to it.
    focusEditor();
    const auto before = takeSnapshot (processor);
    const auto steps = processor.undoManager.getUndoDescriptions();
    xdotool ({ "key", "Return", "space" });

    EXPECT_EQ (modalAfterCallbacks(), nullptr);
    EXPECT_EQ (takeSnapshot (processor), before);
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), steps);
}

INSTANTIATE_TEST_SUITE_P (
    Buttons,
    KeysAfterAClick,
    ::testing::Values (KeysAfterAClickCase { "powerThenAKnobDrag",
                                             [] (auto& e) -> juce::Button& { return e.gui.powerButton; },
                                             false,
                                             [] (auto&, auto& e)
                                             { RealInput::dragUpward (e.gui.knobs[2]); } },
                       KeysAfterAClickCase { "modeThenAutomation",
                                             [] (auto& e) -> juce::Button& { return e.gui.modeButtons[0]; },
                                             false,
                                             [] (auto& p, auto&)
                                             {
                                                 setPlainValue (p, "mode", 2.0f);
                                                 runMessageLoopFor (100);
                                             } },
                       KeysAfterAClickCase { "undo",
                                             [] (auto& e) -> juce::Button& { return e.menuBar.undoButton; },
                                             false,
                                             {} },
                       KeysAfterAClickCase { "redo",
                                             [] (auto& e) -> juce::Button& { return e.menuBar.redoButton; },
                                             false,
                                             {} },
                       KeysAfterAClickCase { "preset",
                                             [] (auto& e) -> juce::Button& { return e.menuBar.presetButton; },
                                             true,
                                             {} },
                       KeysAfterAClickCase { "save",
                                             [] (auto& e) -> juce::Button& { return e.menuBar.saveButton; },
                                             true,
                                             {} },
                       KeysAfterAClickCase { "settings",
                                             [] (auto& e) -> juce::Button&
                                             { return e.menuBar.settingsButton; },
                                             true,
                                             {} }),
    caseName);
} // namespace
