#include "PluginProcessor.h"

// Placeholder audio path: blocks pass through until the tone engine is wired in.

void KestrelAudioProcessor::prepareToPlay (double, int) {}

void KestrelAudioProcessor::releaseResources() { resetDSP(); }

void KestrelAudioProcessor::resetDSP() {}

void KestrelAudioProcessor::processInternal (juce::AudioBuffer<float>& buffer, bool)
{
    juce::ScopedNoDenormals noDenormals;

    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}
