/*
 * Upsamples and downsamples by two with half-band FIR filters, computing several outputs at once
 * in vector lanes. The upsampler writes each block after the history left by earlier blocks, takes
 * the even outputs as symmetric sums and the odd outputs as the centre tap times one delayed
 * sample, then interleaves them into the channel's oversampled buffer. The downsampler splits that
 * buffer into an even history and a delayed odd history and combines them through the same sums.
 * Each block ends by sliding the histories forward, so blocks must arrive in order per channel.
 * prepare must run first: it builds both filters, sizes every buffer and picks the loops.
 */
#include "ExactArithmetic.h"

#include "HalfBandOversampler.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Kestrel
{

using Oversampler = HalfBandOversampler;

namespace
{

using Floats4 = float __attribute__ ((vector_size (16)));
using Floats8 = float __attribute__ ((vector_size (32)));
using Floats16 = float __attribute__ ((vector_size (64)));

// The widest vector any loop uses: every buffer has this much room past its last sample, so that a
// block's last vector may run over its end.
constexpr int maxLanes = 16;

// Floats per vector: Floats8 is 32 bytes over 4, so 8 lanes.
template <typename V>
constexpr int lanesOf = static_cast<int> (sizeof (V) / sizeof (float));

// memcpy reads a vector from any float address, such as h + i + m, with no alignment requirement
// and no aliasing breach.
template <typename V>
KESTREL_ALWAYS_INLINE V load (const float* source) noexcept
{
    V v;
    std::memcpy (&v, source, sizeof (v));
    return v;
}

template <typename V>
KESTREL_ALWAYS_INLINE void store (float* destination, V v) noexcept
{
    std::memcpy (destination, &v, sizeof (v));
}

// The even and odd outputs of the upsampler, lane by lane, into consecutive samples.
template <typename V, int... lane>
KESTREL_ALWAYS_INLINE V interleaveLow (V even, V odd, std::integer_sequence<int, lane...>) noexcept
{
    // Lane l takes even[l / 2] when l is even and odd[l / 2] (index lanes + l / 2 in the pair)
    // when it is odd: with 4 lanes the indices are 0, 4, 1, 5, giving even0, odd0, even1, odd1.
    return __builtin_shufflevector (even, odd, (lane % 2 == 0 ? lane / 2 : lanesOf<V> + lane / 2)...);
}

template <typename V, int... lane>
KESTREL_ALWAYS_INLINE V interleaveHigh (V even, V odd, std::integer_sequence<int, lane...>) noexcept
{
    // The same pattern on the upper halves: with 4 lanes the indices 2, 6, 3, 7 give even2, odd2,
    // even3, odd3.
    constexpr int half = lanesOf<V> / 2;
    return __builtin_shufflevector (
        even, odd, (lane % 2 == 0 ? half + lane / 2 : lanesOf<V> + half + lane / 2)...);
}

// For the outputs i to i + numVectors x lanes - 1 side by side: the symmetric sum over the history h,
// term by term in the framework's order, each lane starting from 0 as the framework's sum does.
template <typename V, std::size_t numVectors>
KESTREL_ALWAYS_INLINE void
    symmetricSums (const Oversampler::HalfBand& filter, const float* h, int i, V (&sums)[numVectors]) noexcept
{
    constexpr int lanes = lanesOf<V>;

    for (auto& sum : sums)
        sum = V {};

    const int numTaps = static_cast<int> (filter.taps.size());

    for (int m = 0; m < numTaps; ++m)
    {
        // Adding the scalar to a zero vector broadcasts the tap to every lane.
        const V tap = V {} + filter.taps[(size_t) m];
        // Tap m pairs the samples m and span - m after i. For N = 11 (span 5) the pairs are (0,
        // 5), (1, 4) and (2, 3); each pair is added before it is multiplied.
        const float* const first = h + i + m;
        const float* const last = h + i + filter.span - m;

        for (std::size_t g = 0; g < numVectors; ++g)
        {
            const int offset = static_cast<int> (g) * lanes;
            sums[g] = sums[g] + (load<V> (first + offset) + load<V> (last + offset)) * tap;
        }
    }
}

// Runs body (i, sums) over the block's outputs, four vectors at a time while they last: each sum is a
// chain of dependent additions, so several must be in flight to keep the processor busy.
template <typename V, typename Body>
KESTREL_ALWAYS_INLINE void forEachVectorOfSums (const Oversampler::HalfBand& filter,
                                                const float* h,
                                                int numSamples,
                                                Body&& body) noexcept
{
    constexpr int lanes = lanesOf<V>;
    constexpr std::size_t group = 4;
    constexpr int groupLength = static_cast<int> (group) * lanes;
    int i = 0;

    // Four independent vectors per pass; what is left goes one vector at a time. With 4 lanes and
    // 37 samples the groups start at 0 and 16 and the single vectors at 32 and 36, the last
    // covering 36 to 39, so loads and stores may reach up to lanes - 1 samples past the block,
    // into the maxLanes padding.
    for (; i + groupLength <= numSamples; i += groupLength)
    {
        V sums[group];
        symmetricSums (filter, h, i, sums);

        for (std::size_t g = 0; g < group; ++g)
            body (i + static_cast<int> (g) * lanes, sums[g]);
    }

    for (; i < numSamples; i += lanes)
    {
        V sums[1];
        symmetricSums (filter, h, i, sums);
        body (i, sums[0]);
    }
}

template <typename V>
KESTREL_ALWAYS_INLINE void upsampleBlock (const Oversampler::HalfBand& filter,
                                          Oversampler::Channel& channel,
                                          const float* input,
                                          int numSamples) noexcept
{
    constexpr int lanes = lanesOf<V>;
    float* const h = channel.upHistory.data();
    float* const out = channel.oversampled.data();

    // This block's samples go after the span samples kept from earlier blocks, each scaled by 2.
    for (int p = 0; p < numSamples; ++p)
        h[filter.span + p] = 2 * input[p];

    // For span 5 the odd output reads h[i + 3].
    const int centre = (filter.span + 1) / 2;
    const V centreTap = V {} + filter.centre;

    forEachVectorOfSums<V> (filter,
                            h,
                            numSamples,
                            [&] (int i, const V& even)
                            {
                                const V odd = load<V> (h + i + centre) * centreTap;
                                const auto order = std::make_integer_sequence<int, lanes> {};
                                store (out + 2 * i, interleaveLow (even, odd, order));
                                store (out + 2 * i + lanes, interleaveHigh (even, odd, order));
                            });

    // The last span samples become the next block's start; the ranges overlap when numSamples is
    // below span, so memmove rather than memcpy.
    std::memmove (h, h + numSamples, sizeof (float) * (size_t) filter.span);
}

template <typename V>
KESTREL_ALWAYS_INLINE void downsampleBlock (const Oversampler::HalfBand& filter,
                                            Oversampler::Channel& channel,
                                            float* output,
                                            int numSamples) noexcept
{
    const float* const in = channel.oversampled.data();
    float* const even = channel.downEvenHistory.data();
    float* const odd = channel.downOddHistory.data();

    // Even samples go after span kept samples, odd ones after centreDelay kept samples, so odd[i]
    // is centreDelay base-rate samples older than the block's sample i.
    for (int p = 0; p < numSamples; ++p)
    {
        even[filter.span + p] = in[2 * p];
        odd[filter.centreDelay + p] = in[2 * p + 1];
    }

    const V centreTap = V {} + filter.centre;

    forEachVectorOfSums<V> (filter,
                            even,
                            numSamples,
                            [&] (int i, const V& sum)
                            {
                                const V result = sum + load<V> (odd + i) * centreTap;

                                // A partial last vector copies only numSamples - i floats, so the
                                // output is never written past numSamples.
                                if (i + lanesOf<V> <= numSamples)
                                    store (output + i, result);
                                else
                                    std::memcpy (
                                        output + i, &result, sizeof (float) * (size_t) (numSamples - i));
                            });

    // Each history keeps its last span or centreDelay samples for the next block.
    std::memmove (even, even + numSamples, sizeof (float) * (size_t) filter.span);
    std::memmove (odd, odd + numSamples, sizeof (float) * (size_t) filter.centreDelay);
}

//==============================================================================
void upsampleBaseline (const Oversampler::HalfBand& f,
                       Oversampler::Channel& c,
                       const float* s,
                       int n) noexcept
{
    upsampleBlock<Floats4> (f, c, s, n);
}

void downsampleBaseline (const Oversampler::HalfBand& f, Oversampler::Channel& c, float* s, int n) noexcept
{
    downsampleBlock<Floats4> (f, c, s, n);
}

#if KESTREL_HAS_WIDE_PATHS
KESTREL_TARGET_AVX2 void
    upsampleAvx2 (const Oversampler::HalfBand& f, Oversampler::Channel& c, const float* s, int n) noexcept
{
    upsampleBlock<Floats8> (f, c, s, n);
}

KESTREL_TARGET_AVX2 void
    downsampleAvx2 (const Oversampler::HalfBand& f, Oversampler::Channel& c, float* s, int n) noexcept
{
    downsampleBlock<Floats8> (f, c, s, n);
}

KESTREL_TARGET_AVX512 void
    upsampleAvx512 (const Oversampler::HalfBand& f, Oversampler::Channel& c, const float* s, int n) noexcept
{
    upsampleBlock<Floats16> (f, c, s, n);
}

KESTREL_TARGET_AVX512 void
    downsampleAvx512 (const Oversampler::HalfBand& f, Oversampler::Channel& c, float* s, int n) noexcept
{
    downsampleBlock<Floats16> (f, c, s, n);
}
#endif

struct Loops
{
    Oversampler::UpLoop up;
    Oversampler::DownLoop down;

    // widestLoops reads as zero until its initialiser has run; this test lets chosenWhenLoaded
    // notice that.
    explicit operator bool() const noexcept { return up != nullptr && down != nullptr; }
};

// Maps a set to its loops without asking whether the processor can run them; callers check with
// canRun or take the set from widestInstructionSet.
Loops loopsFor (InstructionSet set) noexcept
{
#if KESTREL_HAS_WIDE_PATHS
    if (set == InstructionSet::avx512)
        return { upsampleAvx512, downsampleAvx512 };

    if (set == InstructionSet::avx2)
        return { upsampleAvx2, downsampleAvx2 };
#endif

    (void) set;
    // Builds without the wide paths, and the baseline set, use four-lane vectors.
    return { upsampleBaseline, downsampleBaseline };
}

// Chosen once when the library loads, so the audio thread never meets a first-use guard.
const Loops widestLoops = loopsFor (widestInstructionSet());

// For a filter of length 11: span 5, taps from indices 0, 2 and 4, centre from index 5,
// centreDelay 5 / 2 + 1 = 3.
Oversampler::HalfBand symmetricHalf (const std::vector<float>& filter) noexcept
{
    // Length N = 2 x span + 1: taps 0, 2, 4 ... up to the centre are the nonzero ones before it.
    Oversampler::HalfBand half;
    half.span = static_cast<int> (filter.size()) / 2;

    for (int k = 0; k < half.span; k += 2)
        half.taps.push_back (filter[(size_t) k]);

    half.centre = filter[(size_t) half.span];
    half.centreDelay = half.span / 2 + 1;
    return half;
}

} // namespace

//==============================================================================
void HalfBandOversampler::prepare (const std::vector<float>& upFilter,
                                   const std::vector<float>& downFilter,
                                   int numChannels,
                                   int maxBlockSize)
{
    up = symmetricHalf (upFilter);
    down = symmetricHalf (downFilter);
    // A block size of zero or less is raised to 1, so every buffer has room for one block.
    maxBlock = std::max (maxBlockSize, 1);

    // Replacing every channel drops all earlier state.
    channels.assign ((size_t) numChannels, {});

    for (auto& channel : channels)
    {
        // Sized so a tail vector starting at the last sample of a full block, at most lanes wide,
        // stays inside; numSamples passed to processUp and processDown must not exceed
        // maxBlockSize.
        channel.upHistory.assign ((size_t) (up.span + maxBlock + maxLanes), 0.0f);
        channel.oversampled.assign ((size_t) (2 * (maxBlock + maxLanes)), 0.0f);
        channel.downEvenHistory.assign ((size_t) (down.span + maxBlock + maxLanes), 0.0f);
        channel.downOddHistory.assign ((size_t) (down.centreDelay + maxBlock + maxLanes), 0.0f);
    }

    const auto loops = chosenWhenLoaded (widestLoops, loopsFor);
    upLoop = loops.up;
    downLoop = loops.down;
}

void HalfBandOversampler::reset() noexcept
{
    // Zeroes every history and the oversampled buffer, keeping their sizes and the chosen loops.
    for (auto& channel : channels)
        for (auto* buffer :
             { &channel.upHistory, &channel.oversampled, &channel.downEvenHistory, &channel.downOddHistory })
            std::fill (buffer->begin(), buffer->end(), 0.0f);
}

// Two filters of span 5 give (5 + 5) / 2 = 5 samples.
int HalfBandOversampler::latencyInSamples() const noexcept { return (up.span + down.span) / 2; }

// Takes one input pointer per prepared channel; prepare must have set upLoop.
void HalfBandOversampler::processUp (const float* const* input, int numSamples) noexcept
{
    for (size_t c = 0; c < channels.size(); ++c)
        upLoop (up, channels[c], input[c], numSamples);
}

// Reads each channel's oversampled buffer as processUp left it or as the caller changed it through
// oversampled().
void HalfBandOversampler::processDown (float* const* output, int numSamples) noexcept
{
    for (size_t c = 0; c < channels.size(); ++c)
        downLoop (down, channels[c], output[c], numSamples);
}

void HalfBandOversampler::useInstructionSet (InstructionSet set) noexcept
{
    // A set this processor cannot run leaves the current loops in place.
    if (! canRun (set))
        return;

    const auto loops = loopsFor (set);
    upLoop = loops.up;
    downLoop = loops.down;
}

} // namespace Kestrel
