#include "HalfBandOversampler.h"
#include "ToneEngine.h"
#include "VectorTanh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

// Each piece of the audio code chooses its instruction-set path when the library loads. This file is
// linked before the library, so its static initialiser runs first, as that of a host's or another
// plug-in's file may: it must find every piece working all the same. It runs each piece once then and
// once from the test, after everything is loaded; the two must give the same bits.

namespace
{
struct Outputs
{
    std::vector<float> tanh, oversampled, downsampled, toneKernel;
};

Outputs runEachPiece()
{
    Outputs outputs;

    outputs.tanh = { -3.0f, -0.5f, 0.0f, 0.25f, 1.0f, 2.5f, 7.0f, 12.0f, 0.01f };
    Kestrel::tanhInPlace (outputs.tanh.data(), (int) outputs.tanh.size());

    // A short half-band pair: every other tap zero but the centre one.
    const std::vector<float> halfBand { -0.03f, 0.0f, 0.28f, 0.5f, 0.28f, 0.0f, -0.03f };
    constexpr int numSamples = 40;
    std::vector<float> input (numSamples);

    for (int i = 0; i < numSamples; ++i)
        input[(size_t) i] = (float) ((i * 37) % 11) / 11.0f - 0.5f;

    Kestrel::HalfBandOversampler oversampler;
    oversampler.prepare (halfBand, halfBand, 1, numSamples);
    const float* in[] = { input.data() };
    oversampler.processUp (in, numSamples);
    outputs.oversampled.assign (oversampler.oversampled (0), oversampler.oversampled (0) + 2 * numSamples);
    outputs.downsampled.resize (numSamples);
    float* out[] = { outputs.downsampled.data() };
    oversampler.processDown (out, numSamples);

    Kestrel::ToneEngine engine;
    engine.prepare (48000.0, 96000.0);
    constexpr int numFrames = 2 * numSamples;
    std::vector<float> left = outputs.oversampled, right (left.rbegin(), left.rend());
    const std::vector<Kestrel::Controls> controls (
        numFrames, Kestrel::Controls::fromToneValues (3.0f, 2.5f, 4.0f, 4.5f, 1.5f));
    const std::vector<std::array<float, Kestrel::numVoicings>> weights (numFrames, { 0.0f, 1.0f, 0.0f });
    engine.processBlock (left.data(), right.data(), 2, numFrames, controls.data(), weights.data());
    outputs.toneKernel = left;
    outputs.toneKernel.insert (outputs.toneKernel.end(), right.begin(), right.end());

    return outputs;
}

const Outputs whileLoading = runEachPiece();

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

TEST (InstructionSetChoice, EveryPieceWorksInAStaticInitialiserThatRunsBeforeTheLibrarys)
{
    const auto loaded = runEachPiece();

    EXPECT_TRUE (sameBits (whileLoading.tanh, loaded.tanh));
    EXPECT_TRUE (sameBits (whileLoading.oversampled, loaded.oversampled));
    EXPECT_TRUE (sameBits (whileLoading.downsampled, loaded.downsampled));
    EXPECT_TRUE (sameBits (whileLoading.toneKernel, loaded.toneKernel));
    EXPECT_NE (loaded.toneKernel, std::vector<float> (loaded.toneKernel.size(), 0.0f));
}
} // namespace
