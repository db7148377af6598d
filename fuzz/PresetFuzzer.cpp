#include "FuzzSupport.h"

// Any file a user may copy into the preset folder, loaded as a user preset.

namespace
{
juce::File presetFile;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    auto& p = FuzzSupport::start();
    presetFile = p.presetManager.getPresetFile ("Fuzz");
    presetFile.getParentDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace FuzzSupport;

    auto& p = *processor;

    if (! presetFile.replaceWithData (data, size))
        fail ("writing the preset file");

    // The history would otherwise grow by one step per loaded file.
    p.undoManager.clearUndoHistory();
    ensureUndoStep (p);

    const auto before = stateOf (p);
    const auto outputBefore = p.parameterState.getRawParameterValue ("output")->load();

    const bool loaded = p.loadUserPreset ("Fuzz");
    checkInvariants (p);

    require (p.parameterState.getRawParameterValue ("output")->load() == outputBefore, "Output is kept");

    if (! loaded)
    {
        require (stateOf (p) == before, "a file that cannot be loaded changes nothing");
        require (p.undoManager.getNumActionsInCurrentTransaction() == 1 && ! p.canRedo(), "no step recorded");
        return 0;
    }

    require (p.getCurrentPresetName() == "Fuzz" && p.isCurrentPresetUser() && ! p.presetModified,
             "the loaded preset is current");
    return 0;
}
