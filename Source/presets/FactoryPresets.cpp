#include "../PluginProcessor.h"

#include <utility>

namespace
{
struct FactoryPreset
{
    const char* name;
    // mode, tight, body, bite, fizz, air, width, room, mix: the parameters after power, in table order.
    std::array<float, 9> values;
};

constexpr std::array<FactoryPreset, 18> factoryPresets { {
    { "Studio Tight", { 0, 3.0f, 1.0f, 2.5f, -4.0f, 1.0f, 104, 14, 78 } },
    { "Full Stack", { 1, 2.5f, 3.5f, 5.0f, -3.0f, 0.0f, 114, 20, 74 } },
    { "Chugs", { 2, 4.5f, 1.0f, 6.0f, -4.5f, -0.5f, 96, 8, 82 } },
    { "Airy Leads", { 0, 0.5f, 2.5f, 4.0f, -1.0f, 2.5f, 130, 28, 72 } },
    { "Wide Cleans", { 0, 1.5f, 2.0f, 1.5f, -0.5f, 2.0f, 156, 24, 68 } },
    { "Fuzz Tamer", { 1, 1.5f, 2.5f, -1.0f, -6.5f, -1.0f, 100, 10, 76 } },
    { "Dense Rhythm", { 1, 3.0f, 4.5f, 3.0f, -3.5f, -0.5f, 110, 18, 84 } },
    { "Amp Finish", { 1, 2.5f, 2.5f, 4.0f, -3.5f, 1.0f, 120, 25, 70 } },
    { "Cab Glue", { 0, 2.0f, 3.5f, 1.5f, -2.0f, 0.5f, 102, 12, 80 } },
    { "Edge Driver", { 2, 3.5f, 1.5f, 6.5f, 1.5f, 1.0f, 108, 10, 77 } },
    { "Low End Focus", { 1, 4.5f, -0.5f, 2.0f, -2.0f, -0.5f, 98, 6, 82 } },
    { "Scooped Width", { 0, 2.0f, -1.5f, 3.0f, -1.5f, 1.5f, 148, 20, 66 } },
    { "Lead Lift", { 0, 1.0f, 3.0f, 5.5f, 0.5f, 2.5f, 124, 18, 74 } },
    { "Dark 4x12", { 1, 2.5f, 2.5f, 1.0f, -5.5f, -2.0f, 100, 14, 79 } },
    { "Glass Top", { 0, 0.5f, -1.0f, 1.5f, -2.0f, 6.0f, 125, 18, 72 } },
    { "Palm Mute", { 2, 7.0f, -1.5f, 3.5f, -5.0f, 1.0f, 100, 5, 85 } },
    { "Smooth & Open", { 1, 2.0f, 0.0f, 1.0f, -7.0f, 5.0f, 110, 12, 80 } },
    { "Mix Ready", { 2, -2.0f, -2.5f, 1.5f, -3.0f, 1.5f, 106, 4, 70 } },
} };

// Accepted when applying but not listed: other names for two of the presets.
constexpr std::array<std::pair<const char*, const char*>, 2> otherNames { {
    { "Rock Stack", "Full Stack" },
    { "Modern Chugs", "Chugs" },
} };

// A name that matches nothing, in case included, gets the neutral "Amp Finish".
const FactoryPreset& findFactoryPreset (juce::String name)
{
    for (const auto& [otherName, presetName] : otherNames)
        if (name == otherName)
            name = presetName;

    for (const auto& preset : factoryPresets)
        if (name == preset.name)
            return preset;

    return findFactoryPreset ("Amp Finish");
}
} // namespace

juce::StringArray KestrelAudioProcessor::getFactoryPresetNames() const
{
    juce::StringArray names;

    for (const auto& preset : factoryPresets)
        names.add (preset.name);

    return names;
}

void KestrelAudioProcessor::applyFactoryPreset (const juce::String& name)
{
    beginUndoTransaction ("Factory Preset");
    suppressPresetModified = true;

    const auto& preset = findFactoryPreset (name);

    const auto set = [this] (const std::string& id, float plainValue)
    {
        if (auto* parameter = parameterState.getParameter (juce::String (id)))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };

    // Power comes first and is always switched on; Output is the player's level and is left alone.
    set (parameterIds[0], 1.0f);

    for (size_t i = 0; i < preset.values.size(); ++i)
        set (parameterIds[i + 1], preset.values[i]);

    suppressPresetModified = false;
    setCurrentPresetInfo (name, false, false);
    endUndoTransaction();
}
