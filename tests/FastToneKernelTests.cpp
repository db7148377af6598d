/*
 * Checks the vectorised tone kernel, on each instruction-set path, against the straightforward
 * kernel in the reference namespace, using one synthetic stimulus with a control and
 * voicing-weight set for every frame. For each KernelCase, a fresh pair of engines is prepared
 * alike, inside a FloatingPointMode that holds for that case only. The reference is fed frame by
 * frame and the fast engine in stretches of the case's lengths. The outputs are then compared
 * sample by sample. The exact test also compares every filter and detector state pair through
 * forEachStateValue. A last test checks that the block length alone never changes the output.
 */
#include "InstructionSetCases.h"
#include "SampleComparison.h"
#include "ToneEngine.h"
#include "reference/ReferenceToneEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace
{

using namespace Kestrel;

constexpr double pi = 3.14159265358979323846;

// The processor runs the kernel with denormals flushed; both modes must agree with the reference
// under the same mode.
class FloatingPointMode
{
public:
    // The saved register value is read when the member is initialised, before this body runs.
    // Extra bits are ORed in only when flushing is asked for. On builds without SSE the flag is
    // ignored, so both modes run the same.
    explicit FloatingPointMode (bool flushDenormals)
    {
#if defined(__SSE__) || defined(__x86_64__)
        if (flushDenormals)
            _mm_setcsr (saved | 0x8040u);
#else
        (void) flushDenormals;
#endif
    }

    ~FloatingPointMode()
    {
#if defined(__SSE__) || defined(__x86_64__)
        // Restores the register as it was found, so one case's mode cannot leak into the next loop
        // iteration or the next test.
        _mm_setcsr (saved);
#endif
    }

private:
#if defined(__SSE__) || defined(__x86_64__)
    const unsigned int saved = _mm_getcsr();
#endif
};

// Applies std::tanh to one value at a time, in the form that tanhStage takes. The exact test
// installs it so that both kernels share one tanh.
void platformTanh (float* values, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] = std::tanh (values[i]);
}

// Oversampled frames with everything the kernel reacts to: a plucked chord, pink noise and a
// full-scale sine sweep in turn, with gaps of silence and a quiet stretch, while all five tone
// values ramp across their range and the voicings crossfade, as the smoothers would move them.
struct Stimulus
{
    // All four vectors hold one entry per frame, so the engines can be given new controls and
    // weights on every frame.
    std::vector<float> left, right;
    std::vector<Controls> controls;
    std::vector<std::array<float, numVoicings>> weights;
};

// Splits the frames into thirds by integer division. For 60000 frames: frames 0 to 19999 are the
// chord, 20000 to 39999 are the noise, and 40000 to 59999 are the sweep. Any remainder falls into
// the sweep.
Stimulus makeStimulus (int numFrames, double rate)
{
    Stimulus s;
    s.left.resize ((size_t) numFrames);
    s.right.resize ((size_t) numFrames);
    s.controls.resize ((size_t) numFrames);
    s.weights.resize ((size_t) numFrames);

    // A fixed seed makes the stimulus the same on every run. It must be nonzero, because a
    // xorshift state of zero stays zero.
    uint32_t noiseState = 0x2545f491u;
    const auto white = [&noiseState]
    {
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        // Keeps the top 24 bits and divides by 2^23, giving [0, 2). Subtracting 1 gives white
        // noise in [-1, 1).
        return static_cast<float> (noiseState >> 8) / 8388608.0f - 1.0f;
    };

    // Paul Kellet's economy pink filter.
    std::array<std::array<float, 3>, 2> pink {};
    // Each channel keeps its own three filter states. Both channels draw from the one white
    // generator, left first and then right, within each frame.
    const auto pinkNoise = [&] (size_t ch)
    {
        auto& b = pink[ch];
        const auto w = white();
        b[0] = 0.99765f * b[0] + w * 0.0990460f;
        b[1] = 0.96300f * b[1] + w * 0.2965164f;
        b[2] = 0.57000f * b[2] + w * 1.0526913f;
        return 0.25f * (b[0] + b[1] + b[2] + w * 0.1848f);
    };

    const int third = numFrames / 3;
    double sweepPhase = 0.0;

    for (int n = 0; n < numFrames; ++n)
    {
        const double t = n / rate;
        float l = 0.0f, r = 0.0f;

        if (n < third)
        {
            // The time restarts every 0.5 s, giving a fresh pluck each half second. The decay
            // falls to exp(-3), about 0.05, just before the next pluck.
            const double local = std::fmod (t, 0.5);
            const double decay = std::exp (-6.0 * local);

            // Five harmonics of each of three fundamentals, at amplitude 0.2/h. The right channel
            // adds a phase of 0.4·h per harmonic so that the channels differ.
            for (int h = 1; h <= 5; ++h)
                for (const double f : { 82.4, 123.5, 164.8 })
                {
                    l += static_cast<float> (decay * (0.2 / h) * std::sin (2.0 * pi * f * h * local));
                    r += static_cast<float> (decay * (0.2 / h)
                                             * std::sin (2.0 * pi * f * h * local + 0.4 * h));
                }
        }
        else if (n < 2 * third)
        {
            // Each fourth stretch of 4000 frames is quiet. For example, n = 12000 to 15999 gives
            // (n/4000)%4 == 3 and a level of 0.002.
            const float level = (n / 4000) % 4 == 3 ? 0.002f : 1.0f;
            l = level * pinkNoise (0);
            r = level * pinkNoise (1);
        }
        else
        {
            // Progress runs from 0 to 1 over the last third, so the frequency 20·1000^progress
            // goes from 20 Hz to 20 kHz. The phase is accumulated rather than computed from t, so
            // the changing frequency never makes it jump.
            const double progress = (double) (n - 2 * third) / (numFrames - 2 * third);
            sweepPhase += 2.0 * pi * 20.0 * std::pow (1000.0, progress) / rate;
            l = static_cast<float> (std::sin (sweepPhase));
            r = static_cast<float> (std::sin (sweepPhase + 0.5));
        }

        // Applies to every section. Each fifth stretch of 6000 frames, such as n = 24000 to 29999,
        // is made silent.
        if ((n / 6000) % 5 == 4)
            l = r = 0.0f;

        s.left[(size_t) n] = l;
        s.right[(size_t) n] = r;

        // A triangle between -12 and +12 that takes 2·period frames to cycle. The phase is counted
        // in periods. For example, n = 2900 with period 2900 and phase 0 gives x = 1 and so +12.
        // Because n and phase are never negative, fmod stays in [0, 2).
        const auto ramp = [n] (int period, float phase)
        {
            const float x = std::fmod (static_cast<float> (n) / static_cast<float> (period) + phase, 2.0f);
            return -12.0f + 24.0f * (x < 1.0f ? x : 2.0f - x);
        };

        // The five periods differ, so the tone values rarely reach their extremes together.
        s.controls[(size_t) n] = Controls::fromToneValues (
            ramp (2900, 0.0f), ramp (3700, 0.5f), ramp (4100, 1.2f), ramp (3100, 0.8f), ramp (5300, 1.6f));

        // Each fade is a sine that moves between 0 and 1 over period frames.
        const auto fade = [n] (int period, float phase)
        { return 0.5f + 0.5f * static_cast<float> (std::sin (2.0 * pi * n / period + phase)); };

        s.weights[(size_t) n] =
            normaliseVoicingWeights (fade (7000, 0.0f), fade (9000, 2.0f), fade (11000, 4.0f));
    }

    return s;
}

struct Output
{
    std::vector<float> left, right;
};

// Works on a copy of the stimulus. In mono it feeds a right value of 0 and never writes out.right,
// so the right comparison then checks that the fast engine also leaves the right samples as given.
Output runReference (Reference::ToneEngine& engine, const Stimulus& s, int numChannels)
{
    Output out { s.left, s.right };

    for (size_t n = 0; n < s.left.size(); ++n)
    {
        float frame[2] { out.left[n], numChannels == 2 ? out.right[n] : 0.0f };
        engine.processFrame (frame, numChannels, s.controls[n], s.weights[n]);
        out.left[n] = frame[0];

        if (numChannels == 2)
            out.right[n] = frame[1];
    }

    return out;
}

// Runs processBlock over consecutive stretches whose lengths cycle through the given ones.
Output runInBlocks (ToneEngine& engine, const Stimulus& s, int numChannels, const std::vector<int>& lengths)
{
    Output out { s.left, s.right };
    size_t next = 0;

    for (int start = 0; start < (int) s.left.size();)
    {
        // The last stretch is cut to the frames that remain. Stepping through the cycle of lengths
        // makes the stretches start at many different offsets.
        const int length = std::min (lengths[next], (int) s.left.size() - start);
        next = (next + 1) % lengths.size();
        // In mono, no right pointer is passed.
        engine.processBlock (out.left.data() + start,
                             numChannels == 2 ? out.right.data() + start : nullptr,
                             numChannels,
                             length,
                             s.controls.data() + start,
                             s.weights.data() + start);
        start += length;
    }

    return out;
}

// Calls visit with each matching state value of the two engines and a label naming it. Every
// channel up to maxChannels is visited, so in mono the unused channel's state must match as well.
template <typename Visit>
void forEachStateValue (const ToneEngine& a, const ToneEngine& b, Visit&& visit)
{
    for (size_t ch = 0; ch < maxChannels; ++ch)
    {
        for (size_t slot = 0; slot < numFixedSlots; ++slot)
        {
            const auto where = "F" + std::to_string (slot) + " channel " + std::to_string (ch);
            visit (a.fixedFilters[ch][slot].z1, b.fixedFilters[ch][slot].z1, where + " z1");
            visit (a.fixedFilters[ch][slot].z2, b.fixedFilters[ch][slot].z2, where + " z2");
        }

        for (size_t v = 0; v < numVoicings; ++v)
            for (size_t slot = 0; slot < numVoicingSlots; ++slot)
            {
                const auto where = "voicing " + std::to_string (v) + " V" + std::to_string (slot)
                                   + " channel " + std::to_string (ch);
                visit (a.voicings[v].filters[ch][slot].z1, b.voicings[v].filters[ch][slot].z1, where + " z1");
                visit (a.voicings[v].filters[ch][slot].z2, b.voicings[v].filters[ch][slot].z2, where + " z2");
            }
    }

    for (size_t d = 0; d < numDetectors; ++d)
        visit (a.detectors[d].level, b.detectors[d].level, "detector " + std::to_string (d));

    for (size_t v = 0; v < numVoicings; ++v)
        visit (a.voicings[v].biteDetector.level,
               b.voicings[v].biteDetector.level,
               "bite detector " + std::to_string (v));
}

struct KernelCase
{
    int channels;
    bool flushDenormals;
    std::vector<int> lengths;
};

std::string describe (const KernelCase& c)
{
    std::string lengths;

    for (const auto length : c.lengths)
        lengths += std::to_string (length) + " ";

    return std::to_string (c.channels) + " channel(s), " + (c.flushDenormals ? "flushing" : "keeping")
           + " denormals, stretches of " + lengths;
}

// The cases cover both channel counts and both denormal modes. The lengths include single frames,
// full 1024-frame blocks and lengths just either side of 64.
const std::vector<KernelCase>& kernelCases()
{
    static const std::vector<KernelCase> cases {
        { 2, true, { 1024 } },    { 1, true, { 1024 } },         { 2, false, { 64 } },
        { 1, false, { 63, 65 } }, { 2, true, { 1, 7, 200, 3 } }, { 1, true, { 1, 129 } },
    };
    return cases;
}

// Every path of the kernel, one per instruction set, against the straightforward kernel.
class FastToneKernelPath : public testing::TestWithParam<InstructionSet>
{
};

TEST_P (FastToneKernelPath, WithThePlatformTanhIsBitForBitTheStraightforwardKernel)
{
    SKIP_UNLESS_THIS_PROCESSOR_RUNS (GetParam());

    // Only the tanh differs between the two kernels; with the same tanh, every output sample and
    // every piece of state must be identical, including the untouched right channel in mono.
    const auto stimulus = makeStimulus (60000, 96000.0);

    for (const auto& c : kernelCases())
    {
        // The mode is set before the engines are built and prepared, and it lasts only for this
        // case.
        const FloatingPointMode mode (c.flushDenormals);
        Reference::ToneEngine reference;
        ToneEngine fast;
        reference.prepare (48000.0, 96000.0);
        fast.prepare (48000.0, 96000.0);
        fast.useInstructionSet (GetParam());
        // Gives the fast kernel the same tanh as the reference, so the two should differ in
        // nothing.
        fast.tanhStage = platformTanh;

        const auto expected = runReference (reference, stimulus, c.channels);
        const auto actual = runInBlocks (fast, stimulus, c.channels, c.lengths);

        // A tolerance of 0 demands identical samples. ASSERT stops at the first case whose output
        // differs, before its state is compared.
        ASSERT_TRUE (compareSamples (actual.left, expected.left, 0.0f).agrees()) << describe (c) << ", left";
        ASSERT_TRUE (compareSamples (actual.right, expected.right, 0.0f).agrees())
            << describe (c) << ", right";

        // Compares the state only after the whole stimulus, once every stretch has been processed.
        forEachStateValue (fast,
                           reference,
                           [&] (auto a, auto b, const std::string& where)
                           { EXPECT_EQ (a, b) << describe (c) << ", " << where; });
    }
}

// Each kernel keeps its own tanh here, at 44100 Hz oversampled to 88200 Hz, over a longer
// stimulus.
TEST_P (FastToneKernelPath, StaysWithinAMillionthOfTheStraightforwardKernel)
{
    SKIP_UNLESS_THIS_PROCESSOR_RUNS (GetParam());

    const auto stimulus = makeStimulus (96000, 96000.0);

    for (const auto& c : kernelCases())
    {
        const FloatingPointMode mode (c.flushDenormals);
        Reference::ToneEngine reference;
        ToneEngine fast;
        reference.prepare (44100.0, 88200.0);
        fast.prepare (44100.0, 88200.0);
        fast.useInstructionSet (GetParam());

        const auto expected = runReference (reference, stimulus, c.channels);
        const auto actual = runInBlocks (fast, stimulus, c.channels, c.lengths);

        const auto left = compareSamples (actual.left, expected.left, 1.0e-6f);
        const auto right = compareSamples (actual.right, expected.right, 1.0e-6f);

        EXPECT_TRUE (left.agrees()) << describe (c) << ", left";
        EXPECT_TRUE (right.agrees()) << describe (c) << ", right";
        // A zero total would mean the tanh functions never differed, and then the tolerance check
        // above would prove nothing.
        EXPECT_GT (left.largestDifference + right.largestDifference, 0.0f)
            << describe (c) << ": the kernels' tanh functions should differ somewhere";
    }
}

INSTANTIATE_TEST_SUITE_P (FastToneKernel, FastToneKernelPath, everyInstructionSet(), instructionSetTestName);

// Uses the engine's default path. Stretches of 500 and 31 must give exactly the bits that
// one-frame stretches give, in both channel layouts.
TEST (FastToneKernel, BlocksGiveExactlyWhatSingleFramesGive)
{
    const auto stimulus = makeStimulus (20000, 96000.0);

    for (const int channels : { 1, 2 })
    {
        ToneEngine byBlock, byFrame;
        byBlock.prepare (48000.0, 96000.0);
        byFrame.prepare (48000.0, 96000.0);

        const auto blocks = runInBlocks (byBlock, stimulus, channels, { 500, 31 });
        const auto frames = runInBlocks (byFrame, stimulus, channels, { 1 });

        EXPECT_TRUE (compareSamples (blocks.left, frames.left, 0.0f).agrees())
            << channels << " channel(s), left";
        EXPECT_TRUE (compareSamples (blocks.right, frames.right, 0.0f).agrees())
            << channels << " channel(s), right";
    }
}

} // namespace
