/*
 * Exercises the processor's undo transactions: a begin opens a transaction, and the parameter and
 * preset-information edits made while it is open become at most one step when it ends. performUndo
 * and performRedo then restore whole stored states, meaning values, preset name and flags. As
 * these tests use them, setPlainValue edits a parameter outside any transaction, recordEdit makes
 * one complete recorded step, and plainValue and takeSnapshot read the state back. Going by the
 * expectations below, a fresh processor starts with tight at 3.0, body at 2.5 and the preset name
 * "Presets".
 */
#include "PresetTestSupport.h"

TEST (UndoTransactions, TransactionThatChangesNothingRecordsNoStep)
{
    KestrelAudioProcessor processor;
    setPlainValue (processor, "body", 1.0f); // an earlier edit outside any transaction: already " *"

    processor.beginUndoTransaction ("Adjust Kestrel Control");
    setPlainValue (processor, "tight", 8.0f);
    setPlainValue (processor, "tight", 3.0f);
    // tight ends back at 3.0, and the preset is already marked modified by the earlier edit, so
    // the state at end equals the state at begin and no step is kept.
    processor.endUndoTransaction();

    EXPECT_FALSE (processor.canUndo());
    // A transaction that recorded nothing must still be closed, or the next begin would join it as
    // shown in SecondBeginJoinsTheOpenTransaction.
    EXPECT_FALSE (processor.undoTransactionOpen);
}

TEST (UndoTransactions, ChangeOfPresetInformationAloneIsAStep)
{
    KestrelAudioProcessor processor;
    processor.beginUndoTransaction ("Factory Preset");
    // Only the name changes and no parameter moves, yet the change must become an undoable step.
    processor.setCurrentPresetInfo ("Renamed", false, false);
    processor.endUndoTransaction();

    ASSERT_TRUE (processor.canUndo());
    ASSERT_TRUE (processor.performUndo());
    // The name a freshly constructed processor reports, from before the rename.
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
}

TEST (UndoTransactions, CommitWithoutABeginDoesNothing)
{
    KestrelAudioProcessor processor;
    setPlainValue (processor, "tight", 8.0f);
    // No begin was made, so there is nothing open to commit and the plain edit stays unrecorded.
    processor.commitUndoTransactionIfNeeded();
    EXPECT_FALSE (processor.canUndo());
}

TEST (UndoTransactions, SecondBeginJoinsTheOpenTransaction)
{
    KestrelAudioProcessor processor;

    processor.beginUndoTransaction ("Adjust Kestrel Control");
    setPlainValue (processor, "tight", 8.0f);
    // A second begin while one is open neither closes nor renames it, so both edits fall into one
    // step under the first begin's description.
    processor.beginUndoTransaction ("Edit Kestrel Value");
    setPlainValue (processor, "body", -8.0f);
    processor.endUndoTransaction();

    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Adjust Kestrel Control");

    // One undo takes both parameters back to their starting values, 3.0 and 2.5.
    ASSERT_TRUE (processor.performUndo());
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 3.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "body"), 2.5f);
    EXPECT_FALSE (processor.canUndo()) << "one step only";
}

TEST (UndoTransactions, UndoAndRedoRestoreValuesPresetNameAndFlags)
{
    KestrelAudioProcessor processor;
    // Whatever the name and flags are, undo must bring them back exactly.
    processor.setCurrentPresetInfo ("Mine", true, false);
    const auto start = takeSnapshot (processor);

    recordEdit (processor, "tight", -6.0f);
    ASSERT_EQ (processor.getCurrentPresetDisplayName(), "Mine *");
    const auto edited = takeSnapshot (processor);

    // applyFactoryPreset records its own step, so two undos are needed to reach the start.
    processor.applyFactoryPreset ("Glass Top");
    const auto afterPreset = takeSnapshot (processor);

    ASSERT_TRUE (processor.performUndo());
    auto expected = edited;
    // The snapshot taken before the undo had nothing to redo; after the undo, the step just undone
    // is redoable, and that is the only field expected to differ.
    expected.canRedo = true;
    EXPECT_EQ (takeSnapshot (processor), expected);

    ASSERT_TRUE (processor.performUndo());
    expected = start;
    expected.canRedo = true;
    EXPECT_EQ (takeSnapshot (processor), expected);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Mine");

    // Two redos replay the edit and then the preset load, landing exactly on the state after the
    // preset; a third finds nothing left.
    ASSERT_TRUE (processor.performRedo());
    ASSERT_TRUE (processor.performRedo());
    EXPECT_EQ (takeSnapshot (processor), afterPreset);
    EXPECT_FALSE (processor.performRedo());
}

TEST (UndoTransactions, UndoRestoresTheStepNotALaterAutomatedValue)
{
    KestrelAudioProcessor processor;
    recordEdit (processor, "tight", -6.0f);
    ASSERT_TRUE (processor.performUndo());

    setPlainValue (processor, "tight", 11.0f); // host automation, outside any transaction
    // Redo writes the step's stored after-state, -6, over the automated 11 instead of merging with
    // it, and the next undo likewise returns to the stored 3.
    ASSERT_TRUE (processor.performRedo());
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -6.0f);
    ASSERT_TRUE (processor.performUndo());
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 3.0f);
}

TEST (UndoTransactions, StoredStepsNeverChangeWhenTheLiveStateDoes)
{
    KestrelAudioProcessor processor;
    recordEdit (processor, "tight", -6.0f);
    ASSERT_TRUE (processor.performUndo());

    // The restored tree is the live parameter tree now; edit it directly.
    setPlainValue (processor, "tight", 9.0f);
    // Both the parameter and the raw tree property now carry 9; a step that shared storage with
    // the live tree would hold 9 as well.
    processor.parameterState.state.getChildWithProperty ("id", "tight").setProperty ("value", 9.0, nullptr);

    ASSERT_TRUE (processor.performRedo());
    ASSERT_TRUE (processor.performUndo());
    // Undo still yields the original 3, so neither write reached the stored before-state.
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 3.0f);
}

TEST (UndoTransactions, NewStepAfterUndoDropsRedo)
{
    KestrelAudioProcessor processor;
    recordEdit (processor, "tight", -6.0f);
    recordEdit (processor, "tight", -7.0f);
    ASSERT_TRUE (processor.performUndo());
    ASSERT_TRUE (processor.canRedo());

    // A new step after an undo discards the redo of -7, and tight stays at -6 where the undo left
    // it.
    recordEdit (processor, "body", 1.0f);
    EXPECT_FALSE (processor.canRedo());
    EXPECT_FALSE (processor.performRedo());
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -6.0f);
}

TEST (UndoTransactions, UndoDropsAnOpenTransaction)
{
    KestrelAudioProcessor processor;
    recordEdit (processor, "tight", -6.0f);

    processor.beginUndoTransaction ("Adjust Kestrel Control");
    setPlainValue (processor, "body", 6.0f);
    // Undo while a transaction is open drops that transaction unrecorded and undoes the earlier
    // tight step.
    ASSERT_TRUE (processor.performUndo());
    EXPECT_FALSE (processor.undoTransactionOpen);

    // The end now finds nothing open and adds no step, so the stack keeps only the single redo.
    processor.endUndoTransaction();
    EXPECT_FALSE (processor.canUndo());
    EXPECT_TRUE (processor.canRedo()) << "the dropped transaction recorded nothing";
}

namespace
{
// A parameter listener that tries to undo again while an undo is restoring the state.
struct ReentrantUndo : juce::AudioProcessorValueTreeState::Listener
{
    explicit ReentrantUndo (KestrelAudioProcessor& p)
        : processor (p)
    {
    }

    // Runs inside performUndo when the restore moves tight, and keeps what the nested call
    // returns.
    void parameterChanged (const juce::String&, float) override
    {
        ++calls;
        results.push_back (processor.performUndo());
    }

    KestrelAudioProcessor& processor;
    // The test expects exactly one call, so the nested undo must not move tight a second time.
    int calls = 0;
    std::vector<bool> results;
};
} // namespace

TEST (UndoTransactions, UndoCalledDuringAnUndoReturnsTrueAndDoesNothing)
{
    KestrelAudioProcessor processor;
    recordEdit (processor, "tight", -6.0f);
    recordEdit (processor, "tight", -7.0f);

    ReentrantUndo listener (processor);
    processor.parameterState.addParameterListener ("tight", &listener);
    // tight goes from -7 back to -6 during this undo, which fires the listener once.
    const bool undone = processor.performUndo();
    processor.parameterState.removeParameterListener ("tight", &listener);

    EXPECT_TRUE (undone);
    EXPECT_EQ (listener.calls, 1);
    // The nested call reports true without undoing a second step.
    EXPECT_EQ (listener.results, (std::vector<bool> { true }));
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -6.0f) << "one step back, not two";
    EXPECT_TRUE (processor.canUndo());
    EXPECT_TRUE (processor.canRedo());
    // The guard flag is cleared once the outer undo finishes.
    EXPECT_FALSE (processor.undoRedoInProgress);
}

TEST (UndoTransactions, NoTransactionBeginsDuringAnUndo)
{
    KestrelAudioProcessor processor;
    recordEdit (processor, "tight", -6.0f);

    struct Editor : juce::AudioProcessorValueTreeState::Listener
    {
        explicit Editor (KestrelAudioProcessor& p)
            : processor (p)
        {
        }
        void parameterChanged (const juce::String&, float) override
        {
            // Called while the undo is restoring; it must leave no transaction open.
            processor.beginUndoTransaction ("Adjust Kestrel Control");
            opened = processor.undoTransactionOpen;
        }
        KestrelAudioProcessor& processor;
        // Starts true, so the test also fails if the listener never runs.
        bool opened = true;
    } editor (processor);

    processor.parameterState.addParameterListener ("tight", &editor);
    ASSERT_TRUE (processor.performUndo());
    processor.parameterState.removeParameterListener ("tight", &editor);

    EXPECT_FALSE (editor.opened);
}
