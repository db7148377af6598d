#include "PresetAlertWindow.h"

PresetAlertWindow::PresetAlertWindow (const juce::String& title,
                                      const juce::String& message,
                                      juce::MessageBoxIconType icon,
                                      std::shared_ptr<DialogLookAndFeel> look)
    : juce::AlertWindow (title, message, icon)
    , lookAndFeel (std::move (look))
{
    setLookAndFeel (lookAndFeel.get());
}

// The window lets go of the look before the look may go with it.
PresetAlertWindow::~PresetAlertWindow() { setLookAndFeel (nullptr); }
