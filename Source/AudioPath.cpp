#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double toneRampSeconds = 0.03;
constexpr double voicingRampSeconds = 0.04;
constexpr double widthRampSeconds = 0.04;
constexpr double levelRampSeconds = 0.03;

// Oversampled frames handed to the tone kernel at once; their controls and weights sit on the stack.
constexpr int toneStretchLength = 64;

// The stereo image never collapses to mono and never widens past twice the side signal.
constexpr float minimumSideFactor = 0.6f;
constexpr float maximumSideFactor = 2.0f;

// An id the tree does not hold reads as 0, and so does a value that is not a number: the framework's
// parameter tree accepts NaN from restored state, and one NaN would stay in every filter state for good.
float readParameter (const std::atomic<float>* value) noexcept
{
    const float v = value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    return std::isnan (v) ? 0.0f : v;
}

int modeIndexFromValue (float value) noexcept
{
    // std::round takes halves away from zero, unlike roundToInt.
    const float rounded = std::round (value);
    return rounded >= 2.0f ? ModeIndex::modern : (rounded >= 1.0f ? ModeIndex::rock : ModeIndex::clean);
}

struct VoicingTargets
{
    std::array<float, 3> weights;
    float widthScale;
};

VoicingTargets voicingTargetsForMode (int mode) noexcept
{
    if (mode <= ModeIndex::clean)
        return { { 1.0f, 0.0f, 0.0f }, 1.08f };

    if (mode == ModeIndex::rock)
        return { { 0.0f, 1.0f, 0.0f }, 1.0f };

    return { { 0.0f, 0.0f, 1.0f }, 0.94f };
}

float outputGainFromDecibels (float decibels) noexcept { return juce::Decibels::decibelsToGain (decibels); }

float powerTarget (float value) noexcept { return value >= 0.5f ? 1.0f : 0.0f; }

// The filters the framework's oversampler designs for one 2x half-band equiripple stage at maximum
// quality: transition widths of 0.1 and 0.12 of the band, halved for the first stage, and stop bands of
// -90 and -75 dB.
std::vector<float> halfBandFilter (float transitionWidth, float stopBandDecibels)
{
    const auto designed = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (
        transitionWidth * 0.5f, stopBandDecibels);
    const auto* taps = designed->getRawCoefficients();
    return { taps, taps + designed->getFilterOrder() + 1 };
}

// Even Room 0 keeps a little of the room, so the effect never sounds completely dry.
juce::Reverb::Parameters roomSettings (float roomPercent) noexcept
{
    const float r = 0.01f * roomPercent;

    juce::Reverb::Parameters settings;
    settings.roomSize = 0.2f + 0.22f * r;
    settings.damping = 0.42f;
    settings.wetLevel = 0.15f + 0.2f * r;
    settings.dryLevel = 1.0f - 0.16f * r;
    settings.width = 1.0f;
    settings.freezeMode = 0.0f;
    return settings;
}
} // namespace

//==============================================================================
void KestrelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    preparedChannels = getTotalNumInputChannels() >= 2 ? 2 : 1;
    preparedBlockSize = std::max (maximumExpectedSamplesPerBlock, 1);

    // The old oversampler goes only once the new one exists.
    auto newOversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        static_cast<size_t> (preparedChannels),
        1,
        juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
        true,
        true);
    oversampler = std::move (newOversampler);
    oversampler->initProcessing (static_cast<size_t> (preparedBlockSize));

    halfBandOversampler.prepare (
        halfBandFilter (0.10f, -90.0f), halfBandFilter (0.12f, -75.0f), preparedChannels, preparedBlockSize);

    latencySamples = juce::roundToInt (oversampler->getLatencyInSamples());
    setLatencySamples (latencySamples);

    dryDelayBuffer.setSize (preparedChannels, std::max (latencySamples, 1));
    dryBuffer.setSize (preparedChannels, preparedBlockSize);

    const double oversampledRate = static_cast<double> (oversampler->getOversamplingFactor()) * sampleRate;
    toneEngine.prepare (sampleRate, oversampledRate);

    // The reverb's own gain smoothers snap when its rate is set, so giving it the current room first
    // keeps it from fading in from its previous settings.
    setRoom (readParameter (raw.room));
    reverb.setSampleRate (sampleRate);
    roomReverb.setSampleRate (sampleRate);

    resetDSP();

    const auto snap = [] (juce::SmoothedValue<float>& smoother, double rate, double seconds, float value)
    {
        smoother.reset (rate, seconds);
        smoother.setCurrentAndTargetValue (value);
    };

    snap (tightSmoother, oversampledRate, toneRampSeconds, readParameter (raw.tight));
    snap (bodySmoother, oversampledRate, toneRampSeconds, readParameter (raw.body));
    snap (biteSmoother, oversampledRate, toneRampSeconds, readParameter (raw.bite));
    snap (fizzSmoother, oversampledRate, toneRampSeconds, readParameter (raw.fizz));
    snap (airSmoother, oversampledRate, toneRampSeconds, readParameter (raw.air));

    const auto voicing = voicingTargetsForMode (modeIndexFromValue (readParameter (raw.mode)));

    for (size_t v = 0; v < voicingWeightSmoothers.size(); ++v)
        snap (voicingWeightSmoothers[v], oversampledRate, voicingRampSeconds, voicing.weights[v]);

    snap (widthScaleSmoother, sampleRate, widthRampSeconds, voicing.widthScale);
    snap (widthSmoother, sampleRate, widthRampSeconds, 0.01f * readParameter (raw.width));
    snap (mixSmoother, sampleRate, levelRampSeconds, 0.01f * readParameter (raw.mix));
    snap (outputGainSmoother,
          sampleRate,
          levelRampSeconds,
          outputGainFromDecibels (readParameter (raw.output)));
    snap (powerSmoother, sampleRate, levelRampSeconds, powerTarget (readParameter (raw.power)));

    // The LV2 wrapper prepares once, right after it has created the plug-in.
    announceParameterValuesToLv2Host();
}

// Both reverbs always hold the same settings, whichever of them runs.
void KestrelAudioProcessor::setRoom (float roomPercent) noexcept
{
    reverbParameters = roomSettings (roomPercent);
    reverb.setParameters (reverbParameters);
    roomReverb.setParameters ({ reverbParameters.roomSize,
                                reverbParameters.damping,
                                reverbParameters.wetLevel,
                                reverbParameters.dryLevel,
                                reverbParameters.width,
                                reverbParameters.freezeMode });
}

void KestrelAudioProcessor::releaseResources() { resetDSP(); }

void KestrelAudioProcessor::resetDSP()
{
    toneEngine.reset();

    if (oversampler != nullptr)
        oversampler->reset();

    halfBandOversampler.reset();

    dryDelayBuffer.clear();
    dryBuffer.clear();
    dryDelayWriteIndex = 0;
    reverb.reset();
    roomReverb.reset();
}

//==============================================================================
void KestrelAudioProcessor::processInternal (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numInputChannels = getTotalNumInputChannels();

    for (int channel = numInputChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    const int numChannels = std::min (buffer.getNumChannels(), numInputChannels);

    if (numChannels <= 0 || numChannels != preparedChannels || numSamples == 0 || oversampler == nullptr
        || preparedBlockSize <= 0)
        return;

    tightSmoother.setTargetValue (readParameter (raw.tight));
    bodySmoother.setTargetValue (readParameter (raw.body));
    biteSmoother.setTargetValue (readParameter (raw.bite));
    fizzSmoother.setTargetValue (readParameter (raw.fizz));
    airSmoother.setTargetValue (readParameter (raw.air));
    widthSmoother.setTargetValue (0.01f * readParameter (raw.width));
    const float roomPercent = readParameter (raw.room);
    mixSmoother.setTargetValue (0.01f * readParameter (raw.mix));
    outputGainSmoother.setTargetValue (outputGainFromDecibels (readParameter (raw.output)));

    // The host's bypass drops to the dry signal at once; leaving it fades the effect back in.
    if (bypassed)
        powerSmoother.setCurrentAndTargetValue (0.0f);
    else
        powerSmoother.setTargetValue (powerTarget (readParameter (raw.power)));

    const auto voicing = voicingTargetsForMode (modeIndexFromValue (readParameter (raw.mode)));

    for (size_t v = 0; v < voicingWeightSmoothers.size(); ++v)
        voicingWeightSmoothers[v].setTargetValue (voicing.weights[v]);

    widthScaleSmoother.setTargetValue (voicing.widthScale);

    setRoom (roomPercent);

    const bool stereo = numChannels == 2;
    auto hostBlock =
        juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, static_cast<size_t> (numChannels));

    for (int start = 0; start < numSamples;)
    {
        const int length = std::min (numSamples - start, preparedBlockSize);

        // Dry delay: the dry signal is the input delayed by exactly the oversampler's latency, so it
        // lines up with the processed signal for mixing, power and bypass.
        int writeIndex = dryDelayWriteIndex;

        for (int c = 0; c < numChannels; ++c)
        {
            const auto* input = buffer.getReadPointer (c, start);
            auto* dry = dryBuffer.getWritePointer (c);

            if (latencySamples <= 0)
            {
                std::copy (input, input + length, dry);
                continue;
            }

            auto* line = dryDelayBuffer.getWritePointer (c);
            writeIndex = dryDelayWriteIndex;

            for (int i = 0; i < length; ++i)
            {
                dry[i] = line[writeIndex];
                line[writeIndex] = input[i];

                if (++writeIndex >= latencySamples)
                    writeIndex = 0;
            }
        }

        dryDelayWriteIndex = writeIndex;

        auto subBlock = hostBlock.getSubBlock (static_cast<size_t> (start), static_cast<size_t> (length));
        float* const hostChannels[] { buffer.getWritePointer (0, start),
                                      stereo ? buffer.getWritePointer (1, start) : nullptr };
        float* left = nullptr;
        float* right = nullptr;

        if (useFrameworkStages)
        {
            auto oversampled = oversampler->processSamplesUp (subBlock);
            left = oversampled.getChannelPointer (0);
            right = stereo ? oversampled.getChannelPointer (1) : nullptr;
        }
        else
        {
            halfBandOversampler.processUp (hostChannels, length);
            left = halfBandOversampler.oversampled (0);
            right = stereo ? halfBandOversampler.oversampled (1) : nullptr;
        }

        const int numFrames = 2 * length;

        // The kernel takes the frames a stretch at a time, each with its own controls and weights. A
        // smoother at rest returns its target and stays as it is, so while the tone and voicing smoothers
        // rest their frames repeat the previous values instead of working them out again. Targets only
        // change between blocks, so the frames where a group of smoothers moves come first in a stretch
        // and the rest are filled at once.
        Kestrel::Controls controls;
        std::array<float, Kestrel::numVoicings> weights {};
        const auto toneMoving = [this]
        {
            return tightSmoother.isSmoothing() || bodySmoother.isSmoothing() || biteSmoother.isSmoothing()
                   || fizzSmoother.isSmoothing() || airSmoother.isSmoothing();
        };
        const auto voicingMoving = [this]
        {
            return voicingWeightSmoothers[0].isSmoothing() || voicingWeightSmoothers[1].isSmoothing()
                   || voicingWeightSmoothers[2].isSmoothing();
        };

        for (int first = 0; first < numFrames; first += toneStretchLength)
        {
            const int stretchLength = std::min (numFrames - first, toneStretchLength);
            std::array<Kestrel::Controls, toneStretchLength> stretchControls;
            std::array<std::array<float, Kestrel::numVoicings>, toneStretchLength> stretchWeights;
            int k = 0;

            for (; k < stretchLength && ((first == 0 && k == 0) || toneMoving()); ++k)
            {
                const float tight = tightSmoother.getNextValue();
                const float body = bodySmoother.getNextValue();
                const float bite = biteSmoother.getNextValue();
                const float fizz = fizzSmoother.getNextValue();
                const float air = airSmoother.getNextValue();
                controls = Kestrel::Controls::fromToneValues (tight, body, bite, fizz, air);
                stretchControls[(size_t) k] = controls;
            }

            std::fill (stretchControls.begin() + k, stretchControls.begin() + stretchLength, controls);

            for (k = 0; k < stretchLength && ((first == 0 && k == 0) || voicingMoving()); ++k)
            {
                const float clean = voicingWeightSmoothers[0].getNextValue();
                const float rock = voicingWeightSmoothers[1].getNextValue();
                const float modern = voicingWeightSmoothers[2].getNextValue();
                weights = Kestrel::normaliseVoicingWeights (clean, rock, modern);
                stretchWeights[(size_t) k] = weights;
            }

            std::fill (stretchWeights.begin() + k, stretchWeights.begin() + stretchLength, weights);

            toneKernel (toneEngine,
                        left + first,
                        stereo ? right + first : nullptr,
                        numChannels,
                        stretchLength,
                        stretchControls.data(),
                        stretchWeights.data());
        }

        if (useFrameworkStages)
            oversampler->processSamplesDown (subBlock);
        else
            halfBandOversampler.processDown (hostChannels, length);

        // The reverb runs sample by sample with no state shared with the stages below, so one call for
        // the sub-block gives the same result; its output holds the dry input as well as the room.
        auto* wetLeft = buffer.getWritePointer (0, start);
        auto* wetRight = stereo ? buffer.getWritePointer (1, start) : nullptr;

        if (useFrameworkStages)
        {
            if (stereo)
                reverb.processStereo (wetLeft, wetRight, length);
            else
                reverb.processMono (wetLeft, length);
        }
        else
        {
            if (stereo)
                roomReverb.processStereo (wetLeft, wetRight, length);
            else
                roomReverb.processMono (wetLeft, length);
        }

        const auto* dryLeft = dryBuffer.getReadPointer (0);
        const auto* dryRight = stereo ? dryBuffer.getReadPointer (1) : nullptr;

        for (int i = 0; i < length; ++i)
        {
            const float width = widthSmoother.getNextValue();
            const float scale = widthScaleSmoother.getNextValue();
            const float mix = mixSmoother.getNextValue();
            const float gain = outputGainSmoother.getNextValue();
            const float power = powerSmoother.getNextValue();

            const auto blend = [&] (float dry, float wet)
            {
                if (bypassed)
                    return dry;

                return dry + power * (gain * (dry + mix * (wet - dry)) - dry);
            };

            if (stereo)
            {
                const float l = wetLeft[i];
                const float r = wetRight[i];
                const float mid = 0.5f * (l + r);
                const float side = 0.5f * (l - r);
                const float sideFactor = std::clamp (width * scale, minimumSideFactor, maximumSideFactor);

                wetLeft[i] = blend (dryLeft[i], 0.5f * (mid + sideFactor * side));
                wetRight[i] = blend (dryRight[i], 0.5f * (mid - sideFactor * side));
            }
            else
            {
                wetLeft[i] = blend (dryLeft[i], 0.5f * wetLeft[i]);
            }
        }

        start += length;
    }
}
