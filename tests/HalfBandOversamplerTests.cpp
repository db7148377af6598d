/*
 * Checks HalfBandOversampler, on each instruction-set path, against the framework's two-times
 * oversampler built with a half-band equiripple FIR. Both sides get taps from the same design
 * calls. The first test runs several rates, channel counts and block patterns. Each block is
 * upsampled on both sides and compared, then both oversampled buffers are overwritten with the
 * same noise, then both are downsampled. The whole downsampled output is compared at the end. The
 * second test pins the latency, checks where an impulse lands and its gain, and checks that reset
 * leaves no trace of earlier input.
 */
#include "BlockPatterns.h"
#include "HalfBandOversampler.h"
#include "InstructionSetCases.h"
#include "SampleComparison.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Kestrel::HalfBandOversampler;
using Kestrel::InstructionSet;

// Returns the taps from the framework's half-band design, which number the filter order plus one.
std::vector<float> designedHalfBand (float transitionWidth, float stopBandDecibels)
{
    const auto designed = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (
        transitionWidth, stopBandDecibels);
    const auto* taps = designed->getRawCoefficients();
    return { taps, taps + designed->getFilterOrder() + 1 };
}

// White noise with a loud tone near the top of the band, where the filters work hardest.
std::vector<float> testSignal (int numSamples, double sampleRate, int seed)
{
    // The caller's seed is c + 1, so each channel gets different noise.
    juce::Random random (seed);
    std::vector<float> signal ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
        signal[(size_t) i] =
            0.5f * (random.nextFloat() * 2.0f - 1.0f)
            + 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * 0.45 * i * 20000.0 / sampleRate);

    return signal;
}

class HalfBandOversamplerPath : public testing::TestWithParam<InstructionSet>
{
};

// Up and down separately, each against the framework's oversampler built as the processor builds it:
// the oversampled signal is replaced with fresh noise between the two, so that the downsampler meets
// signals the upsampler could not have made. Every sample must carry the same bits.
TEST_P (HalfBandOversamplerPath, ComputesExactlyWhatTheFrameworksOversamplerComputes)
{
    SKIP_UNLESS_THIS_PROCESSOR_RUNS (GetParam());

    constexpr int length = 8192;

    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int numChannels : { 1, 2 })
            for (const auto& pattern : blockPatterns)
            {
                // Both oversamplers are sized for the pattern's longest block, so no block exceeds
                // what they were prepared for.
                const int largest = *std::max_element (pattern.begin(), pattern.end());
                // One stage gives two-times oversampling. The last two arguments ask for maximum
                // quality and an integer latency.
                juce::dsp::Oversampling<float> framework (
                    (size_t) numChannels,
                    1,
                    juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                    true,
                    true);
                framework.initProcessing ((size_t) largest);

                HalfBandOversampler fast;
                // The two designs here are the same pair that the second test uses.
                fast.prepare (
                    designedHalfBand (0.05f, -90.0f), designedHalfBand (0.06f, -75.0f), numChannels, largest);
                fast.useInstructionSet (GetParam());

                // Both buffers start from the same signal. The framework works in expected, and
                // the fast oversampler works in actual.
                juce::AudioBuffer<float> expected (numChannels, length), actual (numChannels, length);

                for (int c = 0; c < numChannels; ++c)
                {
                    const auto signal = testSignal (length, sampleRate, c + 1);
                    expected.copyFrom (c, 0, signal.data(), length);
                    actual.copyFrom (c, 0, signal.data(), length);
                }

                // A fixed seed makes the replacement noise the same on every run.
                juce::Random replacement (99);
                size_t next = 0;
                const auto where = "at " + std::to_string ((int) sampleRate) + " Hz, "
                                   + std::to_string (numChannels) + " channel(s), blocks of "
                                   + describeBlockLengths (pattern);

                for (int start = 0; start < length;)
                {
                    // The last block is cut to the samples that remain.
                    const int n = std::min (pattern[next], length - start);
                    next = (next + 1) % pattern.size();

                    juce::dsp::AudioBlock<float> block (
                        expected.getArrayOfWritePointers(), (size_t) numChannels, (size_t) start, (size_t) n);
                    auto frameworkUp = framework.processSamplesUp (block);

                    // In mono, the second channel pointer is null.
                    float* channels[] { actual.getWritePointer (0, start),
                                        numChannels == 2 ? actual.getWritePointer (1, start) : nullptr };
                    fast.processUp (channels, n);

                    for (int c = 0; c < numChannels; ++c)
                    {
                        // Each channel has 2n oversampled samples, and they must match exactly.
                        ASSERT_TRUE (compareSamples (fast.oversampled (c),
                                                     frameworkUp.getChannelPointer ((size_t) c),
                                                     (size_t) (2 * n),
                                                     0.0f)
                                         .agrees())
                            << "upsampled " << where << ", channel " << c << ", block at " << start;

                        // The chained assignment stores one draw into both buffers. The two
                        // downsamplers therefore see identical input that neither upsampler
                        // produced.
                        for (int k = 0; k < 2 * n; ++k)
                            frameworkUp.getChannelPointer ((size_t) c)[k] = fast.oversampled (c)[k] =
                                replacement.nextFloat() * 2.0f - 1.0f;
                    }

                    // Both downsamplers write n samples back in place: the framework into expected
                    // through the block, the fast one into actual through the channel pointers.
                    framework.processSamplesDown (block);
                    fast.processDown (channels, n);
                    start += n;
                }

                // Checked once all blocks are done, so filter state carried between blocks is
                // covered too.
                for (int c = 0; c < numChannels; ++c)
                    EXPECT_TRUE (
                        compareSamples (
                            actual.getReadPointer (c), expected.getReadPointer (c), (size_t) length, 0.0f)
                            .agrees())
                        << "downsampled " << where << ", channel " << c;
            }
}

INSTANTIATE_TEST_SUITE_P (HalfBandOversampler,
                          HalfBandOversamplerPath,
                          everyInstructionSet(),
                          instructionSetTestName);

TEST (HalfBandOversampler, HasTheFrameworksLatencyAndStartsAgainFromSilenceAfterAReset)
{
    juce::dsp::Oversampling<float> framework (
        2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    framework.initProcessing (64);

    const auto prepared = []
    {
        auto oversampler = std::make_unique<HalfBandOversampler>();
        oversampler->prepare (designedHalfBand (0.05f, -90.0f), designedHalfBand (0.06f, -75.0f), 2, 64);
        return oversampler;
    };

    // Puts the same signal on both channels and runs one 64-sample block up and then down. It
    // returns the left channel.
    const auto run = [] (HalfBandOversampler& oversampler, std::vector<float> left)
    {
        auto right = left;
        float* channels[] { left.data(), right.data() };
        oversampler.processUp (channels, 64);
        oversampler.processDown (channels, 64);
        return left;
    };

    auto used = prepared();
    // The latency is pinned at 49 samples and must also equal what the framework reports.
    EXPECT_EQ (used->latencyInSamples(), 49);
    EXPECT_EQ ((float) used->latencyInSamples(), framework.getLatencyInSamples());

    // An impulse comes out the latency later, at the filters' passband gain.
    std::vector<float> impulse (64, 0.0f);
    impulse[0] = 1.0f;
    const auto response = run (*used, impulse);
    // The peak is chosen by absolute value, so a negative tap could also win.
    const auto peak = std::max_element (
        response.begin(), response.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    // The 64-sample block is long enough for the delayed impulse, at index 49, to appear within
    // it.
    EXPECT_EQ (peak - response.begin(), 49);
    EXPECT_NEAR (*peak, 1.0f, 0.05f);

    // After reset, the output must match a newly prepared oversampler bit for bit, so nothing from
    // the impulse may remain in the filters.
    used->reset();
    const auto noise = testSignal (64, 48000.0, 3);
    EXPECT_TRUE (compareSamples (run (*used, noise), run (*prepared(), noise), 0.0f).agrees());
}

} // namespace
