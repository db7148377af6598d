#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ExpectedAssertion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The built VST3 bundle, loaded the way a DAW loads it: through the framework's VST3 hosting.
inline std::unique_ptr<juce::AudioPluginInstance> loadVst3 (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KESTREL_VST3_BUNDLE);

    if (types.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in " << KESTREL_VST3_BUNDLE << ", found " << types.size();
        return nullptr;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// The plug-in's own state blob inside the framework's VST3 host state (base64 under "IComponent").
inline std::string pluginBlobText (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    return std::string (static_cast<const char*> (component.getData()), component.getSize());
}

// On Linux the plug-in's wrapper runs a message thread of its own and tells the host about a new latency
// from there, so the framework's VST3 hosting asserts that the call is off its message thread. That one
// assertion is expected while the latency is being reported.
struct LatencyRestartAssertionFilter : ExpectedAssertion
{
    LatencyRestartAssertionFilter()
        : ExpectedAssertion ("juce_VST3PluginFormat.cpp:3635")
    {
    }

    bool waitForTheRestartRequest (int timeoutMs) const { return waitForIt (timeoutMs); }
};
