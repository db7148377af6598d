#pragma once

#include "DialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// An alert window in the preset dialogs' look. It shares that look with the menu bar that opened it and
// keeps it alive for as long as the window exists: a dialog may stay open after the editor has closed.
class PresetAlertWindow : public juce::AlertWindow
{
public:
    PresetAlertWindow (const juce::String& title,
                       const juce::String& message,
                       juce::MessageBoxIconType icon,
                       std::shared_ptr<DialogLookAndFeel> look);
    ~PresetAlertWindow() override;

private:
    std::shared_ptr<DialogLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetAlertWindow)
};
