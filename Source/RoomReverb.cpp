#include "ExactArithmetic.h"

#include "RoomReverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestrel
{

namespace
{

using Float4 = float __attribute__ ((vector_size (16)));

// Samples run side by side: every delay line is longer than this, so none of them reads within a
// chunk what it writes within it.
constexpr int chunk = 8;

// Room left behind every delay line's length, so that it moves its contents back only now and then.
constexpr int lineSlack = 2048;

inline Float4 load (const float* source) noexcept
{
    Float4 v;
    std::memcpy (&v, source, sizeof (v));
    return v;
}

inline void store (float* destination, Float4 v) noexcept { std::memcpy (destination, &v, sizeof (v)); }

// Rows become columns: lane k of output r is lane r of input k.
inline void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
{
    const Float4 ab0 = __builtin_shufflevector (a, b, 0, 4, 1, 5);
    const Float4 ab1 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
    const Float4 cd0 = __builtin_shufflevector (c, d, 0, 4, 1, 5);
    const Float4 cd1 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector (ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector (ab0, cd0, 2, 3, 6, 7);
    c = __builtin_shufflevector (ab1, cd1, 0, 1, 4, 5);
    d = __builtin_shufflevector (ab1, cd1, 2, 3, 6, 7);
}

// The framework's guard against denormal numbers on Intel processors; it also rounds small values, so
// it is part of the result.
template <typename T>
inline T undenormalise (T x) noexcept
{
    x = x + 0.1f;
    return x - 0.1f;
}

// What every comb and all-pass of a chunk uses, sample by sample.
struct ChunkSettings
{
    float input[chunk];
    float damping[chunk], undamped[chunk], feedback[chunk];
};

// The framework's comb, one sample: the value written a comb length ago goes out, and back in goes
// the input plus a damped (low-passed) copy of it times the feedback.
inline float
    combSample (RoomReverb::DelayLine& line, float& last, float input, float damp, float feedback) noexcept
{
    const float output = *line.delayed();
    last = undenormalise ((output * (1.0f - damp)) + (last * damp));
    *line.written() = undenormalise (input + (last * feedback));
    return output;
}

inline float allPassSample (RoomReverb::DelayLine& line, float input) noexcept
{
    const float delayed = *line.delayed();
    *line.written() = undenormalise (input + (delayed * 0.5f));
    return delayed - input;
}

// A channel's eight combs over a chunk. Their outputs are what they wrote a comb length ago, read as
// rows of consecutive samples and summed comb by comb in the framework's order; turned into columns,
// one per sample with the eight combs side by side, they run the damping recurrence; the values to
// write go back into rows.
inline void combChunk (RoomReverb::Channel& channel, const ChunkSettings& s, Float4 (&out)[2]) noexcept
{
    Float4 rows[RoomReverb::numCombs][2];

    for (size_t j = 0; j < RoomReverb::numCombs; ++j)
        for (size_t h = 0; h < 2; ++h)
            rows[j][h] = load (channel.combs[j].delayed() + 4 * h);

    for (size_t h = 0; h < 2; ++h)
    {
        out[h] = Float4 {};

        for (size_t j = 0; j < RoomReverb::numCombs; ++j)
            out[h] = out[h] + rows[j][h];
    }

    // columns[t][g]: sample t of combs 4g to 4g + 3.
    Float4 columns[chunk][2];

    for (size_t g = 0; g < 2; ++g)
        for (size_t h = 0; h < 2; ++h)
        {
            Float4 a = rows[4 * g][h], b = rows[4 * g + 1][h], c = rows[4 * g + 2][h], d = rows[4 * g + 3][h];
            transpose (a, b, c, d);
            columns[4 * h][g] = a;
            columns[4 * h + 1][g] = b;
            columns[4 * h + 2][g] = c;
            columns[4 * h + 3][g] = d;
        }

    Float4 last[2] { load (channel.combLast.data()), load (channel.combLast.data() + 4) };

    for (size_t t = 0; t < chunk; ++t)
        for (size_t g = 0; g < 2; ++g)
        {
            last[g] = undenormalise ((columns[t][g] * s.undamped[t]) + (last[g] * s.damping[t]));
            columns[t][g] = undenormalise (s.input[t] + (last[g] * s.feedback[t]));
        }

    store (channel.combLast.data(), last[0]);
    store (channel.combLast.data() + 4, last[1]);

    for (size_t g = 0; g < 2; ++g)
        for (size_t h = 0; h < 2; ++h)
        {
            Float4 a = columns[4 * h][g], b = columns[4 * h + 1][g], c = columns[4 * h + 2][g],
                   d = columns[4 * h + 3][g];
            transpose (a, b, c, d);
            store (channel.combs[4 * g].written() + 4 * h, a);
            store (channel.combs[4 * g + 1].written() + 4 * h, b);
            store (channel.combs[4 * g + 2].written() + 4 * h, c);
            store (channel.combs[4 * g + 3].written() + 4 * h, d);
        }
}

// Each all-pass over the whole chunk before the next, samples side by side.
inline void allPassChunk (RoomReverb::Channel& channel, Float4 (&signal)[2]) noexcept
{
    for (auto& line : channel.allPasses)
        for (size_t h = 0; h < 2; ++h)
        {
            const Float4 delayed = load (line.delayed() + 4 * h);
            store (line.written() + 4 * h, undenormalise (signal[h] + (delayed * 0.5f)));
            signal[h] = delayed - signal[h];
        }
}

template <typename Visit>
void forEachLine (RoomReverb::Channel& channel, Visit&& visit)
{
    for (auto& line : channel.combs)
        visit (line);

    for (auto& line : channel.allPasses)
        visit (line);
}

} // namespace

//==============================================================================
void RoomReverb::Ramp::reset (double sampleRate, double seconds) noexcept
{
    stepsToTarget = static_cast<int> (std::floor (seconds * sampleRate));
    setCurrentAndTarget (target);
}

void RoomReverb::Ramp::setCurrentAndTarget (float value) noexcept
{
    current = target = value;
    countdown = 0;
}

void RoomReverb::Ramp::setTarget (float value) noexcept
{
    if (value == target)
        return;

    if (stepsToTarget <= 0)
    {
        setCurrentAndTarget (value);
        return;
    }

    target = value;
    countdown = stepsToTarget;
    step = (target - current) / static_cast<float> (countdown);
}

float RoomReverb::Ramp::next() noexcept
{
    if (countdown <= 0)
        return target;

    --countdown;
    current = countdown > 0 ? current + step : target;
    return current;
}

//==============================================================================
void RoomReverb::DelayLine::setLength (int newLength)
{
    // The framework's line would divide by a zero length; no rate a host uses comes near it.
    length = std::max (newLength, 1);
    buffer.assign ((size_t) (length + lineSlack), 0.0f);
    writePosition = length;
}

void RoomReverb::DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writePosition = length;
}

void RoomReverb::DelayLine::makeRoomFor (int count) noexcept
{
    if (writePosition + count <= static_cast<int> (buffer.size()))
        return;

    std::memmove (buffer.data(), delayed(), sizeof (float) * (size_t) length);
    writePosition = length;
}

//==============================================================================
RoomReverb::RoomReverb()
{
    setParameters (Parameters {});
    setSampleRate (44100.0);
}

void RoomReverb::setParameters (const Parameters& newParameters) noexcept
{
    const bool frozen = newParameters.freezeMode >= 0.5f;
    const float wet = newParameters.wetLevel * 3.0f;

    dryGain.setTarget (newParameters.dryLevel * 2.0f);
    wetGain1.setTarget (0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTarget (0.5f * wet * (1.0f - newParameters.width));
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParameters;

    damping.setTarget (frozen ? 0.0f : parameters.damping * 0.4f);
    feedback.setTarget (frozen ? 1.0f : parameters.roomSize * 0.28f + 0.7f);
}

void RoomReverb::setSampleRate (double sampleRate)
{
    // Freeverb's tunings at 44100 Hz; the right channel's lines are a little longer.
    static constexpr int combTunings[] { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    static constexpr int allPassTunings[] { 556, 441, 341, 225 };
    constexpr int stereoSpread = 23;
    const int rate = static_cast<int> (sampleRate);
    int shortest = chunk;

    for (size_t c = 0; c < channels.size(); ++c)
    {
        const int spread = c == 0 ? 0 : stereoSpread;

        for (size_t i = 0; i < numCombs; ++i)
            channels[c].combs[i].setLength ((rate * (combTunings[i] + spread)) / 44100);

        for (size_t i = 0; i < numAllPasses; ++i)
            channels[c].allPasses[i].setLength ((rate * (allPassTunings[i] + spread)) / 44100);

        channels[c].combLast.fill (0.0f);
        forEachLine (channels[c],
                     [&shortest] (DelayLine& line) { shortest = std::min (shortest, line.length); });
    }

    linesHoldAStep = shortest >= chunk;

    for (auto* ramp : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        ramp->reset (sampleRate, 0.01);
}

void RoomReverb::reset() noexcept
{
    for (auto& channel : channels)
    {
        forEachLine (channel, [] (DelayLine& line) { line.clear(); });
        channel.combLast.fill (0.0f);
    }
}

//==============================================================================
void RoomReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    int i = 0;

    if (linesHoldAStep)
        for (; i + chunk <= numSamples; i += chunk)
            stepChunk (left + i, right + i, true);

    for (; i < numSamples; ++i)
        stepSample (left + i, right + i, true);
}

void RoomReverb::processMono (float* samples, int numSamples) noexcept
{
    int i = 0;

    if (linesHoldAStep)
        for (; i + chunk <= numSamples; i += chunk)
            stepChunk (samples + i, nullptr, false);

    for (; i < numSamples; ++i)
        stepSample (samples + i, nullptr, false);
}

void RoomReverb::stepChunk (float* left, float* right, bool stereo) noexcept
{
    ChunkSettings s;
    float dry[chunk], wet1[chunk], wet2[chunk];

    for (size_t t = 0; t < chunk; ++t)
    {
        s.input[t] = (stereo ? left[t] + right[t] : left[t]) * gain;
        s.damping[t] = damping.next();
        s.undamped[t] = 1.0f - s.damping[t];
        s.feedback[t] = feedback.next();
        dry[t] = dryGain.next();
        wet1[t] = wetGain1.next();

        // The framework's mono reverb never steps the second wet gain.
        wet2[t] = stereo ? wetGain2.next() : 0.0f;
    }

    const size_t numChannels = stereo ? 2 : 1;
    Float4 out[2][2];

    for (size_t c = 0; c < numChannels; ++c)
    {
        forEachLine (channels[c], [] (DelayLine& line) { line.makeRoomFor (chunk); });
        combChunk (channels[c], s, out[c]);
        allPassChunk (channels[c], out[c]);
        forEachLine (channels[c], [] (DelayLine& line) { line.writePosition += chunk; });
    }

    for (size_t h = 0; h < 2; ++h)
    {
        const auto part = [h] (const float* values) { return load (values + 4 * h); };
        const Float4 l = part (left);

        if (stereo)
        {
            const Float4 r = part (right);
            store (left + 4 * h, out[0][h] * part (wet1) + out[1][h] * part (wet2) + l * part (dry));
            store (right + 4 * h, out[1][h] * part (wet1) + out[0][h] * part (wet2) + r * part (dry));
        }
        else
        {
            store (left + 4 * h, out[0][h] * part (wet1) + l * part (dry));
        }
    }
}

void RoomReverb::stepSample (float* left, float* right, bool stereo) noexcept
{
    const float input = (stereo ? *left + *right : *left) * gain;
    const float damp = damping.next();
    const float feedbackLevel = feedback.next();
    const size_t numChannels = stereo ? 2 : 1;
    float out[2] {};

    for (size_t c = 0; c < numChannels; ++c)
    {
        auto& channel = channels[c];
        forEachLine (channel, [] (DelayLine& line) { line.makeRoomFor (1); });

        for (size_t j = 0; j < numCombs; ++j)
            out[c] += combSample (channel.combs[j], channel.combLast[j], input, damp, feedbackLevel);

        for (auto& line : channel.allPasses)
            out[c] = allPassSample (line, out[c]);

        forEachLine (channel, [] (DelayLine& line) { ++line.writePosition; });
    }

    const float dry = dryGain.next();
    const float wet1 = wetGain1.next();

    if (stereo)
    {
        const float wet2 = wetGain2.next();
        const float l = *left;
        const float r = *right;
        *left = out[0] * wet1 + out[1] * wet2 + l * dry;
        *right = out[1] * wet1 + out[0] * wet2 + r * dry;
    }
    else
    {
        *left = out[0] * wet1 + *left * dry;
    }
}

} // namespace Kestrel
