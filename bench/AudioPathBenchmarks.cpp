#include "HalfBandOversampler.h"
#include "InstructionSets.h"
#include "PluginProcessor.h"
#include "RoomReverb.h"
#include "ToneEngine.h"
#include "reference/ReferenceToneEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <vector>

// Cost of the audio path on a guitar-like signal at the default settings. Every benchmark reports
// "per_frame": the time for one base-rate frame (one sample of every channel at the host's rate).
// Each runs twice: "fast" with the plug-in's tone kernel, "reference" with the straightforward
// frame-by-frame kernel the plug-in's is checked against, for comparison in the same run.

namespace
{
// Karplus-Strong plucks, a new note every half second, peaking around -12 dBFS.
std::vector<float> pluckedString (double sampleRate, int numSamples, int seed)
{
    const float notes[] = { 82.41f, 110.0f, 146.83f, 196.0f, 246.94f, 329.63f };
    std::vector<float> out ((size_t) numSamples, 0.0f);
    std::vector<float> line;
    juce::Random random (seed);
    const int noteLength = (int) (0.5 * sampleRate);
    size_t position = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        if (i % noteLength == 0)
        {
            const auto period =
                (size_t) std::lround (sampleRate / notes[(size_t) (i / noteLength + seed) % 6]);
            line.resize (period);

            for (auto& s : line)
                s = random.nextFloat() * 2.0f - 1.0f;

            position = 0;
        }

        const auto next = (position + 1) % line.size();
        const float y = line[position];
        line[position] = 0.996f * 0.5f * (line[position] + line[next]);
        position = next;
        out[(size_t) i] = 0.25f * y;
    }

    return out;
}

enum class Kernel
{
    fast,
    reference
};

void reportPerFrame (benchmark::State& state, double framesPerIteration)
{
    state.counters["per_frame"] = benchmark::Counter (
        framesPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void toneEngineProcessFrame (benchmark::State& state, Kernel kernel)
{
    constexpr double baseRate = 48000.0;
    constexpr int numFrames = 4096;
    const auto left = pluckedString (2.0 * baseRate, numFrames, 1);
    const auto right = pluckedString (2.0 * baseRate, numFrames, 2);

    Kestrel::ToneEngine engine;
    engine.prepare (baseRate, 2.0 * baseRate);
    const auto controls = Kestrel::Controls::fromToneValues (3.0f, 2.5f, 4.0f, 4.5f, 1.5f);
    const auto weights = Kestrel::normaliseVoicingWeights (0.0f, 1.0f, 0.0f);

    for (auto _ : state)
    {
        for (size_t k = 0; k < (size_t) numFrames; ++k)
        {
            std::array<float, 2> frame { left[k], right[k] };
            if (kernel == Kernel::reference)
                Kestrel::Reference::processFrame (engine, frame.data(), 2, controls, weights);
            else
                engine.processFrame (frame.data(), 2, controls, weights);

            benchmark::DoNotOptimize (frame.data());
        }
    }

    // Two oversampled frames make one base-rate frame.
    reportPerFrame (state, numFrames / 2.0);
}

// A second of plucked strings at the rate, one string a channel, for the block benchmarks.
juce::AudioBuffer<float> pluckedStrings (double sampleRate, int numChannels)
{
    const int length = (int) sampleRate;
    juce::AudioBuffer<float> input (numChannels, length);

    for (int c = 0; c < numChannels; ++c)
        input.copyFrom (c, 0, pluckedString (sampleRate, length, c + 1).data(), length);

    return input;
}

// Plays the input through the processor in blocks, from its start again when it runs out, and reports
// the time per frame; beforeBlock runs before each block, inside the timing.
template <typename BeforeBlock>
void playInBlocks (benchmark::State& state,
                   KestrelAudioProcessor& processor,
                   const juce::AudioBuffer<float>& input,
                   int blockSize,
                   BeforeBlock&& beforeBlock)
{
    const int numChannels = input.getNumChannels();
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    int start = 0;

    for (auto _ : state)
    {
        if (start + blockSize > input.getNumSamples())
            start = 0;

        for (int c = 0; c < numChannels; ++c)
            block.copyFrom (c, 0, input, c, start, blockSize);

        beforeBlock();
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        start += blockSize;
    }

    reportPerFrame (state, blockSize);
}

// Arguments: sample rate, channels, block size, and ramp: 1 moves all five tone values every block,
// so their smoothers never come to rest.
void processBlock (benchmark::State& state, Kernel kernel)
{
    const auto sampleRate = (double) state.range (0);
    const auto numChannels = (int) state.range (1);
    const auto blockSize = (int) state.range (2);
    const bool ramp = state.range (3) != 0;

    KestrelAudioProcessor processor;

    if (numChannels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (mono);
    }

    processor.prepareToPlay (sampleRate, blockSize);

    if (kernel == Kernel::reference)
    {
        processor.toneKernel = Kestrel::Reference::processFrames;
        processor.useFrameworkStages = true;
    }

    std::vector<std::atomic<float>*> toneValues;

    for (const auto* id : { "tight", "body", "bite", "fizz", "air" })
        toneValues.push_back (processor.parameterState.getRawParameterValue (id));

    bool upwards = false;

    playInBlocks (state,
                  processor,
                  pluckedStrings (sampleRate, numChannels),
                  blockSize,
                  [&]
                  {
                      if (! ramp)
                          return;

                      upwards = ! upwards;

                      for (auto* value : toneValues)
                          value->store (upwards ? 9.0f : -9.0f);
                  });
}

// The plug-in's path at 48 kHz, stereo, blocks of 512, with each instruction-set version of the tone
// kernel and the oversampler (0 the SSE2 baseline, 1 AVX2, 2 AVX-512), for the machines that lack the
// widest. Skipped where this processor can't run the version.
void processBlockOnEachPath (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto set = static_cast<Kestrel::InstructionSet> (state.range (0));

    if (! Kestrel::canRun (set))
    {
        state.SkipWithError ("this processor can't run the version");
        return;
    }

    KestrelAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.toneEngine.useInstructionSet (set);
    processor.halfBandOversampler.useInstructionSet (set);
    state.SetLabel (Kestrel::nameOf (set));

    playInBlocks (state, processor, pluckedStrings (sampleRate, 2), blockSize, [] {});
}

// Silence after loud input: a tenth of a second of full-scale noise, then silence while the filters,
// detectors and the room ring down, in stereo blocks of 512 at 48 kHz. With denormals flushed this
// costs what loud input costs.
void processBlockAfterLoudInput (benchmark::State& state, Kernel kernel)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    KestrelAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    if (kernel == Kernel::reference)
    {
        processor.toneKernel = Kestrel::Reference::processFrames;
        processor.useFrameworkStages = true;
    }

    const int length = 5 * (int) sampleRate;
    juce::AudioBuffer<float> input (2, length);
    input.clear();
    juce::Random random (3);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < (int) (0.1 * sampleRate); ++i)
            input.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    playInBlocks (state, processor, input, blockSize, [] {});
}

// The pieces of the stereo path at 48 kHz in blocks of 512, each on its own, the plug-in's beside
// the framework's or the straightforward kernel: the oversampler up and down, the tone kernel over
// the 1024 oversampled frames, and the reverb.
void oversamplerUpAndDown (benchmark::State& state, Kernel kernel)
{
    constexpr int blockSize = 512;
    KestrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);
    auto input = std::vector<std::vector<float>> { pluckedString (48000.0, blockSize, 1),
                                                   pluckedString (48000.0, blockSize, 2) };
    juce::AudioBuffer<float> block (2, blockSize);
    juce::dsp::AudioBlock<float> view (block);

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input[(size_t) c].data(), blockSize);

        if (kernel == Kernel::reference)
        {
            benchmark::DoNotOptimize (processor.oversampler->processSamplesUp (view).getChannelPointer (0));
            processor.oversampler->processSamplesDown (view);
        }
        else
        {
            float* const channels[] { block.getWritePointer (0), block.getWritePointer (1) };
            processor.halfBandOversampler.processUp (channels, blockSize);
            processor.halfBandOversampler.processDown (channels, blockSize);
        }

        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    reportPerFrame (state, blockSize);
}

void toneKernelAlone (benchmark::State& state, Kernel kernel)
{
    constexpr int numFrames = 1024;
    Kestrel::ToneEngine engine;
    engine.prepare (48000.0, 96000.0);
    const auto left = pluckedString (96000.0, numFrames, 1);
    const auto right = pluckedString (96000.0, numFrames, 2);
    const std::vector<Kestrel::Controls> controls (
        numFrames, Kestrel::Controls::fromToneValues (3.0f, 2.5f, 4.0f, 4.5f, 1.5f));
    const std::vector<std::array<float, 3>> weights (numFrames,
                                                     Kestrel::normaliseVoicingWeights (0.0f, 1.0f, 0.0f));
    auto l = left, r = right;

    for (auto _ : state)
    {
        std::copy (left.begin(), left.end(), l.begin());
        std::copy (right.begin(), right.end(), r.begin());

        for (int first = 0; first < numFrames; first += 64)
        {
            const auto run =
                kernel == Kernel::reference ? Kestrel::Reference::processFrames : Kestrel::processToneBlock;
            run (engine,
                 l.data() + first,
                 r.data() + first,
                 2,
                 64,
                 controls.data() + first,
                 weights.data() + first);
        }

        benchmark::DoNotOptimize (l.data());
    }

    reportPerFrame (state, numFrames / 2.0);
}

void reverbAlone (benchmark::State& state, Kernel kernel)
{
    constexpr int blockSize = 512;
    juce::Reverb framework;
    Kestrel::RoomReverb fast;
    framework.setSampleRate (48000.0);
    fast.setSampleRate (48000.0);
    const auto left = pluckedString (48000.0, blockSize, 1);
    const auto right = pluckedString (48000.0, blockSize, 2);
    auto l = left, r = right;

    for (auto _ : state)
    {
        std::copy (left.begin(), left.end(), l.begin());
        std::copy (right.begin(), right.end(), r.begin());

        if (kernel == Kernel::reference)
            framework.processStereo (l.data(), r.data(), blockSize);
        else
            fast.processStereo (l.data(), r.data(), blockSize);

        benchmark::DoNotOptimize (l.data());
    }

    reportPerFrame (state, blockSize);
}

void blockSettings (benchmark::internal::Benchmark* family)
{
    family->ArgNames ({ "rate", "channels", "block", "ramp" })
        ->ArgsProduct ({ { 48000 }, { 2 }, { 64, 512 }, { 0, 1 } })
        ->ArgsProduct ({ { 48000 }, { 1 }, { 512 }, { 0, 1 } })
        ->ArgsProduct ({ { 96000 }, { 2 }, { 512 }, { 0, 1 } });
}
} // namespace

BENCHMARK_CAPTURE (toneEngineProcessFrame, fast, Kernel::fast);
BENCHMARK_CAPTURE (toneEngineProcessFrame, reference, Kernel::reference);
BENCHMARK_CAPTURE (processBlock, fast, Kernel::fast)->Apply (blockSettings);
BENCHMARK_CAPTURE (processBlock, reference, Kernel::reference)->Apply (blockSettings);
BENCHMARK (processBlockOnEachPath)->ArgName ("set")->DenseRange (0, 2);
BENCHMARK_CAPTURE (processBlockAfterLoudInput, fast, Kernel::fast);
BENCHMARK_CAPTURE (processBlockAfterLoudInput, reference, Kernel::reference);
BENCHMARK_CAPTURE (oversamplerUpAndDown, fast, Kernel::fast);
BENCHMARK_CAPTURE (oversamplerUpAndDown, reference, Kernel::reference);
BENCHMARK_CAPTURE (toneKernelAlone, fast, Kernel::fast);
BENCHMARK_CAPTURE (toneKernelAlone, reference, Kernel::reference);
BENCHMARK_CAPTURE (reverbAlone, fast, Kernel::fast);
BENCHMARK_CAPTURE (reverbAlone, reference, Kernel::reference);
