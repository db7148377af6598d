/*
 * Tests the processor's full state: createFullState builds a ValueTree of the parameters plus the
 * preset name, its user and modified flags and the remembered window size, and restoreFullState
 * takes such a tree back. The checks cover round trips between processors, invalid and partial
 * trees, unusable window sizes, repeated restores and that the returned tree is a separate copy. A
 * second group covers undo history during a host restore: on the message thread it is cleared at
 * once, while from another thread it is only hidden and undoHistoryClearRequested is left set. The
 * message thread's clearUndoHistoryIfRequested, or the next recorded transaction, then carries out
 * the clear.
 */
#include "PresetTestSupport.h"

#include <thread>

TEST (FullState, RoundTripBetweenTwoProcessorsCarriesEverything)
{
    KestrelAudioProcessor first;
    // Every parameter is set, with fractional values such as 0.01 and 99.9, so a lost or rounded
    // value shows up on the other side.
    const std::vector<std::pair<const char*, float>> edits {
        { "power", 0.0f },  { "mode", 2.0f },  { "tight", -4.5f },  { "body", 7.25f },
        { "bite", -12.0f }, { "fizz", 11.5f }, { "air", 0.01f },    { "width", 35.5f },
        { "room", 99.9f },  { "mix", 12.3f },  { "output", -6.5f },
    };

    for (const auto& [id, value] : edits)
        setPlainValue (first, id, value);

    first.setCurrentPresetInfo ("My Lead", true, true);
    first.savedWindowWidth = 1234.5f;
    first.savedWindowHeight = 765.25f;
    first.savedWindowSizeSet = true;

    KestrelAudioProcessor second;
    // second starts from a fresh processor, so each matching value below can only have come from
    // first's state.
    setState (second, stateOf (first));

    for (const auto& [id, value] : edits)
        EXPECT_NEAR (plainValue (second, id), value, 1e-4f) << id;

    EXPECT_EQ (takeSnapshot (second), takeSnapshot (first));
    // Comparing the serialized states as well catches anything the snapshot does not cover, such
    // as the window size properties.
    EXPECT_EQ (stateOf (second), stateOf (first));
}

TEST (FullState, RestoringDoesNotMarkThePresetModified)
{
    KestrelAudioProcessor first;
    setPlainValue (first, "tight", -4.0f);
    // Preset info with modified false. The restore sets parameters, which would otherwise mark the
    // preset modified, so it must keep the flag false.
    first.setCurrentPresetInfo ("Clean One", false, false);

    KestrelAudioProcessor second;
    setState (second, stateOf (first));
    EXPECT_EQ (second.getCurrentPresetDisplayName(), "Clean One");
    // The suppression used during the restore must be off again once restoreFullState returns.
    EXPECT_FALSE (second.suppressPresetModified);

    setPlainValue (second, "tight", 1.0f);
    // The " *" suffix is how the display name shows a modified preset.
    EXPECT_EQ (second.getCurrentPresetDisplayName(), "Clean One *") << "marking works again afterwards";
}

TEST (FullState, InvalidTreeChangesNothing)
{
    KestrelAudioProcessor processor;
    setPlainValue (processor, "tight", -4.0f);
    processor.setCurrentPresetInfo ("Mine", true, true);
    const auto before = takeSnapshot (processor);

    // A default-constructed ValueTree is invalid, and restoring it must leave parameters, preset
    // info and window size as they were.
    processor.restoreFullState ({}, true);
    EXPECT_EQ (takeSnapshot (processor), before);
}

TEST (FullState, MissingPropertiesFallBackToNoPresetAndTheCurrentSize)
{
    // With restorePresetInfo true, a tree lacking the preset properties resets to the "Presets"
    // placeholder, not a user preset and not modified. With false the processor keeps "Mine", user
    // and modified. The window size stays either way, since the tree has no size flag.
    for (const bool restorePresetInfo : { true, false })
    {
        SCOPED_TRACE (restorePresetInfo);
        KestrelAudioProcessor processor;
        processor.setCurrentPresetInfo ("Mine", true, true);
        processor.savedWindowWidth = 900.0f;
        processor.savedWindowHeight = 560.0f;
        processor.savedWindowSizeSet = true;

        juce::ValueTree tree ("PARAMETERS");
        // The tree holds a single PARAM child. Tight is absent from it, so it must keep the fresh
        // processor's 3.0.
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", "body" }, { "value", -2.0 } }), nullptr);
        processor.restoreFullState (tree, restorePresetInfo);

        EXPECT_FLOAT_EQ (plainValue (processor, "body"), -2.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 3.0f)
            << "a parameter the tree lacks keeps its value";
        EXPECT_EQ (processor.getCurrentPresetName(), restorePresetInfo ? "Presets" : "Mine");
        EXPECT_EQ (processor.isCurrentPresetUser(), ! restorePresetInfo);
        EXPECT_EQ ((bool) processor.presetModified, ! restorePresetInfo);
        EXPECT_FLOAT_EQ (processor.savedWindowWidth, 900.0f);
        EXPECT_FLOAT_EQ (processor.savedWindowHeight, 560.0f);
        EXPECT_TRUE (processor.savedWindowSizeSet);
    }
}

TEST (FullState, UnusableRememberedSizeClearsTheFlagAndKeepsTheStoredSize)
{
    struct Case
    {
        juce::var width, height;
    };

    // Each case sets the size flag but gives a width or height that is zero, negative, NaN,
    // infinite, beyond float range, not a number, or text that only starts with digits. Every one
    // must clear savedWindowSizeSet while the stored 900 by 560 stays.
    for (const auto& c : { Case { 0.0, 600.0 },
                           Case { 800.0, -1.0 },
                           Case { "nan", 600.0 },
                           Case { 800.0, "inf" },
                           Case { "1e999", 600.0 },
                           Case { "wide", 600.0 },
                           Case { "1200wide", 600.0 },
                           Case { 800.0, "49.9e999000000000" } })
    {
        SCOPED_TRACE (c.width.toString() + " x " + c.height.toString());
        KestrelAudioProcessor processor;
        processor.savedWindowWidth = 900.0f;
        processor.savedWindowHeight = 560.0f;
        processor.savedWindowSizeSet = true;

        juce::ValueTree tree ("PARAMETERS");
        tree.setProperty ("uiSavedWindowSizeSet", true, nullptr);
        tree.setProperty ("uiSavedWindowWidth", c.width, nullptr);
        tree.setProperty ("uiSavedWindowHeight", c.height, nullptr);
        processor.restoreFullState (tree, false);

        EXPECT_FALSE (processor.savedWindowSizeSet);
        EXPECT_FLOAT_EQ (processor.savedWindowWidth, 900.0f);
        EXPECT_FLOAT_EQ (processor.savedWindowHeight, 560.0f);
    }
}

TEST (FullState, RestoringTheSameTreeTwiceEqualsOnce)
{
    KestrelAudioProcessor source;
    setPlainValue (source, "fizz", -8.0f);
    source.setCurrentPresetInfo ("Twice", true, false);
    // Each restore below gets its own copy of this tree, so nothing one restore does can reach the
    // tree the next one reads.
    const auto tree = source.createFullState();

    KestrelAudioProcessor once, twice;
    once.restoreFullState (tree.createCopy(), true);
    twice.restoreFullState (tree.createCopy(), true);
    // A second restore of the same tree must change nothing further, for example in the preset
    // name or modified flag.
    twice.restoreFullState (tree.createCopy(), true);
    EXPECT_EQ (takeSnapshot (twice), takeSnapshot (once));
}

TEST (FullState, CreatedTreeIsACopyNobodyElseHolds)
{
    KestrelAudioProcessor processor;
    auto tree = processor.createFullState();
    // Edits to the returned tree must not reach the processor: tight stays 3 and the preset name
    // stays "Presets", even in a newly created state.
    tree.getChildWithProperty ("id", "tight").setProperty ("value", -11.0, nullptr);
    tree.setProperty ("uiCurrentPresetName", "Changed", nullptr);

    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 3.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_EQ (processor.createFullState().getProperty ("uiCurrentPresetName"), "Presets");
}

//==============================================================================
// A host restore empties the undo history, but only the message thread may touch it.

TEST (HostRestore, OnTheMessageThreadClearsTheHistoryAtOnce)
{
    // The test runs on the message thread, which is what lets the restore clear the history
    // immediately.
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    KestrelAudioProcessor processor;
    recordEdit (processor, "tight", -2.0f);
    // Two edits and one undo leave both an undo and a redo step, so the restore has to clear both
    // directions.
    recordEdit (processor, "tight", -3.0f);
    ASSERT_TRUE (processor.performUndo());
    ASSERT_TRUE (processor.canUndo());
    ASSERT_TRUE (processor.canRedo());

    KestrelAudioProcessor other;
    setState (processor, stateOf (other));

    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());
    EXPECT_FALSE (processor.undoManager.canUndo()) << "cleared, not just hidden";
    // No request is left pending, because the clear has already happened.
    EXPECT_FALSE (processor.undoHistoryClearRequested);
}

TEST (HostRestore, OnAnotherThreadHidesTheHistoryUntilTheMessageThreadClearsIt)
{
    KestrelAudioProcessor processor;
    recordEdit (processor, "tight", -2.0f);
    recordEdit (processor, "tight", -3.0f);
    ASSERT_TRUE (processor.performUndo());

    // An open transaction with an edit inside it, which the restore from another thread must void.
    processor.beginUndoTransaction ("Adjust Kestrel Control");
    setPlainValue (processor, "body", 9.0f);

    KestrelAudioProcessor other;
    setPlainValue (other, "bite", -1.0f);
    const auto block = stateOf (other);

    // setState runs on a second thread, so the processor cannot touch the history there and only
    // marks it for clearing.
    std::thread host ([&] { setState (processor, block); });
    host.join();

    EXPECT_FLOAT_EQ (plainValue (processor, "bite"), -1.0f);
    EXPECT_TRUE (processor.undoManager.canUndo()) << "the host thread left the history alone";
    // While the clear is pending, canUndo and canRedo report false even though the manager still
    // holds the steps.
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());

    // The transaction that was open when the host restored records nothing.
    processor.commitUndoTransactionIfNeeded();
    // Committing while a clear is pending records nothing and leaves the transaction open.
    EXPECT_TRUE (processor.undoTransactionOpen);
    EXPECT_TRUE (processor.undoManager.canRedo()) << "nothing recorded, so redo was not dropped";

    // The message thread's call empties both stacks and closes the stale transaction.
    processor.clearUndoHistoryIfRequested();
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FALSE (processor.undoManager.canRedo());
    EXPECT_FALSE (processor.undoTransactionOpen);

    recordEdit (processor, "tight", 5.0f);
    EXPECT_TRUE (processor.canUndo()) << "history works again";
}

TEST (HostRestore, PendingClearIsCarriedOutByTheNextTransaction)
{
    KestrelAudioProcessor processor;
    recordEdit (processor, "tight", -2.0f);

    KestrelAudioProcessor other;
    const auto block = stateOf (other);
    std::thread host ([&] { setState (processor, block); });
    host.join();

    // Recording this edit first carries out the pending clear, so it is the only step: undoing it
    // returns tight to the restored 3, and nothing earlier remains.
    recordEdit (processor, "tight", 6.0f);
    EXPECT_FALSE (processor.undoHistoryClearRequested);
    ASSERT_TRUE (processor.performUndo());
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 3.0f) << "back to the restored state";
    EXPECT_FALSE (processor.canUndo()) << "the step from before the restore is gone";
}
