#pragma once

#include "ToneEngine.h"

#include <cstring>
#include <utility>

// Sections held in registers for the length of a pass of the stretch kernel. A lane is one
// section's copy for one channel: in stereo, the two channels of a section share one register of
// two doubles; in mono, two independent sections can share one instead. Either way every lane does
// exactly the arithmetic of Biquad::processSample.

namespace Kestrel
{

using Float2 = float __attribute__ ((vector_size (8)));
using Double2 = double __attribute__ ((vector_size (16)));

// Both channels of a signal side by side, one register for a section's two channel copies; each
// lane does exactly the single-channel arithmetic.
struct StereoLanes
{
    static constexpr int count = 2;
    using Signal = Float2;
    using Wide = Double2;

    static Signal load (const float* source) noexcept
    {
        Signal s;
        std::memcpy (&s, source, sizeof (s));
        return s;
    }

    static void store (float* destination, Signal s) noexcept { std::memcpy (destination, &s, sizeof (s)); }
    static Wide widen (Signal s) noexcept { return __builtin_convertvector(s, Wide); }
    static Signal narrow (Wide w) noexcept { return __builtin_convertvector(w, Signal); }

    static Wide gather (const Biquad& left, const Biquad& right, double Biquad::*member) noexcept
    {
        return Wide { left.*member, right.*member };
    }

    static void scatter (Biquad& left, Biquad& right, double Biquad::*member, Wide value) noexcept
    {
        left.*member = value[0];
        right.*member = value[1];
    }
};

struct MonoLanes
{
    static constexpr int count = 1;
    using Signal = float;
    using Wide = double;

    static Signal load (const float* source) noexcept { return *source; }
    static void store (float* destination, Signal s) noexcept { *destination = s; }
    static Wide widen (Signal s) noexcept { return s; }
    static Signal narrow (Wide w) noexcept { return static_cast<Signal> (w); }

    static Wide gather (const Biquad& left, const Biquad&, double Biquad::*member) noexcept
    {
        return left.*member;
    }
    static void scatter (Biquad& left, Biquad&, double Biquad::*member, Wide value) noexcept
    {
        left.*member = value;
    }
};

// One section's channel copies for the length of a pass: coefficients and state are held in
// registers and the state goes back when the pass ends.
template <typename Lanes>
class Section
{
public:
    using Signal = typename Lanes::Signal;
    using Wide = typename Lanes::Wide;

    template <size_t numSlots>
    Section (std::array<std::array<Biquad, numSlots>, maxChannels>& filters, size_t slot) noexcept
        : Section (filters[0][slot], filters[1][slot])
    {
    }

    // Any two sections side by side, one per lane; with one lane only the first.
    Section (Biquad& first, Biquad& second) noexcept
        : left (first)
        , right (second)
        , b0 (Lanes::gather (left, right, &Biquad::b0))
        , b1 (Lanes::gather (left, right, &Biquad::b1))
        , b2 (Lanes::gather (left, right, &Biquad::b2))
        , a1 (Lanes::gather (left, right, &Biquad::a1))
        , a2 (Lanes::gather (left, right, &Biquad::a2))
        , z1 (Lanes::gather (left, right, &Biquad::z1))
        , z2 (Lanes::gather (left, right, &Biquad::z2))
    {
    }

    ~Section()
    {
        Lanes::scatter (left, right, &Biquad::z1, z1);
        Lanes::scatter (left, right, &Biquad::z2, z2);
    }

    Section (const Section&) = delete;
    Section& operator= (const Section&) = delete;

    Signal operator() (Signal input) noexcept
    {
        const Wide x = Lanes::widen (input);
        const Wide y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return Lanes::narrow (y);
    }

private:
    Biquad& left;
    Biquad& right;
    const Wide b0, b1, b2, a1, a2;
    Wide z1, z2;
};

// Two independent sections of the network, each on its own input, for passes that run several.
// In stereo each is one section's two channel copies, one register apiece; in mono the one channel's
// copies of both share a register, which halves the arithmetic. Either way every lane does exactly the
// single-section arithmetic.
template <typename Lanes>
class SectionPair
{
public:
    using Signal = typename Lanes::Signal;

    template <size_t numFirstSlots, size_t numSecondSlots>
    SectionPair (std::array<std::array<Biquad, numFirstSlots>, maxChannels>& firstFilters,
                 size_t firstSlot,
                 std::array<std::array<Biquad, numSecondSlots>, maxChannels>& secondFilters,
                 size_t secondSlot) noexcept
        : first (firstFilters, firstSlot)
        , second (secondFilters, secondSlot)
    {
    }

    std::pair<Signal, Signal> operator() (Signal firstInput, Signal secondInput) noexcept
    {
        return { first (firstInput), second (secondInput) };
    }

private:
    Section<Lanes> first, second;
};

template <>
class SectionPair<MonoLanes>
{
public:
    template <size_t numFirstSlots, size_t numSecondSlots>
    SectionPair (std::array<std::array<Biquad, numFirstSlots>, maxChannels>& firstFilters,
                 size_t firstSlot,
                 std::array<std::array<Biquad, numSecondSlots>, maxChannels>& secondFilters,
                 size_t secondSlot) noexcept
        : both (firstFilters[0][firstSlot], secondFilters[0][secondSlot])
    {
    }

    std::pair<float, float> operator() (float firstInput, float secondInput) noexcept
    {
        const auto outputs = both (Float2 { firstInput, secondInput });
        return { outputs[0], outputs[1] };
    }

private:
    Section<StereoLanes> both;
};

} // namespace Kestrel
