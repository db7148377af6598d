#pragma once

#include <array>
#include <vector>

// The room ambience: the framework's stereo reverb (eight parallel combs and four series all-passes
// per channel, the classic Freeverb tuning), computing exactly what the framework's reverb computes
// with the same settings, sample for sample and bit for bit. Only the loop is different: the
// framework runs each comb on its own, one sample at a time; this runs the eight combs of a channel
// side by side in vector lanes over a few samples at once, and each all-pass over those samples at
// once, since none of them reads a value it wrote within that span.

namespace Kestrel
{

class RoomReverb
{
public:
    // The framework's reverb settings, with its defaults.
    struct Parameters
    {
        float roomSize = 0.5f;
        float damping = 0.5f;
        float wetLevel = 0.33f;
        float dryLevel = 0.4f;
        float width = 1.0f;
        float freezeMode = 0.0f;
    };

    RoomReverb();

    // New settings glide to their targets over 10 ms, as in the framework.
    void setParameters (const Parameters& newParameters) noexcept;

    // Sizes the delay lines for the rate and clears them. Allocates.
    void setSampleRate (double sampleRate);

    // Clears the delay lines and combs; the settings stay.
    void reset() noexcept;

    void processStereo (float* left, float* right, int numSamples) noexcept;
    void processMono (float* samples, int numSamples) noexcept;

    // The framework's linear smoothing of one value: a new target is reached in a fixed number of
    // equal steps.
    class Ramp
    {
    public:
        void reset (double sampleRate, double seconds) noexcept;
        void setCurrentAndTarget (float value) noexcept;
        void setTarget (float value) noexcept;
        float next() noexcept;

    private:
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int countdown = 0, stepsToTarget = 0;
    };

    // A delay line of fixed length over a longer buffer: the value written length samples ago is read
    // where the next one is written, and the written span moves back to the start only when the
    // buffer is full, so that a few consecutive samples always lie side by side.
    struct DelayLine
    {
        std::vector<float> buffer;
        int length = 0;
        int writePosition = 0;

        void setLength (int newLength);
        void clear() noexcept;
        void makeRoomFor (int count) noexcept;
        float* written() noexcept { return buffer.data() + writePosition; }
        const float* delayed() const noexcept { return buffer.data() + writePosition - length; }
    };

    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;

    struct Channel
    {
        std::array<DelayLine, numCombs> combs;
        std::array<float, numCombs> combLast {};
        std::array<DelayLine, numAllPasses> allPasses;
    };

private:
    Parameters parameters;
    float gain = 0.015f;
    std::array<Channel, 2> channels;
    Ramp damping, feedback, dryGain, wetGain1, wetGain2;
    bool linesHoldAStep = false;

    void stepChunk (float* left, float* right, bool stereo) noexcept;
    void stepSample (float* left, float* right, bool stereo) noexcept;
};

} // namespace Kestrel
