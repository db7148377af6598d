#include "KestrelGUI.h"

#include "PluginProcessor.h"

#include <cmath>

// The read-out under each knob shows its value in the row's unit; a typed value is parsed, converted back
// to the parameter's scale and applied as one undo step.

namespace
{
// The tone controls' -12 ... 12 shown as 0 ... 11.
juce::String toneScaleText (double value)
{
    return juce::String (juce::jlimit (0.0, 11.0, (value + 12.0) * 0.4583333333333333), 1);
}

// No decimals asked for: the framework writes the shortest general form (120, 25.5).
juce::String percentText (double value) { return juce::String (value, 0) + "%"; }

juce::String decibelText (double value)
{
    const auto number = juce::String (value, 1);
    return (value > 0.0 ? "+" + number : number) + " dB";
}

// Digits with at most one point, after at most one sign; nothing the decimal parser would skip or stop at.
bool isPlainDecimal (const juce::String& text)
{
    const auto body = text.startsWithChar ('+') || text.startsWithChar ('-') ? text.substring (1) : text;

    return body.isNotEmpty() && body.containsOnly ("0123456789.") && body.containsAnyOf ("0123456789")
           && body.indexOfChar ('.') == body.lastIndexOfChar ('.');
}
} // namespace

juce::String KestrelGUI::readoutText (Readout readout, double value)
{
    switch (readout)
    {
        case Readout::toneScale:
            return toneScaleText (value);
        case Readout::percent:
            return percentText (value);
        case Readout::decibels:
            break;
    }

    return decibelText (value);
}

void KestrelGUI::configureValueLabel (EditableValueLabel& label,
                                      std::function<void (const juce::String&)> onCommit)
{
    label.onCommit = std::move (onCommit);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (true, true, false);

    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, juce::Colour (0xa5ffe0b4));
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xe6161210));
    label.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffffecd0));
    label.setColour (juce::Label::outlineWhenEditingColourId, accentColour.withAlpha ((juce::uint8) 0x8c));

    addAndMakeVisible (label);
}

void KestrelGUI::refreshValueLabels()
{
    for (size_t i = 0; i < valueLabels.size(); ++i)
    {
        const auto readout = knobRows[i].readout;
        refreshValueLabel (valueLabels[i],
                           knobs[i].getValue(),
                           [readout] (double value) { return readoutText (readout, value); });
    }
}

void KestrelGUI::commitValue (juce::Slider& slider,
                              const juce::String& text,
                              const juce::String& suffix,
                              bool toneScale)
{
    auto typed = text.trim();

    // The unit is optional.
    if (suffix.isNotEmpty() && typed.endsWithIgnoreCase (suffix))
        typed = typed.dropLastCharacters (suffix.length()).trimEnd();

    const auto number =
        isPlainDecimal (typed) ? typed.getDoubleValue() : std::numeric_limits<double>::quiet_NaN();

    if (std::isfinite (number))
    {
        auto value = number;

        if (toneScale)
            value = value < 0.0 ? -12.0 : juce::jmin (value, 11.0) * 2.1818181818181817 - 12.0;

        value = juce::jlimit (slider.getMinimum(), slider.getMaximum(), value);

        if (std::abs (slider.getValue() - value) > 1.0e-9)
        {
            processor.beginUndoTransaction ("Edit Kestrel Value");
            // Through the knob's attachment: the parameter is set, snapped to its step, and the host told.
            slider.setValue (value, juce::sendNotificationSync);
            processor.endUndoTransaction();
        }
    }

    // Also puts the formatted value back in place of a rejected or unchanged entry.
    refreshValueLabels();
}
