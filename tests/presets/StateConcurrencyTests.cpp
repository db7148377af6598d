#include "PresetTestSupport.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

// The host restores and saves the state on its own thread while the audio thread processes blocks and the
// message thread edits, undoes and redoes. Every state that is restored (by the host, by undo or redo, or
// from a preset file) keeps the tone controls in one relation: Tight to Air all equal k, Width 100 + 5k
// and Mode k mod 3. A block that sees any other combination saw half a restore. The message thread's own
// edits touch only Room and Mix, which the relation leaves out. Also run under ThreadSanitizer.

namespace
{
constexpr std::array<const char*, 5> toneIds { "tight", "body", "bite", "fizz", "air" };

void setRelatedValues (KestrelAudioProcessor& processor, int k)
{
    for (const auto* id : toneIds)
        setPlainValue (processor, id, (float) k);

    setPlainValue (processor, "width", 100.0f + 5.0f * (float) k);
    setPlainValue (processor, "mode", (float) ((k + 30) % 3));
}

template <typename ValueOf>
bool holdsTheRelation (ValueOf&& valueOf)
{
    const auto k = valueOf ("tight");

    for (const auto* id : toneIds)
        if (std::abs (valueOf (id) - k) > 1.0e-3f)
            return false;

    const auto expectedMode = (float) ((juce::roundToInt (k) + 30) % 3);
    return std::abs (valueOf ("width") - (100.0f + 5.0f * k)) < 1.0e-2f && valueOf ("mode") == expectedMode;
}

bool blobHoldsTheRelation (const juce::MemoryBlock& block)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    return holdsTheRelation ([&] (const char* id)
                             { return (float) tree.getChildWithProperty ("id", id).getProperty ("value"); });
}
} // namespace

TEST (StateConcurrency, NoBlockSeesAHalfRestoredStateWhileHostAudioAndEditorRun)
{
    KestrelAudioProcessor processor;
    processor.presetManager.getBaseDirectory().deleteRecursively();
    processor.prepareToPlay (48000.0, 128);

    // The states the host will restore, made by other processors, and one user preset.
    std::vector<juce::MemoryBlock> hostStates;

    for (int k = -10; k <= 10; k += 2)
    {
        KestrelAudioProcessor source;
        setRelatedValues (source, k);
        hostStates.push_back (stateOf (source));
    }

    setRelatedValues (processor, 7);
    ASSERT_TRUE (processor.saveUserPreset ("Seven"));
    setRelatedValues (processor, 1);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, brokenBlocks { 0 }, restores { 0 }, brokenSaves { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;
            std::minstd_rand random (1);
            std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

            const auto rawValue = [&] (const char* id)
            { return processor.parameterState.getRawParameterValue (id)->load(); };

            while (running)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, noise (random));

                // As the plug-in wrapper does: the whole callback under the callback lock.
                const juce::ScopedLock lock (processor.getCallbackLock());

                if (processor.isSuspended())
                    continue;

                if (! holdsTheRelation (rawValue))
                    ++brokenBlocks;

                processor.processBlock (buffer, midi);

                if (! holdsTheRelation (rawValue))
                    ++brokenBlocks;

                ++blocks;
            }
        });

    std::thread host (
        [&]
        {
            size_t next = 0;

            while (running)
            {
                setState (processor, hostStates[next++ % hostStates.size()]);
                ++restores;

                if (! blobHoldsTheRelation (stateOf (processor)))
                    ++brokenSaves;
            }
        });

    std::minstd_rand random (2);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    int steps = 0;

    while (std::chrono::steady_clock::now() < end)
    {
        switch (random() % 6)
        {
            case 0:
            case 1:
                recordEdit (processor, (random() % 2) != 0 ? "room" : "mix", (float) (random() % 100));
                break;
            case 2:
                processor.performUndo();
                break;
            case 3:
                processor.performRedo();
                break;
            case 4:
                processor.loadUserPreset ("Seven");
                break;
            default:
                processor.clearUndoHistoryIfRequested();
                break;
        }

        ++steps;
    }

    running = false;
    audio.join();
    host.join();

    EXPECT_EQ (brokenBlocks, 0);
    EXPECT_EQ (brokenSaves, 0);
    EXPECT_GT (blocks, 10);
    EXPECT_GT (restores, 10);
    EXPECT_GT (steps, 10);
    EXPECT_FALSE (processor.isSuspended());

    processor.presetManager.getBaseDirectory().deleteRecursively();
}
