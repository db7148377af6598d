#include "../PluginProcessor.h"

// Placeholder until factory and user presets land.

juce::StringArray KestrelAudioProcessor::getFactoryPresetNames() const { return {}; }

void KestrelAudioProcessor::applyFactoryPreset (const juce::String&) {}

juce::StringArray KestrelAudioProcessor::getUserPresetNames() const { return presetManager.getUserPresetNames(); }

bool KestrelAudioProcessor::saveUserPreset (const juce::String&) { return false; }

bool KestrelAudioProcessor::loadUserPreset (const juce::String&) { return false; }

bool KestrelAudioProcessor::deleteUserPreset (const juce::String&) { return false; }

bool KestrelAudioProcessor::renameUserPreset (const juce::String&, const juce::String&) { return false; }
