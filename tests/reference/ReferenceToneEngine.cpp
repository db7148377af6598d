// The kernel's output is meant to be reproducible bit for bit (the plug-in's own kernel is
// checked against this one), so no multiply and add may be fused into one rounding, whatever the
// compiler's default for the target.
#if defined(__clang__)
 #pragma clang fp contract(off)
#elif defined(__GNUC__)
 #pragma GCC optimize("fp-contract=off")
#endif

#include "ReferenceToneEngine.h"

#include <algorithm>
#include <cmath>

namespace Kestrel::Reference
{

namespace
{

// Largest absolute value over the first numChannels entries, or 0 when there are none. Each band
// has one detector, so the louder channel drives it for both: -0.8 and 0.3 give 0.8.
float largestMagnitude (const std::array<float, maxChannels>& values, size_t numChannels) noexcept
{
    float largest = 0.0f;

    for (size_t ch = 0; ch < numChannels; ++ch)
        largest = std::max (largest, std::abs (values[ch]));

    return largest;
}

} // namespace

void processFrame (Kestrel::ToneEngine& engine, float* frame, int numChannels, const Controls& controls,
                   const std::array<float, numVoicings>& weights) noexcept
{
    // Only mono and stereo exist; anything else must not index past the per-channel state.
    if (numChannels < 1)
        return;

    // A channel count above maxChannels is clamped, so later loops never index past the
    // per-channel filters; frame entries beyond the clamp are left as they were.
    const auto channels = static_cast<size_t> (std::min (numChannels, maxChannels));

    // The voicing outputs are summed into the frame.
    std::array<float, maxChannels> input {};

    // The input is copied before the frame is zeroed, because from here on frame only accumulates
    // each voicing's weighted output.
    for (size_t ch = 0; ch < channels; ++ch)
    {
        input[ch] = frame[ch];
        frame[ch] = 0.0f;
    }

    // Band detectors follow the louder channel.
    std::array<float, maxChannels> lowBand {}, presenceBand {}, fizzBand {}, airBand {};

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto& f = engine.fixedFilters[ch];
        const auto x = input[ch];
        lowBand[ch] = f[lowBandLowPass].processSample (x);
        presenceBand[ch] = f[presenceBandPass].processSample (x);
        fizzBand[ch] = f[fizzBandPass].processSample (x);
        airBand[ch] = f[airBandPass].processSample (x);
    }

    // All four detectors are updated with this frame's band levels before frameAmounts is called.
    engine.detectors[lowDetector].process (largestMagnitude (lowBand, channels));
    engine.detectors[presenceDetector].process (largestMagnitude (presenceBand, channels));
    engine.detectors[fizzDetector].process (largestMagnitude (fizzBand, channels));
    engine.detectors[airDetector].process (largestMagnitude (airBand, channels));

    const auto amounts = engine.frameAmounts();

    // Signals shared by the three voicings. The fizz and air saturators keep only the nonlinear
    // part of their tanh stage plus a square term, and the thump generator only a square term,
    // so they add harmonics without adding another copy of their band.
    std::array<float, maxChannels> thump {}, fizzSaturation {}, airSaturation {}, shared {}, fizzCut {};

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto& f = engine.fixedFilters[ch];
        const auto x = input[ch];
        const auto L = lowBand[ch];
        const auto Z = fizzBand[ch];
        const auto R = airBand[ch];

        {
            const auto u = std::tanh (1.2f * amounts.lowDrive * L);
            // u*u is never negative, so the thump carries an offset, and it passes the high-pass
            // stage before the low-pass.
            thump[ch] = f[thumpLowPass].processSample (f[thumpHighPass].processSample (u * u / amounts.lowDrive));
        }

        {
            const auto u = std::tanh (amounts.fizzDrive * Z);
            // For small Z, tanh(drive*Z) is about drive*Z, so u minus drive*Z cancels the linear
            // part and leaves only the compression. 0.7*u*u adds the square term.
            const auto y = (0.7f * (u * u) + (u - amounts.fizzDrive * Z)) / amounts.fizzDrive;
            fizzSaturation[ch] = f[fizzSaturationBandPass].processSample (y);
        }

        {
            const auto u = std::tanh (amounts.airDrive * R);
            const auto y = (0.5f * (u * u) + (u - amounts.airDrive * R)) / amounts.airDrive;
            airSaturation[ch] = f[airSaturationLowPass].processSample (f[airSaturationHighPass].processSample (y));
        }

        const auto fizzBoost = f[fizzBoostPeak].processSample (x);
        const auto tightCut = f[tightCutShelf].processSample (x);
        const auto fizzCutPeakOut = f[fizzCutPeak].processSample (x);
        const auto airBoost = f[airBoostShelf].processSample (x);
        const auto airCut = f[airCutShelf].processSample (x);

        // Each filtered term enters as its difference from the dry input. A control at 0 therefore
        // removes its term entirely, and the dry signal is carried once, by the voicing's
        // tightened path.
        shared[ch] = (0.35f * fizzSaturation[ch] + (fizzBoost - x)) * controls.fizzPositive
                              + (tightCut - x) * controls.tightNegative
                              + (fizzCutPeakOut - x) * controls.fizzNegative
                              + (airBoost - x) * controls.airPositive
                              + (airCut - x) * controls.airNegative;

        // Dry blended toward the cut peak: fizzNegative 0.5 with x 1.0 and a peak output of 0.6
        // gives 1.0 + 0.5 * (0.6 - 1.0) = 0.8.
        fizzCut[ch] = x + controls.fizzNegative * (fizzCutPeakOut - x);
    }

    // All three voicings always run, whatever their weights, so that a crossfade starts
    // from settled filters and detectors.
    for (size_t v = 0; v < engine.voicings.size(); ++v)
    {
        auto& voicing = engine.voicings[v];
        const auto& spec = modeSpecs()[v];

        std::array<float, maxChannels> bite {};

        // Each voicing has its own bite filter and detector, so each derives its own bite drive.
        for (size_t ch = 0; ch < channels; ++ch)
            bite[ch] = voicing.filters[ch][biteBandPass].processSample (input[ch]);

        voicing.biteDetector.process (largestMagnitude (bite, channels));
        // Read after this frame's detector update.
        const auto biteDrive = voicing.biteDrive();

        // The output saturator's nonlinear part is normalised to unit slope at 0.
        const auto k = spec.saturatorDrive + 0.25f * controls.bitePositive;
        // k rises with bitePositive: a saturatorDrive of 2.0 at bitePositive 1 gives 2.25, and
        // mixAmount rises by 0.06 at the same time.
        const auto g = 1.0f / (voicing.saturatorSlope * k);
        const auto mixAmount = spec.saturatorMix + 0.06f * controls.bitePositive;

        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto& f = voicing.filters[ch];
            const auto x = input[ch];
            const auto B = bite[ch];

            const auto tightBoost = f[tightPeak].processSample (f[tightShelf].processSample (x));
            // At tightPositive 0, tightened is exactly x, so the dip below is taken from the dry
            // input.
            const auto tightened = x + controls.tightPositive * (tightBoost - x);
            const auto dip = (f[tightDipPeak].processSample (tightened) - tightened)
                             * spec.tightDipAmount * amounts.lowDip;

            const auto u = std::tanh (biteDrive * B);
            const auto biteSaturationInput = (0.45f * (u * u) + (u - biteDrive * B)) / biteDrive;
            const auto biteSaturation = f[biteLowPass].processSample (
                f[biteHighPass].processSample (biteSaturationInput));

            // Only the dip peak's change to fizzCut enters the sum, so the dry part is not added
            // twice.
            const auto fizzDip = f[fizzDipPeak].processSample (fizzCut[ch]) - fizzCut[ch];

            // The sections are added in this fixed order, one rounding per statement; another
            // order would round differently from the kernel that is compared with this one.
            auto sum = tightened + shared[ch];
            sum = sum + controls.tightPositive * (spec.thumpAmount * thump[ch] + dip);
            sum = sum + controls.bodyBand * f[bodyBandPass].processSample (x);
            sum = sum + controls.biteBand * B;
            sum = sum + controls.bitePositive * spec.biteSaturation * biteSaturation;
            sum = sum + controls.fizzNegative * spec.fizzDipAmount * amounts.presenceDip * fizzDip;
            sum = sum + controls.airPositive * spec.airSaturation * airSaturation[ch];

            auto z = f[eq1Peak].processSample (sum);
            z = f[eq2Peak].processSample (z);
            z = f[eq3Peak].processSample (z);
            z = f[eqHighShelf].processSample (z);

            // Subtracting tanh of the bias makes z = 0 give 0, and subtracting z leaves only the
            // nonlinear part, so mixAmount sets how much distortion joins the clean z.
            const auto distortion = (std::tanh (k * z + spec.saturatorBias) - voicing.saturatorBiasTanh) * g - z;
            const auto residual = f[saturatorDcBlocker].processSample (distortion);

            // The weights scale whole voicing outputs: weights 0.25, 0.75 and 0 give a quarter of
            // the first voicing plus three quarters of the second.
            frame[ch] = frame[ch] + weights[v] * (z + residual * mixAmount);
        }
    }
}

void ToneEngine::processFrame (float* frame, int numChannels, const Controls& controls,
                               const std::array<float, numVoicings>& weights) noexcept
{
    // Forwards to the free function, so this class and Reference::processFrames run the same code
    // on the same state.
    Reference::processFrame (*this, frame, numChannels, controls, weights);
}

void processFrames (Kestrel::ToneEngine& engine, float* left, float* right, int numChannels, int numFrames,
                    const Controls* controls, const std::array<float, numVoicings>* weights) noexcept
{
    for (int k = 0; k < numFrames; ++k)
    {
        // Mono reads and writes only left, so right is not touched unless numChannels is 2.
        // controls and weights are indexed per frame and must each hold numFrames entries.
        float frame[2] { left[k], numChannels == 2 ? right[k] : 0.0f };
        processFrame (engine, frame, numChannels, controls[k], weights[k]);
        left[k] = frame[0];

        if (numChannels == 2)
            right[k] = frame[1];
    }
}

} // namespace Kestrel::Reference
