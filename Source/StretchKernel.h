#pragma once

#include "InstructionSets.h"
#include "ToneNetwork.h"

#include <array>

// The tone kernel as it runs: over a stretch of frames, pass by pass, rather than frame by frame.
// Each pass takes a few sections over the whole stretch, so that their updates, which each wait
// on the one before, overlap with those of the others, and the tanh stages run as whole arrays.
// Every section still sees exactly the samples, and every sum exactly the operands in the order,
// that processing frame by frame would give it.

namespace Kestrel
{

class ToneEngine;
struct Controls;

// The signals of a stretch between its passes, channels interleaved frame by frame (Signal), and
// the values that hold for a whole frame, repeated for each of its channels (PerFrame), so that the
// passes between the sections run sample by sample over flat arrays, as many at once as the vectors
// hold. A stretch is short enough for all of them to stay in the first-level cache.
struct StretchWorkspace
{
    static constexpr int maxFrames = 64;
    using Signal = float[maxFrames * maxChannels];
    using PerFrame = float[maxFrames * maxChannels];

    // The frames entering the kernel, and what the sections on the input alone make of them.
    Signal input;
    Signal lowBand, presenceBand, fizzBand, airBand;
    Signal tightCut, fizzBoost, fizzCutPeak, airBoost;
    Signal biteBand[numVoicings], bodyBand[numVoicings], tightBoost[numVoicings];

    // What each detector follows, frame by frame (the four band detectors side by side, and the three
    // bite detectors with a fourth lane idle), its level after that frame's update, and what the
    // levels set for that frame.
    float bandMagnitude[maxFrames][4], biteMagnitude[maxFrames][4];
    PerFrame bandLevel[numDetectors], biteLevel[numVoicings];
    PerFrame lowDrive, fizzDrive, airDrive, lowDip, presenceDip, biteDrive[numVoicings];
    PerFrame saturatorDrive[numVoicings], saturatorGain[numVoicings], saturatorMix[numVoicings];

    // Copies of the controls the sums use, so that the passes over the stretch read only the
    // workspace, which the compiler can tell apart from every other array they touch.
    struct
    {
        PerFrame tightPositive, tightNegative, bodyBand, biteBand, bitePositive;
        PerFrame fizzPositive, fizzNegative, airPositive, airNegative;
    } control;
    PerFrame weight[numVoicings];

    // The tanh stages of the thump generator and of the fizz, air and bite saturators: each holds
    // its stage's arguments, then, in place, their tanh.
    Signal thumpTanh, fizzTanh, airTanh, biteTanh[numVoicings];

    // The inputs of the sections after the saturators, and what those sections give.
    Signal thumpInput, fizzSaturationInput, airSaturationInput, biteSaturationInput[numVoicings];
    Signal thump, fizzSaturation, airSaturation, airCut;

    // What the tone controls add to every voicing, and the input with the Fizz cut.
    Signal shared, fizzCut;

    // The voicing in hand, one voicing after the other.
    Signal tightened, tightDip, fizzCutDipped, biteSaturation;

    // Each voicing's sum, its equalised sum, and its output saturator's tanh stage (arguments,
    // then their tanh); then the crossfaded output.
    Signal voicingSum[numVoicings], equalised[numVoicings], outputTanh[numVoicings];
    Signal output;
};

// Runs the kernel over numFrames frames (at most StretchWorkspace::maxFrames) of the engine's
// state, frame k with controls[k] and weights[k], in place; mono when right is null.
using StretchProcessor = void (*) (ToneEngine& engine,
                                   StretchWorkspace& workspace,
                                   float* left,
                                   float* right,
                                   int numFrames,
                                   const Controls* controls,
                                   const std::array<float, numVoicings>* weights) noexcept;

// The kernel compiled for an instruction set; the baseline one when the processor cannot run that
// set. Every one gives exactly the same results.
StretchProcessor stretchProcessorFor (InstructionSet set) noexcept;

} // namespace Kestrel
