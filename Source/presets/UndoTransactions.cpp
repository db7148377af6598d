#include "../PluginProcessor.h"

// Placeholder until whole-state undo lands: nothing is recorded yet.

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

void KestrelAudioProcessor::beginUndoTransaction (const juce::String&) {}

void KestrelAudioProcessor::commitUndoTransactionIfNeeded() {}

void KestrelAudioProcessor::endUndoTransaction()
{
    clearUndoHistoryIfRequested();

    if (! restoringState)
        commitUndoTransactionIfNeeded();
}

bool KestrelAudioProcessor::canUndo() const
{
    return ! undoHistoryClearRequested && ! restoringState && undoManager.canUndo();
}

bool KestrelAudioProcessor::canRedo() const
{
    return ! undoHistoryClearRequested && ! restoringState && undoManager.canRedo();
}

bool KestrelAudioProcessor::performUndo() { return false; }

bool KestrelAudioProcessor::performRedo() { return false; }
