#pragma once

#include "InstructionSets.h"

#include <cstddef>
#include <vector>

// Two-times oversampling with a pair of half-band FIR filters, computing exactly what the
// framework's equiripple half-band oversampler computes with the same filters: every output is
// the same sum of the same products, taken in the same order. Only the loop is different: the
// framework sums one output at a time and shifts its whole delay line every sample; this runs
// several outputs side by side in vector lanes over a history that moves once per block.
//
// A half-band filter of odd length N has every other tap zero except the centre one, so the
// upsampler's even outputs are a symmetric sum over the input history and its odd outputs the
// centre tap alone, and the downsampler sums the even samples symmetrically and adds the odd ones
// through the centre tap, N / 4 + 1 samples late.

namespace Kestrel
{

class HalfBandOversampler
{
public:
    // Takes the two filters as designed (odd lengths, the centre tap in the middle) and sizes every
    // buffer for blocks of up to maxBlockSize base-rate samples. Clears all state. Allocates.
    void prepare (const std::vector<float>& upFilter,
                  const std::vector<float>& downFilter,
                  int numChannels,
                  int maxBlockSize);

    void reset() noexcept;

    // In base-rate samples: half of each filter's group delay at its own rate, which is how the
    // framework counts it.
    int latencyInSamples() const noexcept;

    // Upsamples numSamples samples of each channel into twice as many, read with oversampled().
    void processUp (const float* const* input, int numSamples) noexcept;
    float* oversampled (int channel) noexcept
    {
        return channels[static_cast<std::size_t> (channel)].oversampled.data();
    }

    // Filters and decimates the 2 x numSamples oversampled samples back into numSamples per channel.
    void processDown (float* const* output, int numSamples) noexcept;

    // The instruction set the loops run with: the widest the processor has unless a test asks for
    // another one it can run.
    void useInstructionSet (InstructionSet set) noexcept;

    // The symmetric half of a half-band filter: the nonzero taps before the centre, the centre tap,
    // how far the first sample of the history lies before the current one, and, for the
    // downsampler, how many samples late the odd samples reach the centre tap.
    struct HalfBand
    {
        std::vector<float> taps;
        float centre = 0.0f;
        int span = 0;
        int centreDelay = 0;
    };

    // What one block of one channel needs; public so that the loops, which live in the source file,
    // can take it whole.
    struct Channel
    {
        // The upsampler's input history, doubled as the framework doubles it: span samples from
        // earlier blocks, then the block's own.
        std::vector<float> upHistory;
        std::vector<float> oversampled;

        // The downsampler's even-sample history (span earlier samples first) and its odd samples,
        // delayed by the centre tap's delay.
        std::vector<float> downEvenHistory;
        std::vector<float> downOddHistory;
    };

    using UpLoop = void (*) (const HalfBand& filter,
                             Channel& channel,
                             const float* input,
                             int numSamples) noexcept;
    using DownLoop = void (*) (const HalfBand& filter,
                               Channel& channel,
                               float* output,
                               int numSamples) noexcept;

private:
    HalfBand up, down;
    int maxBlock = 0;
    std::vector<Channel> channels;
    UpLoop upLoop = nullptr;
    DownLoop downLoop = nullptr;
};

} // namespace Kestrel
