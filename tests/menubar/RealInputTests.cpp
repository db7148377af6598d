#include "menubar/MenuBarTestSupport.h"

// The editor driven with real mouse clicks and key presses from the X server (xdotool), as a user drives it:
// these run under a display.
namespace
{
class RealInput : public EditorWindowTest
{
protected:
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
} // namespace
