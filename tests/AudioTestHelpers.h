#pragma once

#include "PluginProcessor.h"
#include "SampleComparison.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

// Signals and a small rig for running the processor the way a host does: parameters set as plain
// values, prepared, then fed blocks of chosen lengths through processBlock or processBlockBypassed.

struct ParameterSetting
{
    const char* id;
    float value;
};

// A plucked-string-like test signal: decaying harmonics of two notes plus a little noise, about
// -10 dBFS, with a different mix in each channel so that the side signal is not zero.
inline juce::AudioBuffer<float>
    makeGuitarLikeSignal (int numChannels, int numSamples, double sampleRate, int seed = 1)
{
    juce::AudioBuffer<float> signal (numChannels, numSamples);
    juce::Random random (seed);
    const double twoPi = juce::MathConstants<double>::twoPi;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = signal.getWritePointer (c);

        for (int i = 0; i < numSamples; ++i)
        {
            const double t = (double) i / sampleRate;
            const double decay = std::exp (-3.0 * t);
            double s = 0.0;

            for (int h = 1; h <= 6; ++h)
            {
                s += decay * (0.14 / h) * std::sin (twoPi * 110.0 * h * t + 0.3 * h * (c + 1));
                s += decay * (0.08 / h) * std::sin (twoPi * 164.8 * h * t + 0.7 * h * c);
            }

            out[i] = (float) s + 0.01f * (random.nextFloat() * 2.0f - 1.0f);
        }
    }

    return signal;
}

inline void setParameters (KestrelAudioProcessor& processor, std::initializer_list<ParameterSetting> settings)
{
    for (const auto& s : settings)
        processor.setParamValue (s.id, s.value);
}

inline void setParameters (KestrelAudioProcessor& processor, const std::vector<ParameterSetting>& settings)
{
    for (const auto& s : settings)
        processor.setParamValue (s.id, s.value);
}

inline bool useMonoLayout (KestrelAudioProcessor& processor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    return processor.setBusesLayout (mono);
}

inline std::unique_ptr<KestrelAudioProcessor>
    makePreparedProcessor (int numChannels,
                           const std::vector<ParameterSetting>& settings,
                           double sampleRate,
                           int blockSize)
{
    auto processor = std::make_unique<KestrelAudioProcessor>();

    if (numChannels == 1)
        useMonoLayout (*processor);

    setParameters (*processor, settings);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

// Processes the audio in place in consecutive blocks whose lengths cycle through blockLengths.
inline void processInBlocks (juce::AudioProcessor& processor,
                             juce::AudioBuffer<float>& audio,
                             const std::vector<int>& blockLengths,
                             bool bypassed = false)
{
    juce::MidiBuffer midi;
    size_t next = 0;

    for (int start = 0; start < audio.getNumSamples();)
    {
        const int length = std::min (blockLengths[next], audio.getNumSamples() - start);
        next = (next + 1) % blockLengths.size();

        juce::AudioBuffer<float> block (
            audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);

        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);

        start += length;
    }
}

inline juce::AudioBuffer<float> render (juce::AudioProcessor& processor,
                                        const juce::AudioBuffer<float>& input,
                                        const std::vector<int>& blockLengths,
                                        bool bypassed = false)
{
    auto output = input;
    processInBlocks (processor, output, blockLengths, bypassed);
    return output;
}

// The largest difference over every channel; infinite when the shapes differ or a sample is NaN.
inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;

    float largest = 0.0f;

    for (int c = 0; c < a.getNumChannels(); ++c)
    {
        const auto comparison =
            compareSamples (a.getReadPointer (c), b.getReadPointer (c), (size_t) a.getNumSamples(), 0.0f);

        if (comparison.largestDifference > largest)
            largest = comparison.largestDifference;
    }

    return largest;
}
