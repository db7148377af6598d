#pragma once

#include "InstructionSets.h"
#include "ToneEngine.h"

#include <cstring>
#include <utility>

// Sections held in registers for the length of a pass of the stretch kernel. A lane is one
// section's copy for one channel: in stereo, the two channels of a section share one register of
// two doubles; in mono, two independent sections can share one instead; on the wide paths, two
// sections' two channels share a register of four. Every lane does exactly the arithmetic of
// Biquad::processSample.
//
// Everything here is inlined into the pass that uses it, so that each path's entry point compiles
// it for its own instruction set.

namespace Kestrel
{

using Float2 = float __attribute__ ((vector_size (8)));
using Double2 = double __attribute__ ((vector_size (16)));
using Float4 = float __attribute__ ((vector_size (16)));
using Double4 = double __attribute__ ((vector_size (32)));

// Both channels of a signal side by side, one register for a section's two channel copies; each
// lane does exactly the single-channel arithmetic.
struct StereoLanes
{
    static constexpr int count = 2;
    using Signal = Float2;
    using Wide = Double2;

    KESTREL_ALWAYS_INLINE static Signal load (const float* source) noexcept
    {
        Signal s;
        std::memcpy (&s, source, sizeof (s));
        return s;
    }

    KESTREL_ALWAYS_INLINE static void store (float* destination, Signal s) noexcept
    {
        std::memcpy (destination, &s, sizeof (s));
    }
    KESTREL_ALWAYS_INLINE static Wide widen (Signal s) noexcept { return __builtin_convertvector(s, Wide); }
    KESTREL_ALWAYS_INLINE static Signal narrow (Wide w) noexcept
    {
        return __builtin_convertvector(w, Signal);
    }

    KESTREL_ALWAYS_INLINE static Wide
        gather (const Biquad& left, const Biquad& right, double Biquad::*member) noexcept
    {
        return Wide { left.*member, right.*member };
    }

    KESTREL_ALWAYS_INLINE static void
        scatter (Biquad& left, Biquad& right, double Biquad::*member, Wide value) noexcept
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

    KESTREL_ALWAYS_INLINE static Signal load (const float* source) noexcept { return *source; }
    KESTREL_ALWAYS_INLINE static void store (float* destination, Signal s) noexcept { *destination = s; }
    KESTREL_ALWAYS_INLINE static Wide widen (Signal s) noexcept { return s; }
    KESTREL_ALWAYS_INLINE static Signal narrow (Wide w) noexcept { return static_cast<Signal> (w); }

    KESTREL_ALWAYS_INLINE static Wide
        gather (const Biquad& left, const Biquad&, double Biquad::*member) noexcept
    {
        return left.*member;
    }
    KESTREL_ALWAYS_INLINE static void
        scatter (Biquad& left, Biquad&, double Biquad::*member, Wide value) noexcept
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
    KESTREL_ALWAYS_INLINE Section (std::array<std::array<Biquad, numSlots>, maxChannels>& filters,
                                   size_t slot) noexcept
        : Section (filters[0][slot], filters[1][slot])
    {
    }

    // Any two sections side by side, one per lane; with one lane only the first.
    KESTREL_ALWAYS_INLINE Section (Biquad& first, Biquad& second) noexcept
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

    KESTREL_ALWAYS_INLINE ~Section()
    {
        Lanes::scatter (left, right, &Biquad::z1, z1);
        Lanes::scatter (left, right, &Biquad::z2, z2);
    }

    Section (const Section&) = delete;
    Section& operator= (const Section&) = delete;

    KESTREL_ALWAYS_INLINE Signal operator() (Signal input) noexcept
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
    KESTREL_ALWAYS_INLINE
        SectionPair (std::array<std::array<Biquad, numFirstSlots>, maxChannels>& firstFilters,
                     size_t firstSlot,
                     std::array<std::array<Biquad, numSecondSlots>, maxChannels>& secondFilters,
                     size_t secondSlot) noexcept
        : first (firstFilters, firstSlot)
        , second (secondFilters, secondSlot)
    {
    }

    KESTREL_ALWAYS_INLINE std::pair<Signal, Signal> operator() (Signal firstInput,
                                                                Signal secondInput) noexcept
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
    KESTREL_ALWAYS_INLINE
        SectionPair (std::array<std::array<Biquad, numFirstSlots>, maxChannels>& firstFilters,
                     size_t firstSlot,
                     std::array<std::array<Biquad, numSecondSlots>, maxChannels>& secondFilters,
                     size_t secondSlot) noexcept
        : both (firstFilters[0][firstSlot], secondFilters[0][secondSlot])
    {
    }

    KESTREL_ALWAYS_INLINE std::pair<float, float> operator() (float firstInput, float secondInput) noexcept
    {
        const auto outputs = both (Float2 { firstInput, secondInput });
        return { outputs[0], outputs[1] };
    }

private:
    Section<StereoLanes> both;
};

// Stereo on the wide paths: single sections as in StereoLanes, pairs of sections in one register.
struct WideStereoLanes : StereoLanes
{
};

// Two sections' two channel copies in one register of four doubles: first left, first right,
// second left, second right.
class SectionQuad
{
public:
    KESTREL_ALWAYS_INLINE SectionQuad (Biquad& a, Biquad& b, Biquad& c, Biquad& d) noexcept
        : sections { &a, &b, &c, &d }
        , b0 (gather (&Biquad::b0))
        , b1 (gather (&Biquad::b1))
        , b2 (gather (&Biquad::b2))
        , a1 (gather (&Biquad::a1))
        , a2 (gather (&Biquad::a2))
        , z1 (gather (&Biquad::z1))
        , z2 (gather (&Biquad::z2))
    {
    }

    KESTREL_ALWAYS_INLINE ~SectionQuad()
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            sections[lane]->z1 = z1[lane];
            sections[lane]->z2 = z2[lane];
        }
    }

    SectionQuad (const SectionQuad&) = delete;
    SectionQuad& operator= (const SectionQuad&) = delete;

    KESTREL_ALWAYS_INLINE Float4 operator() (Float4 input) noexcept
    {
        const Double4 x = __builtin_convertvector(input, Double4);
        const Double4 y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return __builtin_convertvector(y, Float4);
    }

private:
    Biquad* const sections[4];
    const Double4 b0, b1, b2, a1, a2;
    Double4 z1, z2;

    KESTREL_ALWAYS_INLINE Double4 gather (double Biquad::*member) const noexcept
    {
        return Double4 {
            sections[0]->*member, sections[1]->*member, sections[2]->*member, sections[3]->*member
        };
    }
};

template <>
class SectionPair<WideStereoLanes>
{
public:
    template <size_t numFirstSlots, size_t numSecondSlots>
    KESTREL_ALWAYS_INLINE
        SectionPair (std::array<std::array<Biquad, numFirstSlots>, maxChannels>& firstFilters,
                     size_t firstSlot,
                     std::array<std::array<Biquad, numSecondSlots>, maxChannels>& secondFilters,
                     size_t secondSlot) noexcept
        : both (firstFilters[0][firstSlot],
                firstFilters[1][firstSlot],
                secondFilters[0][secondSlot],
                secondFilters[1][secondSlot])
    {
    }

    KESTREL_ALWAYS_INLINE std::pair<Float2, Float2> operator() (Float2 firstInput,
                                                                Float2 secondInput) noexcept
    {
        const Float4 outputs = both (__builtin_shufflevector (firstInput, secondInput, 0, 1, 2, 3));
        return { __builtin_shufflevector (outputs, outputs, 0, 1),
                 __builtin_shufflevector (outputs, outputs, 2, 3) };
    }

private:
    SectionQuad both;
};

} // namespace Kestrel
