#include "Parameters.h"

#include <cmath>

namespace
{
// Keeps one of the framework's parameters at its value when it is given one that is not a number or is
// infinite, by a host, its automation or a restored state: the framework's parameters would take it, and a
// knob showing it would post change messages for ever. Everything else is the framework parameter's own.
// A notification still passes a host's value on to the listeners as it came, and a slider attachment
// converts that for its slider, so the range converts a value that is not a number to the parameter's own.
class FiniteValuesOnly final : public juce::RangedAudioParameter
{
public:
    explicit FiniteValuesOnly (std::unique_ptr<juce::RangedAudioParameter> parameter)
        : juce::RangedAudioParameter (
            juce::ParameterID { parameter->getParameterID(), parameter->getVersionHint() },
            parameter->name,
            juce::AudioProcessorParameterWithIDAttributes()
                .withLabel (parameter->getLabel())
                .withCategory (parameter->getCategory())
                .withMeta (parameter->isMetaParameter())
                .withAutomatable (parameter->isAutomatable())
                .withInverted (parameter->isOrientationInverted()))
        , inner (std::move (parameter))
        , range (guardedRange (inner->getNormalisableRange()))
    {
    }

    float getValue() const override { return asFrameworkParameter().getValue(); }

    void setValue (float newValue) override
    {
        if (std::isfinite (newValue))
            asFrameworkParameter().setValue (newValue);
    }

    float getDefaultValue() const override { return inner->getDefaultValue(); }
    int getNumSteps() const override { return inner->getNumSteps(); }
    bool isDiscrete() const override { return inner->isDiscrete(); }
    bool isBoolean() const override { return inner->isBoolean(); }
    juce::String getText (float value, int maximumLength) const override
    {
        return inner->getText (value, maximumLength);
    }
    float getValueForText (const juce::String& text) const override { return inner->getValueForText (text); }
    juce::String getCurrentValueAsText() const override { return inner->getCurrentValueAsText(); }
    juce::StringArray getAllValueStrings() const override { return inner->getAllValueStrings(); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    // The framework's parameter classes keep their value functions private; they are public in the base.
    juce::AudioProcessorParameter& asFrameworkParameter() const { return *inner; }

    // The same range, whose snapping to a legal value gives the current value for one that is not finite.
    juce::NormalisableRange<float> guardedRange (const juce::NormalisableRange<float>& plain) const
    {
        juce::NormalisableRange<float> guarded (
            plain.start,
            plain.end,
            {},
            {},
            [this, plain] (float, float, float value)
            {
                return std::isfinite (value) ? plain.snapToLegalValue (value)
                                             : plain.snapToLegalValue (plain.convertFrom0to1 (getValue()));
            });
        guarded.interval = plain.interval;
        guarded.skew = plain.skew;
        guarded.symmetricSkew = plain.symmetricSkew;
        return guarded;
    }

    const std::unique_ptr<juce::RangedAudioParameter> inner;
    const juce::NormalisableRange<float> range;
};

std::unique_ptr<juce::RangedAudioParameter>
    finiteValuesOnly (std::unique_ptr<juce::RangedAudioParameter> parameter)
{
    return std::make_unique<FiniteValuesOnly> (std::move (parameter));
}

std::unique_ptr<juce::RangedAudioParameter>
    makeFloat (const char* id, const char* name, float min, float max, float step, float defaultValue)
{
    return finiteValuesOnly (
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, ParamIds::versionHint },
                                                     name,
                                                     juce::NormalisableRange<float> { min, max, step },
                                                     defaultValue));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ParamIds;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (finiteValuesOnly (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { power, versionHint }, "Power", true)));
    layout.add (finiteValuesOnly (
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { mode, versionHint },
                                                      "Mode",
                                                      juce::StringArray { "Clean", "Rock", "Modern" },
                                                      ModeIndex::rock)));
    layout.add (makeFloat (tight, "Tight", -12.0f, 12.0f, 0.01f, 3.0f));
    layout.add (makeFloat (body, "Body", -12.0f, 12.0f, 0.01f, 2.5f));
    layout.add (makeFloat (bite, "Bite", -12.0f, 12.0f, 0.01f, 4.0f));
    layout.add (makeFloat (fizz, "Fizz", -12.0f, 12.0f, 0.01f, 4.5f));
    layout.add (makeFloat (air, "Air", -12.0f, 12.0f, 0.01f, 1.5f));
    layout.add (makeFloat (width, "Width", 0.0f, 200.0f, 0.1f, 120.0f));
    layout.add (makeFloat (room, "Room", 0.0f, 100.0f, 0.1f, 25.0f));
    layout.add (makeFloat (mix, "Mix", 0.0f, 100.0f, 0.1f, 70.0f));
    layout.add (makeFloat (output, "Output", -12.0f, 12.0f, 0.1f, 0.0f));

    return layout;
}
