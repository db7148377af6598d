#pragma once

#include "PluginEditor.h"
#include "menubar/MenuBar.h"
#include "presets/PresetTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Lets timers, asynchronous calls, clicks and dialog callbacks run.
inline void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// --- Menus as data --------------------------------------------------------------------------------------

// One line per entry, sub-menus indented below their title: "header Factory Presets", "1000 Full Stack",
// "1003 Palm Mute [ticked]", "separator", "sub Lead", "  2000 Load".
inline std::vector<std::string> describeMenu (const juce::PopupMenu& menu, const std::string& indent = {})
{
    std::vector<std::string> lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        std::string line;

        if (item.isSeparator)
            line = "separator";
        else if (item.isSectionHeader)
            line = "header " + item.text.toStdString();
        else if (item.subMenu != nullptr)
            line = "sub " + item.text.toStdString();
        else
            line = std::to_string (item.itemID) + " " + item.text.toStdString();

        if (item.isTicked)
            line += " [ticked]";
        if (! item.isEnabled)
            line += " [disabled]";

        lines.push_back (indent + line);

        if (item.subMenu != nullptr)
            for (auto& subLine : describeMenu (*item.subMenu, indent + "  "))
                lines.push_back (subLine);
    }

    return lines;
}

// --- Dialogs ----------------------------------------------------------------------------------------------

// The dialog in front, once the message loop has shown it; null when none comes within the time.
inline juce::AlertWindow* waitForDialog (int timeoutMilliseconds = 2000)
{
    for (int waited = 0;; waited += 10)
    {
        if (auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
            return dialog;

        if (waited >= timeoutMilliseconds)
            return nullptr;

        runMessageLoopFor (10);
    }
}

// Whatever is modal after the pending callbacks have run: a dialog, a menu's window, or nothing.
inline juce::Component* modalAfterCallbacks()
{
    runMessageLoopFor (50);
    return juce::Component::getCurrentlyModalComponent();
}

inline juce::String titleOf (juce::AlertWindow& dialog) { return dialog.getName(); }

// The window tells assistive technology its title and message as one text.
inline juce::String messageOf (juce::AlertWindow& dialog)
{
    return dialog.getDescription().fromFirstOccurrenceOf (dialog.getName() + ". ", false, false);
}

inline juce::TextButton* buttonOf (juce::AlertWindow& dialog, const juce::String& name)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getName() == name)
            return button;

    return nullptr;
}

// Button names from left to right, as the dialog's look places them.
inline juce::StringArray buttonsOf (juce::AlertWindow& dialog)
{
    std::vector<juce::TextButton*> buttons;

    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);

    std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });

    juce::StringArray names;

    for (auto* button : buttons)
        names.add (button->getName());

    return names;
}

inline juce::String typedText (juce::AlertWindow& dialog)
{
    return dialog.getTextEditorContents ("presetName");
}

inline void type (juce::AlertWindow& dialog, const juce::String& text)
{
    auto* editor = dialog.getTextEditor ("presetName");
    ASSERT_NE (editor, nullptr);
    editor->setText (text, true);
}

// A click as the user makes it: the button posts it, the dialog ends, its callback runs.
inline void press (juce::AlertWindow& dialog, const juce::String& buttonName)
{
    auto* button = buttonOf (dialog, buttonName);
    ASSERT_NE (button, nullptr) << "no button " << buttonName;
    button->triggerClick();
    runMessageLoopFor (50);
}

// --- The editor in a window
// ---------------------------------------------------------------------------------

// Presets, preferences and an open editor window; every dialog and menu left open is closed at the end.
class EditorWindowTest : public PresetFolderTest
{
protected:
    void SetUp() override
    {
        PresetFolderTest::SetUp();
        openEditor();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();

        for (int i = 0; i < 20 && juce::Component::getCurrentlyModalComponent() != nullptr; ++i)
        {
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            runMessageLoopFor (20);
        }

        closeEditor();
        runMessageLoopFor (20);
        PresetFolderTest::TearDown();
    }

    // As a host opens it, in a window of its own; without a title bar, as inside a host's window (the
    // framework closes menus whenever a window with a title bar of its own is moved or restacked).
    void openEditor()
    {
        editor.reset (dynamic_cast<KestrelAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (200, 150);
        editor->addToDesktop (0);
        editor->setVisible (true);
        focusEditor();
    }

    // A menu closes at once while no window of the process has the keyboard focus, as when the user
    // switches to another program: the pointer rests on the editor's lower edge, and the editor takes
    // the focus.
    void focusEditor()
    {
        const auto area = editor->getScreenBounds();
        juce::Desktop::setMousePosition ({ area.getCentreX(), area.getBottom() - 5 });

        // The window takes the focus once the display has mapped it.
        for (int i = 0; i < 50 && ! editor->getPeer()->isFocused(); ++i)
        {
            editor->toFront (true);
            runMessageLoopFor (20);
        }

        ASSERT_TRUE (editor->getPeer()->isFocused());
    }

    // As a host closes the window.
    void closeEditor()
    {
        if (editor == nullptr)
            return;

        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    MenuBar& bar() { return editor->menuBar; }

    std::unique_ptr<KestrelAudioProcessorEditor> editor;
};
