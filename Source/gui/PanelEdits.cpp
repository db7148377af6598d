#include "KestrelGUI.h"

#include "Parameters.h"
#include "PluginProcessor.h"

#include <cmath>

// Every edit made with the mouse is one named undo step. The knobs change their parameters through their
// attachments; the buttons set theirs through the processor and never change their own toggle state:
// refreshPowerAndMode copies the parameters into the buttons, so automation, presets and undo show too.

void KestrelGUI::configureSlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setScrollWheelEnabled (true);

    // The slider calls its listeners first, so the attachment's host gesture encloses the transaction.
    // The framework wraps each wheel step in a drag of its own: one step per notch.
    slider.onDragStart = [this] { processor.beginUndoTransaction ("Adjust Kestrel Control"); };
    slider.onDragEnd = [this] { processor.endUndoTransaction(); };
}

void KestrelGUI::togglePower()
{
    processor.beginUndoTransaction ("Toggle Kestrel");

    // From the parameter at the moment of the click, never from the button.
    const auto power = rawPower != nullptr ? rawPower->load() : 0.0f;
    processor.setParamValue (ParamIds::power, power >= 0.5f ? 0.0f : 1.0f);

    processor.endUndoTransaction();
    refreshPowerAndMode (false);
    refreshValueLabels();
}

void KestrelGUI::selectMode (float mode)
{
    if (std::abs (modeValue() - mode) <= 1.0e-6f)
        return;

    processor.beginUndoTransaction ("Change Kestrel Mode");
    processor.setParamValue (ParamIds::mode, mode);
    processor.endUndoTransaction();
    refreshPowerAndMode (false);
}

void KestrelGUI::refreshPowerAndMode (bool force)
{
    const auto power = isPowerOn();
    const auto mode = modeValue();
    const auto index = std::isfinite (mode) ? (int) std::round (mode) : -1;

    // A button repaints itself when its toggle state changes.
    powerButton.setToggleState (power, juce::dontSendNotification);

    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i].setToggleState (index == (int) i, juce::dontSendNotification);

    if (! force && power == lastPowerState)
        return;

    lastPowerState = power;

    // The mode buttons' looks depend on the power state.
    for (auto& button : modeButtons)
        button.repaint();

    repaint();
}
