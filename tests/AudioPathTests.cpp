/*
 * Checks the processor's audio path against expectations the test builds for itself. These are a
 * reference chain assembled from the framework's oversampler, the framework's reverb and the tone
 * kernel, copies of the input delayed by the reported latency, and ramp lengths worked out from
 * the host rate. Settings holds plain parameter values and turns them into the list the helpers
 * apply, while with() edits a default Settings through a lambda. Many tests read the processor's
 * members directly, such as its smoothers, dry delay buffer, oversampler and tone kernel hook, to
 * check state after preparation, release or processing. The robustness part sends every voicing
 * and extreme through sweep(), which processes two halves of a signal at different settings and
 * then scans the result in place.
 */
#include "AudioTestHelpers.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
// Host sample rate for most tests. At this rate the 1440- and 1920-sample ramp lengths used below
// are 30 ms and 40 ms.
constexpr double rate = 48000.0;

// Plain parameter values, in the order a host lists them.
struct Settings
{
    bool power = true;
    // Index of the voicing; referenceChain sets a one-hot weight at this index, so it must stay 0,
    // 1 or 2 (Clean, Rock and Modern in the case names).
    int mode = 1;
    // The tests set tone values between -12 and 12.
    float tight = 3.0f, body = 2.5f, bite = 4.0f, fizz = 4.5f, air = 1.5f;
    // Width, room and mix are percentages, divided by 100 where they are used; output is in dB and
    // becomes a gain of 10^(dB/20).
    float width = 120.0f, room = 25.0f, mix = 70.0f, output = 0.0f;

    // Lists all eleven parameters, with power as 1 or 0 and mode as a float, so applying the list
    // overwrites every value and not only the ones a case changed.
    std::vector<ParameterSetting> asParameters() const
    {
        return { { "power", power ? 1.0f : 0.0f },
                 { "mode", (float) mode },
                 { "tight", tight },
                 { "body", body },
                 { "bite", bite },
                 { "fizz", fizz },
                 { "air", air },
                 { "width", width },
                 { "room", room },
                 { "mix", mix },
                 { "output", output } };
    }
};

// Reads the value the parameter tree currently holds, so the reference uses what the processor
// sees rather than the Settings it was built from.
float plainValue (KestrelAudioProcessor& processor, const char* id)
{
    return processor.parameterState.getRawParameterValue (id)->load();
}

// What the host hears at constant settings, assembled from the framework's oversampler and reverb and
// the tone kernel: kernel at twice the rate, room reverb, width on mid and side, mix against the input
// delayed by the oversampler's latency, output gain.
juce::AudioBuffer<float> referenceChain (KestrelAudioProcessor& configured,
                                         float sideFactor,
                                         const juce::AudioBuffer<float>& input,
                                         double sampleRate)
{
    const int numChannels = input.getNumChannels();
    const int numSamples = input.getNumSamples();
    const bool stereo = numChannels == 2;

    // Same layout the processor is expected to use: one stage (a factor of two) of half-band
    // equiripple FIR at maximum quality with integer latency. Its latency sets how far the dry
    // input is delayed in the mix.
    juce::dsp::Oversampling<float> oversampling (
        (size_t) numChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    oversampling.initProcessing ((size_t) numSamples);
    // Rounded so it can be used as a sample offset; with integer latency requested this rounding
    // loses nothing.
    const int latency = juce::roundToInt (oversampling.getLatencyInSamples());

    Kestrel::ToneEngine engine;
    // The kernel is prepared for the host rate and for the oversampled rate, which is twice the
    // host rate.
    engine.prepare (sampleRate, 2.0 * sampleRate);
    const auto controls = Kestrel::Controls::fromToneValues (plainValue (configured, "tight"),
                                                             plainValue (configured, "body"),
                                                             plainValue (configured, "bite"),
                                                             plainValue (configured, "fizz"),
                                                             plainValue (configured, "air"));
    // At constant settings the voicing crossfade has settled, so the chosen mode gets weight 1 and
    // the others 0; lround of 1.0 gives index 1.
    std::array<float, 3> weights{};
    weights[(size_t) std::lround (plainValue (configured, "mode"))] = 1.0f;

    // The copy is oversampled and processed in place, while the untouched input stays available
    // for the dry path.
    auto shaped = input;
    juce::dsp::AudioBlock<float> block (shaped);
    auto up = oversampling.processSamplesUp (block);

    // Each oversampled frame, twice as many as host samples, goes through the kernel one at a
    // time. In mono the second slot is filled with zero and never copied back.
    for (size_t k = 0; k < up.getNumSamples(); ++k)
    {
        std::array<float, 2> frame{ up.getChannelPointer (0)[k],
                                    stereo ? up.getChannelPointer (1)[k] : 0.0f };
        engine.processFrame (frame.data(), numChannels, controls, weights);

        for (size_t c = 0; c < (size_t) numChannels; ++c)
            up.getChannelPointer (c)[k] = frame[c];
    }

    // Down-sampling writes back into shaped, because block wraps that buffer's memory.
    oversampling.processSamplesDown (block);

    // Room percentage as 0 to 1. For example, room 25 gives r = 0.25, roomSize 0.255, wetLevel 0.2
    // and dryLevel 0.96.
    const float r = plainValue (configured, "room") / 100.0f;
    juce::Reverb::Parameters room;
    room.roomSize = 0.2f + 0.22f * r;
    room.damping = 0.42f;
    room.wetLevel = 0.15f + 0.2f * r;
    room.dryLevel = 1.0f - 0.16f * r;
    room.width = 1.0f;
    room.freezeMode = 0.0f;

    juce::Reverb reverb;
    reverb.setParameters (room);
    reverb.setSampleRate (sampleRate);

    // The reverb runs at the host rate, after down-sampling, and in stereo it mixes both channels
    // together.
    if (stereo)
        reverb.processStereo (shaped.getWritePointer (0), shaped.getWritePointer (1), numSamples);
    else
        reverb.processMono (shaped.getWritePointer (0), numSamples);

    const float mix = plainValue (configured, "mix") / 100.0f;
    // Output dB as a linear gain: +6 dB gives about 1.995 and -12 dB about 0.251.
    const float gain = std::pow (10.0f, plainValue (configured, "output") / 20.0f);

    juce::AudioBuffer<float> expected (numChannels, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const float l = shaped.getSample (0, i);
        const float rr = stereo ? shaped.getSample (1, i) : 0.0f;
        // Mid and side of the reverb output; only the stereo branch below uses them.
        const float mid = 0.5f * (l + rr);
        const float side = 0.5f * (l - rr);

        for (int c = 0; c < numChannels; ++c)
        {
            // Dry is the input delayed by the oversampler latency, with zeros for the first
            // latency samples, so it lines up with the wet path that the oversampling delayed.
            const float dry = i >= latency ? input.getSample (c, i - latency) : 0.0f;
            // Stereo wet rebuilds each side as mid plus or minus the scaled side, halved. With
            // sideFactor 1, left is 0.5 × l and right is 0.5 × rr. A larger factor widens the
            // image and a smaller one narrows it.
            const float wet = !stereo ? 0.5f * l : 0.5f * (mid + (c == 0 ? sideFactor : -sideFactor) * side);
            // Linear blend from dry at mix 0 to wet at mix 1, then output gain. With mix 0.7 this
            // is 0.3 × dry + 0.7 × wet.
            expected.setSample (c, i, gain * (dry + mix * (wet - dry)));
        }
    }

    return expected;
}

// Shifts every channel later by delay samples and puts zeros in front. A delay of 0 copies the
// input, and a delay at or beyond the length leaves all zeros.
juce::AudioBuffer<float> delayed (const juce::AudioBuffer<float>& input, int delay)
{
    juce::AudioBuffer<float> out (input.getNumChannels(), input.getNumSamples());
    out.clear();

    for (int c = 0; c < input.getNumChannels(); ++c)
        for (int i = delay; i < input.getNumSamples(); ++i)
            out.setSample (c, i, input.getSample (c, i - delay));

    return out;
}

// Builds a fresh oversampler of the same layout to learn its latency; 64 is only the block size
// initProcessing needs.
int expectedLatency (int numChannels)
{
    juce::dsp::Oversampling<float> oversampling (
        (size_t) numChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    oversampling.initProcessing (64);
    return juce::roundToInt (oversampling.getLatencyInSamples());
}

// Uniform noise in [-amplitude, amplitude) from a seeded generator, so each seed gives the same
// buffer on every run.
juce::AudioBuffer<float> whiteNoise (int numChannels, int numSamples, float amplitude, int seed)
{
    juce::AudioBuffer<float> noise (numChannels, numSamples);
    juce::Random random (seed);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));

    return noise;
}
} // namespace

//==============================================================================
// The signal chain

struct ChainCase
{
    const char* name;
    int numChannels;
    Settings settings;
    // Factor on the side signal the processor is expected to apply once width times the voicing's
    // scale is held within limits. For example, width 120 in Rock with scale 1.0 gives 1.2.
    float sideFactor;
};

class SignalChain : public testing::TestWithParam<ChainCase>
{
};

TEST_P (SignalChain, MatchesTheChainAssembledFromItsParts)
{
    const auto& c = GetParam();
    auto processor = makePreparedProcessor (c.numChannels, c.settings.asParameters(), rate, 256);
    // 4800 samples is 100 ms at 48 kHz, long enough for the reverb tail and the oversampler
    // latency to matter.
    const auto input = makeGuitarLikeSignal (c.numChannels, 4800, rate);

    const auto output = render (*processor, input, { 256 });
    const auto expected = referenceChain (*processor, c.sideFactor, input, rate);

    // The output must match the reference to within float rounding. The magnitude check keeps the
    // match from passing on a near-silent output.
    EXPECT_LT (largestDifference (output, expected), 2.0e-6f);
    EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.05f);
}

namespace
{
// Returns a default Settings after edit has changed it, so each case lists only what differs from
// the defaults.
Settings with (std::function<void (Settings&)> edit)
{
    Settings s;
    edit (s);
    return s;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (
    AudioPath,
    SignalChain,
    testing::Values (ChainCase{ "stereoDefaults", 2, Settings{}, 1.2f },
                     // 200 % in Clean would widen by 2 x 1.08; the image stops at twice the side signal.
                     ChainCase{ "cleanWidestIsLimited",
                                2,
                                with (
                                    [] (Settings& s)
                                    {
                                        s.mode = 0;
                                        s.width = 200.0f;
                                        // Room 0 still runs the reverb, with roomSize 0.2, wet
                                        // 0.15 and dry 1.0 in the reference.
                                        s.room = 0.0f;
                                        s.mix = 100.0f;
                                        // Mix 100 leaves only the wet path, so the side factor and
                                        // the +6 dB gain are checked without any dry signal.
                                        s.output = 6.0f;
                                        s.tight = -12.0f;
                                        s.fizz = -12.0f;
                                        s.air = -12.0f;
                                    }),
                                2.0f },
                     // Width 0 keeps 0.6 of the side signal: the image never collapses to mono.
                     ChainCase{ "modernNarrowestIsLimited",
                                2,
                                with (
                                    [] (Settings& s)
                                    {
                                        // Modern's scale of 0.94 times width 0 is 0, raised to the
                                        // floor of 0.6.
                                        s.mode = 2;
                                        s.width = 0.0f;
                                        // Room 100 gives roomSize 0.42, wetLevel 0.35 and dryLevel
                                        // 0.84.
                                        s.room = 100.0f;
                                        s.mix = 50.0f;
                                        s.output = -12.0f;
                                        s.tight = 12.0f;
                                        s.body = 12.0f;
                                        s.bite = 12.0f;
                                        s.fizz = 12.0f;
                                        s.air = 12.0f;
                                    }),
                                0.6f },
                     ChainCase{ "cleanNarrowIsLimited",
                                2,
                                with (
                                    [] (Settings& s)
                                    {
                                        // 0.5 times Clean's 1.08 is 0.54, below the floor of 0.6.
                                        s.mode = 0;
                                        s.width = 50.0f;
                                    }),
                                0.6f },
                     ChainCase{ "modernWidestIsWithinLimits",
                                2,
                                with (
                                    [] (Settings& s)
                                    {
                                        // 2.0 times Modern's 0.94 is 1.88, inside the limits, so
                                        // no clamping applies.
                                        s.mode = 2;
                                        s.width = 200.0f;
                                        s.body = -12.0f;
                                        s.bite = -12.0f;
                                    }),
                                1.88f },
                     // In mono the wet signal is half the reverb's output, whatever the width.
                     ChainCase{ "monoRockWidthZero",
                                1,
                                with (
                                    [] (Settings& s)
                                    {
                                        // The side factor of 0 is never used, because the mono
                                        // branch of the reference ignores it.
                                        s.width = 0.0f;
                                        s.room = 60.0f;
                                        s.mix = 100.0f;
                                    }),
                                0.0f },
                     ChainCase{ "monoModernWidest",
                                1,
                                with (
                                    [] (Settings& s)
                                    {
                                        s.mode = 2;
                                        s.width = 200.0f;
                                        s.mix = 30.0f;
                                        s.output = -6.0f;
                                    }),
                                0.0f }),
    [] (const testing::TestParamInfo<ChainCase>& caseInfo) { return std::string (caseInfo.param.name); });

TEST (AudioPath, MonoWidthHasNoEffect)
{
    const auto input = makeGuitarLikeSignal (1, 4800, rate);
    auto narrow = makePreparedProcessor (1, { { "width", 0.0f } }, rate, 512);
    auto wide = makePreparedProcessor (1, { { "width", 200.0f } }, rate, 512);

    // Exact equality: in mono the width setting must not reach the output at all, not even through
    // its smoothing.
    EXPECT_EQ (largestDifference (render (*narrow, input, { 512 }), render (*wide, input, { 512 })), 0.0f);
}

struct DryCase
{
    float outputDb;
    float gain;
};

TEST (AudioPath, MixZeroGivesTheDelayedDryInputTimesTheOutputGain)
{
    // Gains are 10^(dB/20): -12 dB gives 0.2511886 and +12 dB gives 3.981072.
    const DryCase cases[] = { { 0.0f, 1.0f }, { -12.0f, 0.2511886f }, { 12.0f, 3.981072f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputDb);
        auto processor = makePreparedProcessor (2, { { "mix", 0.0f }, { "output", c.outputDb } }, rate, 256);
        const auto input = makeGuitarLikeSignal (2, 2048, rate);

        // With mix 0 only the dry path is left, which is the input delayed by the processor's
        // reported latency and then scaled by the output gain.
        auto expected = delayed (input, processor->latencySamples);
        expected.applyGain (c.gain);

        EXPECT_LT (largestDifference (render (*processor, input, { 256 }), expected), 1.0e-6f);
    }
}

//==============================================================================
// The block loop

TEST (AudioPath, OutputDoesNotDependOnHowTheAudioIsCutIntoBlocks)
{
    constexpr int prepared = 64;
    // 3 × 64 + 5 = 197 samples, so the whole render feeds blocks larger than the prepared size,
    // while the pieces fill three prepared blocks and a short remainder.
    constexpr int length = 3 * prepared + 5;

    for (const int numChannels : { 2, 1 })
    {
        SCOPED_TRACE (numChannels);
        auto whole = makePreparedProcessor (numChannels, {}, rate, prepared);
        auto pieces = makePreparedProcessor (numChannels, {}, rate, prepared);

        // Ramps are running across the blocks.
        for (auto* p : { whole.get(), pieces.get() })
            setParameters (*p,
                           { { "mode", 0.0f }, { "tight", -6.0f }, { "mix", 100.0f }, { "width", 30.0f } });

        const auto input = makeGuitarLikeSignal (numChannels, 4 * length, rate);

        const auto outWhole = render (*whole, input, { length });
        // The pieces add up to 197, the same boundaries the whole render uses, so both processors
        // see the same samples.
        const auto outPieces = render (*pieces, input, { prepared, prepared, prepared, 5 });

        // Bit-exact equality across the two ways of cutting the audio. The second check makes sure
        // the effect actually changed the signal.
        EXPECT_EQ (largestDifference (outWhole, outPieces), 0.0f);
        EXPECT_GT (largestDifference (outWhole, input), 0.01f);
    }
}

// Channel count and preparation block size, plus the host block sizes to feed, which may be larger
// or smaller than the prepared size.
struct PreparedShape
{
    int numChannels;
    int blockSize;
    std::vector<int> hostBlocks;
};

TEST (AudioPath, BypassReturnsTheInputDelayedByExactlyTheLatency)
{
    // Host blocks include sizes above the prepared 64, single samples, and 30 samples fed to a
    // processor prepared for one.
    const PreparedShape shapes[] = {
        { 2, 64, { 64, 17, 64, 100, 1 } },
        { 1, 64, { 3, 64, 40 } },
        { 2, 1, { 5, 1, 30 } },
    };

    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (testing::Message()
                      << shape.numChannels << " channels, prepared for " << shape.blockSize);
        auto processor = makePreparedProcessor (shape.numChannels, {}, rate, shape.blockSize);
        // A latency of zero would make the delayed comparison trivial, so the test stops if the
        // oversampler reports none.
        ASSERT_GT (processor->latencySamples, 0);

        const auto input = whiteNoise (shape.numChannels, 1000, 0.8f, 3);
        const auto output = render (*processor, input, shape.hostBlocks, true);

        // Bypass must delay by exactly the reported latency and be bit-exact, so the host's delay
        // compensation lines up whether or not the effect is bypassed.
        EXPECT_EQ (largestDifference (output, delayed (input, processor->latencySamples)), 0.0f);
    }
}

TEST (AudioPath, ShortLatenciesKeepAnExactDryPath)
{
    for (const int latency : { 0, 1 })
    {
        SCOPED_TRACE (latency);
        auto processor = makePreparedProcessor (2, {}, rate, 32);
        // The latency is overridden after preparation to reach 0 and 1. The dry delay buffer,
        // which holds at least one sample, must still give an exact delay for both.
        processor->latencySamples = latency;

        const auto input = whiteNoise (2, 200, 0.5f, 4);
        EXPECT_EQ (largestDifference (render (*processor, input, { 32, 7 }, true), delayed (input, latency)),
                   0.0f);
    }
}

TEST (AudioPath, LeavingBypassFadesTheEffectInFromTheDelayedDryInput)
{
    constexpr int block = 256;
    auto bypassedFirst = makePreparedProcessor (2, {}, rate, block);
    auto alwaysOn = makePreparedProcessor (2, {}, rate, block);
    const int latency = bypassedFirst->latencySamples;

    const auto input = makeGuitarLikeSignal (2, 3 * block, rate);
    auto a = input;
    auto b = input;
    juce::MidiBuffer midi;
    // Wraps one block of the buffer without copying, so processing the wrapper writes into a or b
    // in place.
    auto blockOf = [] (juce::AudioBuffer<float>& audio, int index)
    {
        return juce::AudioBuffer<float> (
            audio.getArrayOfWritePointers(), audio.getNumChannels(), index * block, block);
    };

    auto a0 = blockOf (a, 0), a1 = blockOf (a, 1), a2 = blockOf (a, 2);
    auto b0 = blockOf (b, 0), b1 = blockOf (b, 1);
    // Both processors get the same first two blocks; only bypassedFirst's first block goes through
    // the bypassed call.
    bypassedFirst->processBlockBypassed (a0, midi);
    alwaysOn->processBlock (b0, midi);
    bypassedFirst->processBlock (a1, midi);
    alwaysOn->processBlock (b1, midi);

    // The chain kept running in bypass, so the only difference is the power crossfade rising from 0 by
    // one step of its 30 ms ramp per sample.
    const auto dry = delayed (input, latency);
    // 1440 samples is 30 ms at 48 kHz. The crossfade rises one step per sample, so sample i of the
    // second block sits at (i + 1) / 1440.
    const float step = 1.0f / 1440.0f;

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < block; ++i)
        {
            const int j = block + i;
            const float d = dry.getSample (c, j);
            // Blend from the delayed dry input towards the always-on output. At i = 255 the weight
            // is 256 / 1440, about 0.178.
            const float expected = d + (float) (i + 1) * step * (b.getSample (c, j) - d);
            ASSERT_NEAR (a.getSample (c, j), expected, 1.0e-5f) << "channel " << c << ", sample " << i;
        }
    }

    // The effect and the dry signal must differ near the end of the block, so the check above
    // tests a real ramp and not two equal signals.
    EXPECT_GT (std::abs (b.getSample (0, 2 * block - 1) - dry.getSample (0, 2 * block - 1)), 1.0e-3f);

    // Entering bypass switches to the dry signal at once.
    bypassedFirst->processBlockBypassed (a2, midi);

    // Exact equality: entering bypass has no fade at all.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            ASSERT_EQ (a.getSample (c, 2 * block + i), dry.getSample (c, 2 * block + i));
}

TEST (AudioPath, PowerOffRampsToTheDelayedDryInput)
{
    auto processor = makePreparedProcessor (2, {}, rate, 512);
    const auto input = makeGuitarLikeSignal (2, 4096, rate);

    // Power is switched off after preparation, so its smoother ramps from 1 to 0 over 1440
    // samples.
    setParameters (*processor, { { "power", 0.0f } });
    const auto output = render (*processor, input, { 512 });
    const auto dry = delayed (input, processor->latencySamples);

    // Still the effect at the start, fully dry once the 1440-sample ramp is over.
    EXPECT_GT (std::abs (output.getSample (0, 100) - dry.getSample (0, 100)), 1.0e-3f);

    // From sample 1440 onward the power weight is 0 and only the delayed dry input remains.
    for (int c = 0; c < 2; ++c)
        for (int i = 1440; i < output.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ (output.getSample (c, i), dry.getSample (c, i)) << i;
}

struct RefusedBlockCase
{
    const char* name;
    // Whether prepareToPlay runs before the block.
    bool prepare;
    // Channels in the buffer handed to processBlock; these may differ from the processor's own
    // layout.
    int bufferChannels;
    int numSamples;
};

TEST (AudioPath, BlocksItCannotProcessComeBackUnchangedWithSurplusChannelsCleared)
{
    // The cases are an unprepared processor with two or three channels, an empty block, and a
    // single channel given to a stereo processor.
    const RefusedBlockCase cases[] = {
        { "before preparation", false, 2, 64 },
        { "before preparation, surplus channel", false, 3, 64 },
        { "no samples", true, 3, 0 },
        { "one channel for a stereo processor", true, 1, 64 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KestrelAudioProcessor processor;

        if (c.prepare)
            processor.prepareToPlay (rate, 64);

        const auto input = whiteNoise (c.bufferChannels, c.numSamples, 0.5f, 5);
        auto output = input;
        juce::MidiBuffer midi;
        processor.processBlock (output, midi);

        for (int ch = 0; ch < c.bufferChannels; ++ch)
            for (int i = 0; i < c.numSamples; ++i)
                ASSERT_EQ (output.getSample (ch, i), ch < 2 ? input.getSample (ch, i) : 0.0f);

        if (c.prepare)
        {
            // A refused block must not advance the dry delay's write position.
            EXPECT_EQ (processor.dryDelayWriteIndex, 0);
        }
    }
}

TEST (AudioPath, SurplusChannelsAreClearedAndTheRestProcessed)
{
    for (const int busChannels : { 2, 1 })
    {
        SCOPED_TRACE (busChannels);
        auto withSurplus = makePreparedProcessor (busChannels, {}, rate, 128);
        auto exact = makePreparedProcessor (busChannels, {}, rate, 128);

        // One channel more than the bus, so the surplus channel carries signal that the processor
        // must clear.
        const auto input = makeGuitarLikeSignal (busChannels + 1, 512, rate);
        auto wide = render (*withSurplus, input, { 128 });

        juce::AudioBuffer<float> narrowInput (busChannels, input.getNumSamples());
        for (int c = 0; c < busChannels; ++c)
            narrowInput.copyFrom (c, 0, input, c, 0, input.getNumSamples());
        const auto narrow = render (*exact, narrowInput, { 128 });

        // The bus channels must be bit-identical to those of a processor that was fed exactly the
        // bus width.
        for (int c = 0; c < busChannels; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (wide.getSample (c, i), narrow.getSample (c, i));

        EXPECT_EQ (wide.getMagnitude (busChannels, 0, wide.getNumSamples()), 0.0f);
        // Makes sure the effect ran, so the equality above is not just two unprocessed copies.
        EXPECT_GT (largestDifference (narrow, narrowInput), 0.01f);
    }
}

//==============================================================================
// Smoothing

struct SnapCase
{
    Settings settings;
    // One-hot weights of the case's voicing.
    std::array<float, 3> weights;
    // Side scale of the voicing: 1.08 for Clean, 1.0 for Rock and 0.94 for Modern, as in the cases
    // below.
    float widthScale;
    // Output gain as a linear factor; -12 dB is 0.2511886.
    float outputGain;
};

TEST (AudioPath, PreparationSnapsEverySmootherToItsParameter)
{
    const SnapCase cases[] = {
        { with ([] (Settings& s) { s.mode = 0; }), { 1.0f, 0.0f, 0.0f }, 1.08f, 1.0f },
        { Settings{}, { 0.0f, 1.0f, 0.0f }, 1.0f, 1.0f },
        { with (
              [] (Settings& s)
              {
                  s.mode = 2;
                  s.output = -12.0f;
                  s.power = false;
                  s.tight = -12.0f;
                  s.air = 12.0f;
                  s.width = 0.0f;
                  s.mix = 100.0f;
              }),
          { 0.0f, 0.0f, 1.0f },
          0.94f,
          0.2511886f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.settings.mode);
        // A processor that played with other settings first must snap too, with no ramp left over.
        auto processor = makePreparedProcessor (2, Settings{}.asParameters(), rate, 256);
        auto warmUp = makeGuitarLikeSignal (2, 256, rate);
        setParameters (*processor, c.settings.asParameters());
        // One 256-sample block is shorter than every ramp (1440 samples or more), so the smoothers
        // are still moving when prepareToPlay is called again.
        processInBlocks (*processor, warmUp, { 256 });
        processor->prepareToPlay (rate, 256);

        auto& p = *processor;
        // Each smoother is paired with the value it must hold: tone values as plain values, width
        // and mix as fractions, output as a gain, and power as 0 or 1.
        const std::pair<juce::SmoothedValue<float>*, float> expected[] = {
            { &p.tightSmoother, c.settings.tight },
            { &p.bodySmoother, c.settings.body },
            { &p.biteSmoother, c.settings.bite },
            { &p.fizzSmoother, c.settings.fizz },
            { &p.airSmoother, c.settings.air },
            { &p.voicingWeightSmoothers[0], c.weights[0] },
            { &p.voicingWeightSmoothers[1], c.weights[1] },
            { &p.voicingWeightSmoothers[2], c.weights[2] },
            { &p.widthScaleSmoother, c.widthScale },
            { &p.widthSmoother, c.settings.width / 100.0f },
            { &p.mixSmoother, c.settings.mix / 100.0f },
            { &p.outputGainSmoother, c.outputGain },
            { &p.powerSmoother, c.settings.power ? 1.0f : 0.0f },
        };

        for (size_t i = 0; i < std::size (expected); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_FALSE (expected[i].first->isSmoothing());
            EXPECT_NEAR (expected[i].first->getCurrentValue(), expected[i].second, 1.0e-6f);
            // Target and current value must be equal, so that no ramp starts on the next block.
            EXPECT_EQ (expected[i].first->getTargetValue(), expected[i].first->getCurrentValue());
        }

        // The voicing weights must be exactly 0 or 1, not only within 1e-6.
        for (size_t v = 0; v < 3; ++v)
            EXPECT_EQ (p.voicingWeightSmoothers[v].getCurrentValue(), c.weights[v]);
    }
}

TEST (AudioPath, SmoothersRampOverTheirOwnTimes)
{
    // Ramp lengths at 48 kHz in host samples: 30 ms for the tone values, mix, output and power, 40 ms for
    // the voicing crossfade and the width; the tone and voicing smoothers step at the doubled rate.
    auto processor = makePreparedProcessor (2, {}, rate, 4096);
    auto& p = *processor;

    // Every parameter moves at once after preparation, so every smoother in the list below starts
    // ramping in the same block.
    setParameters (p,
                   { { "power", 0.0f },
                     { "mode", 0.0f },
                     { "tight", -5.0f },
                     { "body", -5.0f },
                     { "bite", -5.0f },
                     { "fizz", -5.0f },
                     { "air", -5.0f },
                     { "width", 10.0f },
                     { "mix", 10.0f },
                     { "output", -10.0f } });

    // Weight 2 is left out because mode moves from 1 to 0, so that weight stays at 0 and never
    // ramps.
    const std::pair<juce::SmoothedValue<float>*, int> ramps[] = {
        { &p.tightSmoother, 1440 },
        { &p.bodySmoother, 1440 },
        { &p.biteSmoother, 1440 },
        { &p.fizzSmoother, 1440 },
        { &p.airSmoother, 1440 },
        { &p.voicingWeightSmoothers[0], 1920 },
        { &p.voicingWeightSmoothers[1], 1920 },
        { &p.widthScaleSmoother, 1920 },
        { &p.widthSmoother, 1920 },
        { &p.mixSmoother, 1440 },
        { &p.outputGainSmoother, 1440 },
        { &p.powerSmoother, 1440 },
    };

    auto audio = makeGuitarLikeSignal (2, 1920, rate);
    int done = 0;

    // Block edges fall one sample before and exactly at each ramp length. Each smoother must still
    // be moving at 1439 or 1919 and must have stopped at 1440 or 1920.
    for (const int until : { 1439, 1440, 1919, 1920 })
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, done, until - done);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        done = until;

        for (size_t i = 0; i < std::size (ramps); ++i)
            EXPECT_EQ (ramps[i].first->isSmoothing(), done < ramps[i].second)
                << "smoother " << i << " at " << done;

        // At 1440 of 1920 samples, weight 0 has gone from 0 to 0.75, weight 1 from 1 to 0.25, and
        // the width scale from 1.0 to 1.0 + 0.75 × 0.08 = 1.06.
        if (done == 1440)
        {
            // The voicing crossfade is linear: three quarters of the way.
            EXPECT_NEAR (p.voicingWeightSmoothers[0].getCurrentValue(), 0.75f, 1.0e-4f);
            EXPECT_NEAR (p.voicingWeightSmoothers[1].getCurrentValue(), 0.25f, 1.0e-4f);
            EXPECT_NEAR (p.widthScaleSmoother.getCurrentValue(), 1.06f, 1.0e-4f);
        }
    }

    EXPECT_EQ (p.voicingWeightSmoothers[0].getCurrentValue(), 1.0f);
    EXPECT_EQ (p.voicingWeightSmoothers[1].getCurrentValue(), 0.0f);
    EXPECT_FLOAT_EQ (p.widthScaleSmoother.getCurrentValue(), 1.08f);
    // An output of -10 dB is 10^(-0.5), about 0.316.
    EXPECT_FLOAT_EQ (p.outputGainSmoother.getCurrentValue(), std::pow (10.0f, -0.5f));
}

// What the block loop hands the tone kernel, frame by frame.
struct KernelInputs
{
    // record is a static member function, so the frames it sees can only be collected in static
    // state. The test clears both vectors before each block.
    static inline std::vector<Kestrel::Controls> controls;
    static inline std::vector<std::array<float, Kestrel::numVoicings>> weights;

    static void record (Kestrel::ToneEngine& engine,
                        float* left,
                        float* right,
                        int numChannels,
                        int numFrames,
                        const Kestrel::Controls* c,
                        const std::array<float, Kestrel::numVoicings>* w) noexcept
    {
        // Keeps one entry per frame of the call, then runs the real block kernel so the audio is
        // still processed.
        controls.insert (controls.end(), c, c + numFrames);
        weights.insert (weights.end(), w, w + numFrames);
        Kestrel::processToneBlock (engine, left, right, numChannels, numFrames, c, w);
    }
};

TEST (AudioPath, EachOversampledFrameGetsTheControlsAndWeightsOfItsOwnSmootherStep)
{
    // The block loop works the controls out only for frames where the tone smoothers move, and several
    // at once; every frame must still get those of its own step, whether the smoothers move through the
    // whole block, stop part of the way through a stretch of frames or rest, in blocks whose frames do
    // not fill whole stretches.
    auto processor = makePreparedProcessor (2, {}, rate, 1024);
    auto& p = *processor;
    p.toneKernel = KernelInputs::record;
    auto audio = makeGuitarLikeSignal (2, 3000, rate);
    const char* const toneIds[]{ "tight", "body", "bite", "fizz", "air" };
    int done = 0;

    // Blocks end at 700, 737, 1237, 1400, 2400, 2900 and 3000. The changes at 0 and 1400 start
    // ramps; the tone ramps of 1440 samples started at 1400 are over by 2840, before the last
    // block begins.
    for (const int length : { 700, 37, 500, 163, 1000, 500, 100 })
    {
        if (done == 0)
            setParameters (p,
                           { { "mode", 2.0f },
                             { "tight", -7.0f },
                             { "body", 11.0f },
                             { "bite", -12.0f },
                             { "fizz", 6.5f },
                             { "air", -3.0f } });

        if (done == 1400)
            setParameters (p, { { "mode", 0.0f }, { "body", -9.5f }, { "bite", 8.0f } });

        // Each frame draws one step from every tone and voicing smoother, towards the targets of this block.
        std::array<juce::SmoothedValue<float>, 8> smoothers{ p.tightSmoother,
                                                             p.bodySmoother,
                                                             p.biteSmoother,
                                                             p.fizzSmoother,
                                                             p.airSmoother,
                                                             p.voicingWeightSmoothers[0],
                                                             p.voicingWeightSmoothers[1],
                                                             p.voicingWeightSmoothers[2] };
        const auto mode = std::lround (plainValue (p, "mode"));

        for (size_t t = 0; t < 5; ++t)
            smoothers[t].setTargetValue (plainValue (p, toneIds[t]));

        for (size_t v = 0; v < 3; ++v)
            smoothers[5 + v].setTargetValue ((long) v == mode ? 1.0f : 0.0f);

        KernelInputs::controls.clear();
        KernelInputs::weights.clear();
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, done, length);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        // Twice as many kernel frames as host samples, because of the factor-two oversampling.
        ASSERT_EQ (KernelInputs::controls.size(), (size_t) (2 * length));

        for (size_t k = 0; k < KernelInputs::controls.size(); ++k)
        {
            std::array<float, 8> step;

            // One step of every copy per frame, in frame order, to match what the processor's
            // smoothers give each frame.
            for (size_t i = 0; i < step.size(); ++i)
                step[i] = smoothers[i].getNextValue();

            const auto controls =
                Kestrel::Controls::fromToneValues (step[0], step[1], step[2], step[3], step[4]);
            const auto weights = Kestrel::normaliseVoicingWeights (step[5], step[6], step[7]);
            // Bytewise comparison, so the controls must be identical and not only close.
            ASSERT_EQ (std::memcmp (&controls, &KernelInputs::controls[k], sizeof (controls)), 0)
                << "block at " << done << ", frame " << k;
            ASSERT_EQ (weights, KernelInputs::weights[k]) << "block at " << done << ", frame " << k;
        }

        done += length;
    }

    // The last block starts with the tone smoothers already at rest.
    EXPECT_FALSE (p.tightSmoother.isSmoothing() || p.bodySmoother.isSmoothing()
                  || p.biteSmoother.isSmoothing());
}

//==============================================================================
// Preparation and reset

TEST (AudioPath, PreparationSizesEverythingForTheBusAndBlockSize)
{
    struct Case
    {
        int busChannels;
        int blockSize;
        int preparedBlockSize;
    };

    // Block size 0 must be prepared as 1, while sizes of 1 and 33 are kept as they are.
    for (const auto& c : { Case{ 2, 512, 512 }, Case{ 2, 0, 1 }, Case{ 1, 1, 1 }, Case{ 1, 33, 33 } })
    {
        SCOPED_TRACE (testing::Message() << c.busChannels << " channels, block " << c.blockSize);
        auto processor = makePreparedProcessor (c.busChannels, {}, rate, c.blockSize);
        const auto& p = *processor;

        EXPECT_EQ (p.preparedChannels, c.busChannels);
        EXPECT_EQ (p.preparedBlockSize, c.preparedBlockSize);
        ASSERT_NE (p.oversampler, nullptr);
        EXPECT_EQ (p.oversampler->numChannels, (size_t) c.busChannels);
        EXPECT_EQ (p.oversampler->getOversamplingFactor(), 2u);

        EXPECT_EQ (p.latencySamples, expectedLatency (c.busChannels));
        EXPECT_EQ (p.getLatencySamples(), p.latencySamples);
        EXPECT_EQ (p.dryDelayBuffer.getNumChannels(), c.busChannels);
        // The dry delay buffer holds at least one sample, even when the latency is 0.
        EXPECT_EQ (p.dryDelayBuffer.getNumSamples(), std::max (p.latencySamples, 1));
        EXPECT_EQ (p.dryBuffer.getNumChannels(), c.busChannels);
        // The dry buffer holds one prepared block per channel.
        EXPECT_EQ (p.dryBuffer.getNumSamples(), c.preparedBlockSize);
    }
}

namespace
{
// Counts only those change notifications that mark the latency as changed, and ignores parameter
// changes.
class LatencyChangeCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++count;
    }

    int count = 0;
};
} // namespace

TEST (AudioPath, TellsTheHostTheLatencyOnce)
{
    KestrelAudioProcessor processor;
    LatencyChangeCounter counter;
    processor.addListener (&counter);

    processor.prepareToPlay (rate, 256);
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (processor.getLatencySamples(), expectedLatency (2));

    processor.prepareToPlay (rate, 256);
    processor.releaseResources();
    // A second preparation at the same rate and block size, followed by a release, must not
    // announce the latency again.
    EXPECT_EQ (counter.count, 1);

    processor.removeListener (&counter);
}

TEST (AudioPath, ReleaseResourcesSilencesEveryMemoryButKeepsLatencyAndDesign)
{
    auto played = makePreparedProcessor (2, {}, rate, 256);
    auto fresh = makePreparedProcessor (2, {}, rate, 256);
    auto& p = *played;

    auto loud = whiteNoise (2, 2048, 1.0f, 6);
    processInBlocks (p, loud, { 256 });

    // Copy of the tone engine taken after playing, so its designed coefficients can be compared
    // after release.
    const auto designed = p.toneEngine;
    const auto* oversamplerBefore = p.oversampler.get();
    const int latency = p.latencySamples;
    // Makes sure the delay buffer really holds audio, so the zero check after release proves it
    // was cleared.
    ASSERT_GT (p.dryDelayBuffer.getMagnitude (0, p.dryDelayBuffer.getNumSamples()), 0.0f);

    p.releaseResources();

    EXPECT_EQ (p.oversampler.get(), oversamplerBefore);
    EXPECT_EQ (p.latencySamples, latency);
    EXPECT_EQ (p.getLatencySamples(), latency);
    EXPECT_EQ (p.dryDelayWriteIndex, 0);
    EXPECT_EQ (p.dryDelayBuffer.getMagnitude (0, p.dryDelayBuffer.getNumSamples()), 0.0f);
    EXPECT_EQ (p.dryBuffer.getMagnitude (0, p.dryBuffer.getNumSamples()), 0.0f);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        for (size_t s = 0; s < Kestrel::numFixedSlots; ++s)
        {
            const auto& now = p.toneEngine.fixedFilters[ch][s];
            const auto& before = designed.fixedFilters[ch][s];
            // Filter state z1 and z2 must be cleared, while the coefficients b0, a1 and a2 keep
            // their designed values.
            EXPECT_EQ (now.z1, 0.0);
            EXPECT_EQ (now.z2, 0.0);
            EXPECT_EQ (now.b0, before.b0);
            EXPECT_EQ (now.a1, before.a1);
            EXPECT_EQ (now.a2, before.a2);
        }
    }

    // Nothing of the loud audio is left anywhere: the next block sounds as from a freshly prepared processor.
    const auto input = makeGuitarLikeSignal (2, 2048, rate);
    EXPECT_EQ (largestDifference (render (p, input, { 256 }), render (*fresh, input, { 256 })), 0.0f);
}

TEST (AudioPath, PreparingAgainLeavesNoTraceOfEarlierAudioOrSettings)
{
    const Settings room0 = with ([] (Settings& s) { s.room = 0.0f; });
    auto replayed =
        makePreparedProcessor (2, with ([] (Settings& s) { s.room = 100.0f; }).asParameters(), rate, 256);
    auto fresh = makePreparedProcessor (2, room0.asParameters(), rate, 256);

    auto loud = whiteNoise (2, 4096, 1.0f, 7);
    processInBlocks (*replayed, loud, { 256 });

    setParameters (*replayed, room0.asParameters());
    // Settings change before the new preparation, so preparation must settle at room 0 coming from
    // room 100.
    replayed->prepareToPlay (rate, 256);

    // The room's own level ramps start settled too, so the first block is not faded in.
    const auto input = makeGuitarLikeSignal (2, 2048, rate);
    EXPECT_EQ (largestDifference (render (*replayed, input, { 256 }), render (*fresh, input, { 256 })), 0.0f);
}

//==============================================================================
// Robustness: every parameter at its extremes, every voicing, the supported rates and block sizes, with
// silence and the harshest full-scale signals.

namespace
{
enum class Excitation
{
    silence,
    sine,
    noise,
    square
};

const char* nameOf (Excitation e)
{
    switch (e)
    {
        case Excitation::silence:
            return "silence";
        case Excitation::sine:
            return "full-scale sine";
        case Excitation::noise:
            return "full-scale noise";
        case Excitation::square:
            return "0 dBFS square";
    }

    return "";
}

// Silence is the cleared buffer; noise is full-scale seeded noise; sine and square run at 110 Hz
// times (channel + 1), so the two channels differ.
juce::AudioBuffer<float> excitation (Excitation e, int numChannels, int numSamples, double sampleRate)
{
    if (e == Excitation::noise)
        return whiteNoise (numChannels, numSamples, 1.0f, 11);

    juce::AudioBuffer<float> signal (numChannels, numSamples);
    signal.clear();

    for (int c = 0; c < numChannels; ++c)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // Phase as a fraction of a cycle; at 48 kHz one cycle of the 110 Hz wave lasts about
            // 436 samples.
            const double phase = std::fmod ((double) i * 110.0 * (c + 1) / sampleRate, 1.0);

            if (e == Excitation::sine)
                signal.setSample (c, i, (float) std::sin (juce::MathConstants<double>::twoPi * phase));
            else if (e == Excitation::square)
                signal.setSample (c, i, phase < 0.5 ? 1.0f : -1.0f);
        }
    }

    return signal;
}

// Sets every tone control to one value. levelsUp puts width, room, mix and output at their top
// values, and otherwise at their bottom values.
Settings extremes (int mode, float tone, bool levelsUp)
{
    Settings s;
    s.power = true;
    s.mode = mode;
    s.tight = s.body = s.bite = s.fizz = s.air = tone;
    s.width = levelsUp ? 200.0f : 0.0f;
    s.room = levelsUp ? 100.0f : 0.0f;
    s.mix = levelsUp ? 100.0f : 0.0f;
    s.output = levelsUp ? 12.0f : -12.0f;
    return s;
}

// With every tone control, Width, Room, Mix and Output at the top, a full-scale input comes out at up
// to about 38 (+31.6 dBFS: a 0 dBFS square at 192 kHz in Clean once the room has built up; full-scale
// noise reaches about 31, and a random +-1 signal about 45). 64 (+36 dBFS) leaves a margin.
constexpr float outputBound = 64.0f;

struct SweepResult
{
    float peak = 0.0f;
    bool allFinite = true;
};

// Runs the first half at one setting and the second half at another, so ramps are crossed as well.
SweepResult sweep (int numChannels,
                   double sampleRate,
                   int blockSize,
                   Excitation e,
                   const Settings& first,
                   const Settings& second,
                   double seconds)
{
    auto processor = makePreparedProcessor (numChannels, first.asParameters(), sampleRate, blockSize);
    const int numSamples = (int) (seconds * sampleRate);
    auto audio = excitation (e, numChannels, numSamples, sampleRate);
    // Block sizes on both sides of the prepared size: the prepared size, half of it (at least 1),
    // and one more than three times it.
    const std::vector<int> blocks{ blockSize, std::max (1, blockSize / 2), 3 * blockSize + 1 };

    // Two views over one buffer, so processing writes into audio in place, and the scan below
    // reads the output from it.
    juce::AudioBuffer<float> firstHalf (audio.getArrayOfWritePointers(), numChannels, 0, numSamples / 2);
    juce::AudioBuffer<float> secondHalf (
        audio.getArrayOfWritePointers(), numChannels, numSamples / 2, numSamples - numSamples / 2);
    processInBlocks (*processor, firstHalf, blocks);
    setParameters (*processor, second.asParameters());
    processInBlocks (*processor, secondHalf, blocks);

    SweepResult result;

    for (int c = 0; c < numChannels; ++c)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = audio.getSample (c, i);
            // Once a NaN or infinity is seen, allFinite stays false.
            result.allFinite = result.allFinite && std::isfinite (x);
            result.peak = std::max (result.peak, std::abs (x));
        }
    }

    return result;
}
} // namespace

TEST (AudioPathRobustness, EveryExtremeSettingAndSignalGivesBoundedFiniteOutput)
{
    const Excitation signals[] = {
        Excitation::silence, Excitation::sine, Excitation::noise, Excitation::square
    };
    float loudest = 0.0f;

    for (const auto e : signals)
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            for (const float tone : { -12.0f, 12.0f })
            {
                for (const bool levelsUp : { false, true })
                {
                    for (const int numChannels : { 2, 1 })
                    {
                        SCOPED_TRACE (testing::Message()
                                      << nameOf (e) << ", mode " << mode << ", tone " << tone
                                      << (levelsUp ? ", levels up" : ", levels down") << ", " << numChannels
                                      << " channels");
                        const auto settings = extremes (mode, tone, levelsUp);
                        // The second half moves to the next voicing, inverts the tone and flips
                        // the levels, so every ramp crosses its whole range.
                        const auto opposite = extremes ((mode + 1) % 3, -tone, !levelsUp);
                        // 0.05 s at 48 kHz is 2400 samples.
                        const auto result = sweep (numChannels, 48000.0, 64, e, settings, opposite, 0.05);

                        EXPECT_TRUE (result.allFinite);
                        EXPECT_LE (result.peak, outputBound);

                        if (e == Excitation::silence)
                        {
                            // Silence must give exact silence, with no noise or offset from any
                            // stage.
                            EXPECT_EQ (result.peak, 0.0f);
                        }

                        loudest = std::max (loudest, result.peak);
                    }
                }
            }
        }
    }

    // Fails if no sweep got loud, which would mean the bound above was never really tested.
    EXPECT_GT (loudest, 10.0f);
}

TEST (AudioPathRobustness, EveryRateAndBlockSizeGivesBoundedFiniteOutput)
{
    float loudest = 0.0f;

    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const int blockSize : { 1, 31, 64, 4096 })
        {
            for (const auto e : { Excitation::noise, Excitation::square })
            {
                for (const int mode : { 0, 2 })
                {
                    SCOPED_TRACE (testing::Message() << sampleRate << " Hz, block " << blockSize << ", "
                                                     << nameOf (e) << ", mode " << mode);
                    const auto loud = extremes (mode, 12.0f, true);
                    // 2 - mode maps Clean to Modern and Modern to Clean, so the voicing changes
                    // between the halves.
                    const auto quiet = extremes (2 - mode, -12.0f, false);
                    const auto result = sweep (2, sampleRate, blockSize, e, loud, quiet, 0.04);

                    EXPECT_TRUE (result.allFinite);
                    EXPECT_LE (result.peak, outputBound);
                    loudest = std::max (loudest, result.peak);
                }
            }
        }
    }

    EXPECT_GT (loudest, 10.0f);
}

TEST (AudioPathRobustness, TheLoudestSettingStaysBoundedOnceTheRoomHasBuiltUp)
{
    const auto loudestSetting = extremes (0, 12.0f, true);

    for (const auto e : { Excitation::square, Excitation::noise })
    {
        SCOPED_TRACE (nameOf (e));
        // 0.6 s at 192 kHz is 115200 samples, far longer than the short sweeps, and both halves
        // keep the loudest setting.
        const auto result = sweep (2, 192000.0, 4096, e, loudestSetting, loudestSetting, 0.6);

        EXPECT_TRUE (result.allFinite);
        EXPECT_LE (result.peak, outputBound);
        // The peak must be high, so the bound is checked on a signal that has actually built up.
        EXPECT_GT (result.peak, 20.0f);
    }
}

TEST (AudioPathRobustness, AParameterThatIsNotANumberCountsAsZero)
{
    // The framework's parameter tree keeps NaN when a restored state holds one.
    for (const auto* id : ParamIds::all)
    {
        SCOPED_TRACE (id);
        KestrelAudioProcessor withNaN, withZero;
        // Storing into the raw atomic bypasses the parameter's range, so NaN reaches the value the
        // processor reads.
        withNaN.parameterState.getRawParameterValue (id)->store (std::numeric_limits<float>::quiet_NaN());
        withZero.parameterState.getRawParameterValue (id)->store (0.0f);

        const auto input = makeGuitarLikeSignal (2, 1024, rate);
        juce::AudioBuffer<float> outputs[2];

        for (auto* p : { &withNaN, &withZero })
        {
            // Prepared after the value is stored, so preparation also sees the NaN.
            p->prepareToPlay (rate, 256);
            outputs[p == &withZero ? 1 : 0] = render (*p, input, { 256 });
        }

        EXPECT_EQ (largestDifference (outputs[0], outputs[1]), 0.0f);
    }
}
