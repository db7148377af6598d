/*
 * Renders one ten-second test programme through two prepared processors and checks that their
 * outputs agree within 1e-6 per sample. One processor keeps its own tone kernel, and the other is
 * switched to the reference processFrames kernel with framework stages. makeProgramme builds the
 * input once. renderWithMovingControls then feeds it to each processor in 512-sample blocks and
 * changes the tone controls and the voicing before given blocks, on the same schedule for both.
 * Each voicing runs in stereo and mono. The two renders must also differ somewhere, and the output
 * must differ from the dry input by more than 0.01.
 */
#include "AudioTestHelpers.h"
#include "SampleComparison.h"
#include "reference/ReferenceToneEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace
{

// At 48 kHz the programme is 480000 samples long, and the half-second control step below is 24000
// samples.
constexpr double renderSampleRate = 48000.0;
constexpr double twoPi = 6.28318530717958647693;

// Ten seconds of what a guitar effect meets: a plucked chord ringing out, pink noise, and a full-scale
// sine sweep over the audio band.
juce::AudioBuffer<float> makeProgramme (int numChannels)
{
    const int length = static_cast<int> (10.0 * renderSampleRate);
    // 480000 / 3 = 160000 with no remainder, so the chord, the noise and the sweep each get
    // exactly 160000 samples.
    const int part = length / 3;
    juce::AudioBuffer<float> audio (numChannels, length);
    // A fixed seed makes the noise the same on every run.
    juce::Random random (7);
    // The filter keeps three poles for each of at most two channels, so numChannels must not
    // exceed 2.
    std::array<std::array<float, 3>, 2> pink {};
    double sweepPhase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / renderSampleRate;
        double sweepIncrement = 0.0;

        if (i >= 2 * part)
        {
            // Progress runs from 0 to just under 1 across the last third. The frequency is 20 ·
            // 1000^progress Hz, rising exponentially from 20 Hz towards 20 kHz; at progress 0.5 it
            // is about 632 Hz.
            const double progress = (double) (i - 2 * part) / (length - 2 * part);
            sweepIncrement = twoPi * 20.0 * std::pow (1000.0, progress) / renderSampleRate;
        }

        // The phase is integrated sample by sample, so the sweep stays continuous while its
        // frequency changes. Before the sweep the increment is 0 and the phase stays at 0.
        sweepPhase += sweepIncrement;

        for (int c = 0; c < numChannels; ++c)
        {
            float x = 0.0f;

            if (i < part)
            {
                // The chord is plucked again every 1.1 s. Local time restarts at 0, and the decay
                // falls to exp(-2.75), about 0.064, just before the next pluck.
                const double local = std::fmod (t, 1.1);
                const double decay = std::exp (-2.5 * local);

                // Six harmonics of four notes, each weighted 0.12/h and offset by 0.5·h·c radians
                // per channel so the channels differ. The peak is bounded by 0.48 · (1 + 1/2 + … +
                // 1/6), about 1.18.
                for (int h = 1; h <= 6; ++h)
                    for (const double f : { 110.0, 164.8, 220.0, 277.2 })
                        x += static_cast<float> (decay * (0.12 / h)
                                                 * std::sin (twoPi * f * h * local + 0.5 * h * c));
            }
            else if (i < 2 * part)
            {
                // Paul Kellet's economy pink filter.
                auto& b = pink[(size_t) c];
                // A single Random serves both channels, so in stereo the two channels draw
                // alternate values.
                const float w = random.nextFloat() * 2.0f - 1.0f;
                b[0] = 0.99765f * b[0] + w * 0.0990460f;
                b[1] = 0.96300f * b[1] + w * 0.2965164f;
                b[2] = 0.57000f * b[2] + w * 1.0526913f;
                x = 0.3f * (b[0] + b[1] + b[2] + w * 0.1848f);
            }
            else
            {
                x = static_cast<float> (std::sin (sweepPhase + 0.3 * c));
            }

            audio.setSample (c, i, x);
        }
    }

    return audio;
}

// Renders the programme in blocks of 512, moving the tone controls every half second (each move a
// ramp of the tone smoothers) and the voicing away and back once.
juce::AudioBuffer<float> renderWithMovingControls (KestrelAudioProcessor& processor,
                                                   const juce::AudioBuffer<float>& input,
                                                   float voicing)
{
    constexpr int blockSize = 512;
    // The copy is processed in place, so the same input can be given to both processors unchanged.
    auto audio = input;
    juce::MidiBuffer midi;
    const std::array<std::array<float, 5>, 4> toneSettings { {
        { 3.0f, 2.5f, 4.0f, 4.5f, 1.5f },
        { 12.0f, -12.0f, 12.0f, -12.0f, 12.0f },
        { -12.0f, 12.0f, -12.0f, 12.0f, -12.0f },
        { 0.0f, 6.0f, -3.0f, 0.0f, 9.0f },
    } };
    const char* const toneIds[] { "tight", "body", "bite", "fizz", "air" };
    int step = 0;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // Blocks start at multiples of 512, and any 512-wide window holds exactly one of them. So
        // exactly one block in each 24000-sample half second applies the next setting, giving 20
        // moves that cycle the four settings five times.
        if (start % 24000 < blockSize)
        {
            const auto& tone = toneSettings[(size_t) (step++ % (int) toneSettings.size())];

            for (size_t p = 0; p < tone.size(); ++p)
                processor.setParamValue (toneIds[p], tone[p]);
        }

        // Block 500 starts at sample 256000 (about 5.33 s). The voicing steps to the next of 0, 1
        // and 2, wrapping 2 to 0. Block 700, at sample 358400, sets it back.
        if (start / blockSize == 500)
            processor.setParamValue ("mode", std::fmod (voicing + 1.0f, 3.0f));

        if (start / blockSize == 700)
            processor.setParamValue ("mode", voicing);

        // 480000 / 512 = 937.5, so the final block is 256 samples.
        const int length = std::min (blockSize, audio.getNumSamples() - start);
        // This buffer refers to the audio's own channel memory from sample start, so processBlock
        // writes its result straight into audio.
        juce::AudioBuffer<float> block (
            audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }

    return audio;
}

TEST (ToneKernelRender, TenSecondsWithMovingControlsMatchTheStraightforwardKernel)
{
    for (const float voicing : { 0.0f, 1.0f, 2.0f })
        for (const int channels : { 2, 1 })
        {
            // Both processors start from identical parameters, so any difference comes from the
            // kernel and the stages alone.
            const std::vector<ParameterSetting> settings { { "mode", voicing }, { "room", 35.0f } };
            auto plugIn = makePreparedProcessor (channels, settings, renderSampleRate, 512);
            auto straightforward = makePreparedProcessor (channels, settings, renderSampleRate, 512);
            straightforward->toneKernel = Kestrel::Reference::processFrames;
            straightforward->useFrameworkStages = true;

            const auto input = makeProgramme (channels);
            const auto expected = renderWithMovingControls (*straightforward, input, voicing);
            const auto actual = renderWithMovingControls (*plugIn, input, voicing);

            const auto where = "voicing " + std::to_string ((int) voicing) + ", " + std::to_string (channels)
                               + " channel(s)";
            float summedDifferences = 0.0f;

            for (int c = 0; c < channels; ++c)
            {
                const auto comparison = compareSamples (actual.getReadPointer (c),
                                                        expected.getReadPointer (c),
                                                        (size_t) input.getNumSamples(),
                                                        1.0e-6f);
                EXPECT_TRUE (comparison.agrees()) << where << ", channel " << c;
                // The per-channel largest differences are summed only to show that the renders are
                // not bit-identical.
                summedDifferences += comparison.largestDifference;
            }

            // The two differ only in their tanh, by a unit in the last place here and there.
            EXPECT_GT (summedDifferences, 0.0f) << where;
            // The dry input is compared against the output so that a processor passing audio
            // through untouched cannot satisfy the agreement check.
            EXPECT_GT (largestDifference (actual, input), 0.01f) << where << ": the effect should be heard";
        }
}

} // namespace
