#include "FuzzSupport.h"

// Any bytes a host project may hand to setStateInformation.

namespace
{
bool headerIsRejected (const uint8_t* data, size_t size)
{
    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return true;

    return (int) juce::ByteOrder::littleEndianInt (data + 4) <= 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace FuzzSupport;

    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& p = *processor;
    ensureUndoStep (p);
    const auto before = stateOf (p);

    p.setStateInformation (data, (int) size);
    checkInvariants (p);

    const auto after = stateOf (p);

    if (headerIsRejected (data, size))
        require (p.canUndo() && after == before, "a block with a bad header changes nothing");

    // A rejected block keeps the history; an accepted one clears it at once on the message thread.
    if (p.canUndo())
    {
        require (after == before, "a rejected block changes nothing");
        return 0;
    }

    // Whatever was accepted is written back in a form that reads back to the same state.
    p.setStateInformation (after.getData(), (int) after.getSize());
    checkInvariants (p);
    require (stateOf (p) == after, "the written state reads back unchanged");
    return 0;
}
