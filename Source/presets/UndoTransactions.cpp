#include "../PluginProcessor.h"

namespace
{
// One user action: the whole state before and after it. Every restore gets its own copy, because the
// restored tree becomes the live parameter tree that later edits change.
class FullStateUndoAction : public juce::UndoableAction
{
public:
    FullStateUndoAction (KestrelAudioProcessor& processor,
                         const juce::ValueTree& beforeState,
                         const juce::ValueTree& afterState)
        : owner (&processor)
        , before (beforeState.createCopy())
        , after (afterState.createCopy())
    {
    }

    bool perform() override
    {
        if (firstPerform)
        {
            firstPerform = false;

            // The undo manager performs the step once as it records it, when the state already is the
            // after state.
            if (after.isValid() && owner->createFullState().isEquivalentTo (after))
                return true;
        }

        return restore (after);
    }

    bool undo() override { return restore (before); }

    int getSizeInUnits() override { return 1; }

private:
    bool restore (const juce::ValueTree& state)
    {
        if (! state.isValid())
            return false;

        const bool wasSuppressed = owner->suppressPresetModified.exchange (true);
        owner->restoreFullState (state.createCopy(), true);
        owner->suppressPresetModified = wasSuppressed;
        return true;
    }

    KestrelAudioProcessor* owner;
    juce::ValueTree before, after;
    bool firstPerform = true;
};
} // namespace

//==============================================================================
void KestrelAudioProcessor::clearUndoHistoryIfRequested()
{
    if (restoringState)
        return;

    if (! undoHistoryClearRequested.exchange (false))
        return;

    undoSnapshot = {};
    undoTransactionOpen = false;
    undoManager.clearUndoHistory();
}

void KestrelAudioProcessor::beginUndoTransaction (const juce::String& name)
{
    clearUndoHistoryIfRequested();

    if (restoringState || undoHistoryClearRequested || undoRedoInProgress || undoTransactionOpen)
        return;

    undoManager.beginNewTransaction (name);
    undoSnapshot = createFullState().createCopy();
    undoTransactionOpen = true;
}

void KestrelAudioProcessor::commitUndoTransactionIfNeeded()
{
    if (undoHistoryClearRequested || restoringState || ! undoTransactionOpen)
        return;

    const auto before = undoSnapshot.createCopy();
    undoSnapshot = {};
    undoTransactionOpen = false;

    if (! before.isValid())
        return;

    const auto after = createFullState().createCopy();

    if (after.isEquivalentTo (before))
        return;

    undoManager.perform (new FullStateUndoAction (*this, before, after));
}

void KestrelAudioProcessor::endUndoTransaction()
{
    clearUndoHistoryIfRequested();

    if (! restoringState)
        commitUndoTransactionIfNeeded();
}

//==============================================================================
bool KestrelAudioProcessor::canUndo() const
{
    return ! undoHistoryClearRequested && ! restoringState && undoManager.canUndo();
}

bool KestrelAudioProcessor::canRedo() const
{
    return ! undoHistoryClearRequested && ! restoringState && undoManager.canRedo();
}

namespace
{
// Undo and redo differ only in the direction they move through the history. An open transaction is
// dropped without a step, and a call that comes while another step runs does nothing.
bool stepThroughHistory (KestrelAudioProcessor& processor,
                         bool (PresettableProcessor::*canStep)() const,
                         bool (juce::UndoManager::*step)())
{
    processor.clearUndoHistoryIfRequested();

    if (! (static_cast<PresettableProcessor&> (processor).*canStep)())
        return false;

    if (processor.undoRedoInProgress.exchange (true))
        return true;

    processor.undoSnapshot = {};
    processor.undoTransactionOpen = false;

    processor.suppressPresetModified = true;
    (processor.undoManager.*step)();
    processor.suppressPresetModified = false;

    processor.undoRedoInProgress = false;
    return true;
}
} // namespace

bool KestrelAudioProcessor::performUndo()
{
    return stepThroughHistory (*this, &PresettableProcessor::canUndo, &juce::UndoManager::undo);
}

bool KestrelAudioProcessor::performRedo()
{
    return stepThroughHistory (*this, &PresettableProcessor::canRedo, &juce::UndoManager::redo);
}
