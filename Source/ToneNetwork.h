#pragma once

// The map of the tone kernel: which second-order sections it has and what each is for, its level
// detectors, its voicings and its channels. The filter design (FilterDesign.h) gives every slot
// its design, the engine (ToneEngine.h) holds a section per slot and channel, and the stretch
// kernel (StretchKernel.cpp) runs them.
//
// The kernel runs the voicing-independent network once, then all three voicings side by side,
// and crossfades the voicings' outputs.

namespace Kestrel
{

// Mono or stereo: every section has a copy per channel, with equal coefficients and a state of
// its own.
constexpr int maxChannels = 2;

// Clean, Rock and Modern, in the order of the "mode" parameter.
constexpr int numVoicings = 3;

// clang-format off

// Slots of the voicing-independent network, per channel.
enum FixedSlot : int
{
    lowBandLowPass,          // F0: low band for the low detector and the thump generator
    tightCutShelf,           // F1: Tight below 0
    thumpHighPass,           // F2
    thumpLowPass,            // F3
    presenceBandPass,        // F4: presence detector
    fizzBoostPeak,           // F5: Fizz above 0
    fizzCutPeak,             // F6: Fizz below 0
    fizzBandPass,            // F7: fizz detector and fizz saturator
    fizzSaturationBandPass,  // F8
    airBoostShelf,           // F9: Air above 0
    airCutShelf,             // F10: Air below 0
    airBandPass,             // F11: air detector and air saturator
    airSaturationHighPass,   // F12
    airSaturationLowPass,    // F13
    numFixedSlots
};

// Slots of each voicing's network, per channel.
enum VoicingSlot : int
{
    tightShelf,          // V0
    tightPeak,           // V1
    tightDipPeak,        // V2
    bodyBandPass,        // V3
    biteBandPass,        // V4: bite band and bite detector
    biteHighPass,        // V5
    biteLowPass,         // V6
    fizzDipPeak,         // V7
    eq1Peak,             // V8
    eq2Peak,             // V9
    eq3Peak,             // V10
    eqHighShelf,         // V11
    saturatorDcBlocker,  // V12
    numVoicingSlots
};

// The level detectors on the fixed bands; each voicing has one more on its bite band.
enum DetectorIndex : int
{
    lowDetector,       // on F0
    presenceDetector,  // on F4
    fizzDetector,      // on F7
    airDetector,       // on F11
    numDetectors
};

// clang-format on

} // namespace Kestrel
