#include "Parameters.h"

namespace
{
std::unique_ptr<juce::AudioParameterFloat>
    makeFloat (const char* id, const char* name, float min, float max, float step, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, ParamIds::versionHint },
                                                        name,
                                                        juce::NormalisableRange<float> { min, max, step },
                                                        defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ParamIds;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { power, versionHint }, "Power", true));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { mode, versionHint },
                                                              "Mode",
                                                              juce::StringArray { "Clean", "Rock", "Modern" },
                                                              ModeIndex::rock));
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
