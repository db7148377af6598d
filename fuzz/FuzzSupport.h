#pragma once

#include "PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Shared by the fuzz targets: one framework instance and one processor for the whole run, and the
// invariants every input must leave intact. A broken invariant aborts, which libFuzzer reports as a crash
// and keeps the input.

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace FuzzSupport
{
inline juce::ScopedJuceInitialiser_GUI* framework = nullptr;
inline KestrelAudioProcessor* processor = nullptr;
inline std::string home;

[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "broken invariant: %s\n", what);
    std::abort();
}

inline void require (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

// The framework's statics go before function-local statics at exit, so both objects live on the heap and
// go in an exit handler registered after them.
inline void shutDown()
{
    delete processor;
    processor = nullptr;
    delete framework;
    framework = nullptr;

    std::error_code error;
    std::filesystem::remove_all (home, error);
}

// A home of its own, so preset files never reach the real user's folders. The framework syncs every file
// it writes to the disk, so the home is in memory where the system has a place for that.
inline void useTemporaryHome()
{
    char inMemory[] = "/dev/shm/kestrel-fuzz-home-XXXXXX";
    char onDisk[] = "/tmp/kestrel-fuzz-home-XXXXXX";
    const auto* folder = mkdtemp (inMemory);

    if (folder == nullptr)
        folder = mkdtemp (onDisk);

    if (folder != nullptr)
    {
        home = folder;
        setenv ("HOME", folder, 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
}

inline KestrelAudioProcessor& start()
{
    useTemporaryHome();
    framework = new juce::ScopedJuceInitialiser_GUI();
    processor = new KestrelAudioProcessor();
    std::atexit (shutDown);
    return *processor;
}

inline juce::MemoryBlock stateOf (KestrelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// What every accepted or rejected input must leave: finite parameters inside their ranges, a preset
// name, a usable remembered size, no restore still marked as running and audio not left suspended.
inline void checkInvariants (KestrelAudioProcessor& p)
{
    for (const auto& id : p.parameterIds)
    {
        auto* parameter = p.parameterState.getParameter (juce::String (id));
        const auto& range = p.parameterState.getParameterRange (juce::String (id));
        const auto plain = p.parameterState.getRawParameterValue (juce::String (id))->load();
        const auto normalised = parameter->getValue();

        require (std::isfinite (plain) && plain >= range.start && plain <= range.end, "plain value in range");
        require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
                 "normalised value in range");
    }

    require (p.getCurrentPresetName().isNotEmpty(), "preset name present");

    const float width = p.savedWindowWidth, height = p.savedWindowHeight;
    require (std::isfinite (width) && width > 0.0f && std::isfinite (height) && height > 0.0f, "usable size");

    require (! p.restoringState, "restore finished");
    require (! p.undoHistoryClearRequested, "history clear carried out on the message thread");
    require (! p.isSuspended(), "processing resumed");
}

// One undo step, so that each input can show whether it kept or cleared the history.
inline void ensureUndoStep (KestrelAudioProcessor& p)
{
    if (p.canUndo())
        return;

    auto* room = p.parameterState.getParameter ("room");
    p.beginUndoTransaction ("Adjust Kestrel Control");
    room->setValueNotifyingHost (room->getValue() < 0.5f ? 0.75f : 0.25f);
    p.endUndoTransaction();
    require (p.canUndo(), "a transaction records a step");
}
} // namespace FuzzSupport
