#pragma once

#include "ToneEngine.h"

// The tone kernel written the straightforward way: one frame at a time, every section and every
// tanh in turn, with the platform's tanhf. The plug-in runs a faster kernel; this one is what its
// output is measured against. It shares the engine's state, design, preparation and reset, so the
// two kernels can be prepared alike and their state compared member by member.

namespace Kestrel::Reference
{

// Processes one frame of the given engine's state in place, as ToneEngine::processFrame does.
void processFrame (Kestrel::ToneEngine& engine,
                   float* frame,
                   int numChannels,
                   const Controls& controls,
                   const std::array<float, numVoicings>& weights) noexcept;

// The same over a stretch of frames, with the arguments of ToneEngine::processBlock: the processor's
// block loop can run it in place of the plug-in's kernel.
void processFrames (Kestrel::ToneEngine& engine,
                    float* left,
                    float* right,
                    int numChannels,
                    int numFrames,
                    const Controls* controls,
                    const std::array<float, numVoicings>* weights) noexcept;

class ToneEngine : public Kestrel::ToneEngine
{
public:
    void processFrame (float* frame,
                       int numChannels,
                       const Controls& controls,
                       const std::array<float, numVoicings>& weights) noexcept;
};

} // namespace Kestrel::Reference
