/*
 * Checks that Kestrel::RoomReverb produces exactly the samples juce::Reverb produces, with zero
 * tolerance. The check runs across four sample rates, mono and stereo, and each block pattern from
 * blockPatterns, while the settings glide, freeze and reset mid-run. Settings turns one set of
 * values into each reverb's parameter struct in the same field order.
 */
#include "BlockPatterns.h"
#include "RoomReverb.h"
#include "SampleComparison.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Settings
{
    float roomSize, damping, wetLevel, dryLevel, width, freezeMode;

    juce::Reverb::Parameters forFramework() const
    {
        return { roomSize, damping, wetLevel, dryLevel, width, freezeMode };
    }

    Kestrel::RoomReverb::Parameters forRoomReverb() const
    {
        return { roomSize, damping, wetLevel, dryLevel, width, freezeMode };
    }
};

// What the reverb meets over a run: the plug-in's own room settings, a move to the largest room and a
// narrower image (every gain and the damping glide), a frozen stretch, and back.
const std::vector<Settings> settingsInTurn {
    { 0.255f, 0.42f, 0.2f, 0.96f, 1.0f, 0.0f }, { 0.42f, 0.42f, 0.35f, 0.84f, 1.0f, 0.0f },
    { 0.9f, 0.1f, 0.6f, 0.3f, 0.4f, 0.0f },     { 0.9f, 0.1f, 0.6f, 0.3f, 0.4f, 1.0f },
    { 0.3f, 0.8f, 0.1f, 1.0f, 0.0f, 0.0f },
};

// Noise with bursts and gaps, so that the combs fill, ring out and are cleared while they ring; the
// settings change every few thousand samples, and both reverbs are reset once.
TEST (RoomReverb, ComputesExactlyWhatTheFrameworksReverbComputes)
{
    constexpr int length = 24000;
    constexpr int settingsPeriod = 4000;
    constexpr int resetAt = 15000;

    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int numChannels : { 1, 2 })
            for (const auto& pattern : blockPatterns)
            {
                juce::Reverb framework;
                Kestrel::RoomReverb fast;
                framework.setParameters (settingsInTurn[0].forFramework());
                fast.setParameters (settingsInTurn[0].forRoomReverb());
                framework.setSampleRate (sampleRate);
                fast.setSampleRate (sampleRate);

                juce::AudioBuffer<float> expected (numChannels, length);
                // The seed varies with channel count and pattern length, so the runs differ in
                // input.
                juce::Random random (numChannels * 7 + (int) pattern.size());

                // Every third stretch of 1500 samples is silent: samples 3000 to 4499, 7500 to
                // 8999, and so on.
                for (int c = 0; c < numChannels; ++c)
                    for (int i = 0; i < length; ++i)
                        expected.setSample (
                            c, i, (i / 1500) % 3 == 2 ? 0.0f : random.nextFloat() * 2.0f - 1.0f);

                // Copied before either reverb runs, so both process the same samples in place.
                auto actual = expected;
                size_t next = 0;
                bool wasReset = false;

                for (int start = 0; start < length;)
                {
                    // Block lengths cycle through the pattern, and the last block is cut short at
                    // the end of the buffer.
                    const int n = std::min (pattern[next], length - start);
                    next = (next + 1) % pattern.size();

                    // Settings are chosen at each block's start, so they switch at the first block
                    // starting at or after a multiple of 4000. A block starting at 12000 uses row
                    // 3, the frozen one, and one starting at 20000 wraps to row 0.
                    const auto& settings =
                        settingsInTurn[(size_t) (start / settingsPeriod) % settingsInTurn.size()];
                    framework.setParameters (settings.forFramework());
                    fast.setParameters (settings.forRoomReverb());

                    // Both reverbs are reset once, at the first block that starts at or after
                    // sample 15000.
                    if (start >= resetAt && ! wasReset)
                    {
                        framework.reset();
                        fast.reset();
                        wasReset = true;
                    }

                    if (numChannels == 2)
                    {
                        framework.processStereo (
                            expected.getWritePointer (0, start), expected.getWritePointer (1, start), n);
                        fast.processStereo (
                            actual.getWritePointer (0, start), actual.getWritePointer (1, start), n);
                    }
                    else
                    {
                        framework.processMono (expected.getWritePointer (0, start), n);
                        fast.processMono (actual.getWritePointer (0, start), n);
                    }

                    start += n;
                }

                for (int c = 0; c < numChannels; ++c)
                    EXPECT_TRUE (
                        compareSamples (
                            actual.getReadPointer (c), expected.getReadPointer (c), (size_t) length, 0.0f)
                            .agrees())
                        << "at " << sampleRate << " Hz, " << numChannels << " channel(s), blocks of "
                        << describeBlockLengths (pattern) << ", channel " << c;
            }
}

} // namespace
