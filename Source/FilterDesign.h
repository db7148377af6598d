#pragma once

#include "ToneNetwork.h"

#include <array>

// The voicing table, and the design of every section and detector of the tone kernel from it:
// what ToneEngine::prepare builds for a sample rate. Every section is designed at the oversampled
// rate at which the kernel runs; upper corners are also kept below 0.45 of the host rate.

namespace Kestrel
{

// One row of the voicing table. The order of the fields is part of the table's layout.
struct ModeSpec
{
    float tightPeakHz;
    float tightPeakDb;
    float tightShelfHz;
    float tightShelfDb;
    float tightDipAmount;
    float thumpAmount;
    float bodyHz;
    float biteHz;
    float biteSaturation;
    float fizzDipAmount;
    float airSaturation;
    float saturatorDrive;
    float saturatorBias;
    float saturatorMix;
    float eq1Hz;
    float eq1Db;
    float eq2Hz;
    float eq2Db;
    float eq3Hz;
    float eq3Db;
    float highShelfHz;
    float highShelfDb;
};

// Rows in the order of the "mode" parameter: Clean, Rock, Modern. Here rather than in a source file
// so that the kernel can use the values as constants.
// clang-format off
inline const std::array<ModeSpec, numVoicings>& modeSpecs() noexcept
{
    static constexpr std::array<ModeSpec, numVoicings> specs { {
        // Clean
        { 110.0f, 7.0f, 50.0f, -3.0f, 0.4f, 0.95f, 280.0f, 1800.0f, 0.48f, 0.45f, 1.15f,
          1.15f, 0.19f, 0.19f, 115.0f, 0.6f, 280.0f, 1.5f, 1900.0f, -0.7f, 7000.0f, 1.6f },
        // Rock
        { 125.0f, 8.0f, 55.0f, -4.0f, 0.7f, 1.35f, 340.0f, 2300.0f, 0.95f, 0.75f, 0.95f,
          1.85f, 0.1f, 0.36f, 125.0f, 1.0f, 340.0f, 2.0f, 2300.0f, 1.4f, 6500.0f, -0.8f },
        // Modern
        { 140.0f, 8.5f, 60.0f, -5.0f, 1.0f, 1.55f, 420.0f, 2800.0f, 1.25f, 1.0f, 0.85f,
          2.25f, 0.025f, 0.33f, 135.0f, 1.8f, 420.0f, -2.4f, 2800.0f, 2.3f, 6000.0f, -1.5f },
    } };

    return specs;
}
// clang-format on

//==============================================================================
enum class SectionType
{
    lowPass,
    highPass,
    bandPass,
    peak,
    lowShelf,
    highShelf
};

// What a slot is: the prototype of one section.
struct SectionDesign
{
    SectionType type;
    double frequency;
    double q; // band-pass and peak only; the others are Butterworth or slope-1 shelves
    double gainDb; // peak and shelves only
    bool limitToHostRate;
};

// The voicing-independent network, in slot order.
const std::array<SectionDesign, numFixedSlots>& fixedSectionDesigns() noexcept;

// One voicing's network, in slot order, from its row of the voicing table.
std::array<SectionDesign, numVoicingSlots> voicingSectionDesigns (const ModeSpec& spec) noexcept;

// A designed section's coefficients, divided through by a0.
struct SectionCoefficients
{
    double b0, b1, b2;
    double a1, a2;
};

// The Audio EQ Cookbook's formulas for the prototype at the oversampled rate, a limited corner first
// held below 0.45 of the host rate.
SectionCoefficients
    designSection (const SectionDesign& design, double baseSampleRate, double oversampledRate) noexcept;

//==============================================================================
struct DetectorTimes
{
    double attackMs;
    double releaseMs;
};

// The fixed bands' detectors, in detector order.
const std::array<DetectorTimes, numDetectors>& detectorTimes() noexcept;

// Each voicing's detector on its bite band.
constexpr DetectorTimes biteDetectorTimes { 8.0, 80.0 };

// The fraction of the remaining distance a detector covers per frame for a time constant.
float detectorCoefficient (double milliseconds, double oversampledRate) noexcept;

//==============================================================================
// A voicing's output saturator: the tanh of its bias, and the slope of tanh there.
struct SaturatorConstants
{
    float biasTanh;
    float slope;
};

SaturatorConstants designSaturator (const ModeSpec& spec) noexcept;

} // namespace Kestrel
