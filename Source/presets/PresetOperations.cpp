#include "../PluginProcessor.h"
#include "StateReader.h"

juce::StringArray KestrelAudioProcessor::getUserPresetNames() const
{
    return presetManager.getUserPresetNames();
}

std::optional<juce::String> KestrelAudioProcessor::findExistingUserPresetName (const juce::String& name) const
{
    return presetManager.findExistingPresetName (name);
}

bool KestrelAudioProcessor::saveUserPreset (const juce::String& name)
{
    if (! presetManager.savePreset (name, parameterState.copyState()))
        return false;

    setCurrentPresetInfo (name, true, false);
    return true;
}

namespace
{
// The host hears silence rather than a block made from half the preset. Processing that was already
// suspended by someone else stays suspended.
class ScopedProcessingSuspend
{
public:
    explicit ScopedProcessingSuspend (juce::AudioProcessor& p)
        : processor (p)
        , wasSuspended (p.isSuspended())
    {
        processor.suspendProcessing (true);
    }

    ~ScopedProcessingSuspend() { processor.suspendProcessing (wasSuspended); }

private:
    juce::AudioProcessor& processor;
    const bool wasSuspended;

    JUCE_DECLARE_NON_COPYABLE (ScopedProcessingSuspend)
};

// Output is the player's level, not part of a sound: the loaded state takes the current one.
void keepCurrentOutput (juce::ValueTree& newState, const juce::ValueTree& current)
{
    static const juce::Identifier idProperty ("id"), outputId ("output");

    const auto currentOutput = current.getChildWithProperty (idProperty, outputId.toString());

    if (currentOutput.isValid())
    {
        auto newOutput = newState.getChildWithProperty (idProperty, outputId.toString());

        if (! newOutput.isValid())
            newState.appendChild (currentOutput.createCopy(), nullptr);
        else if (newOutput != currentOutput)
            newOutput.copyPropertiesFrom (currentOutput, nullptr);
    }

    if (current.hasProperty (outputId))
        newState.setProperty (outputId, current.getProperty (outputId), nullptr);
    else
        newState.removeProperty (outputId, nullptr);
}

// Whether a named user preset is the current one: its name matches ignoring case, or it is stored in the
// same file ("A/B" and "AB" share one), so the current preset never names a file that is gone. Asked
// before the file is deleted or moved, while the folder still lists it.
bool isCurrentUserPreset (const KestrelAudioProcessor& processor, const juce::String& name)
{
    if (! processor.isCurrentPresetUser())
        return false;

    const auto current = processor.getCurrentPresetName();
    const auto& files = processor.presetManager;
    return current.equalsIgnoreCase (name) || files.getPresetFile (current) == files.getPresetFile (name);
}
} // namespace

bool KestrelAudioProcessor::loadUserPreset (const juce::String& name)
{
    const auto file = presetManager.getListedPresetFile (name);

    if (file == juce::File())
        return false;

    const auto parsed = StateReader::parseXmlFile (file);

    if (! parsed.isValid())
        return false;

    beginUndoTransaction ("Load User Preset");
    const ScopedProcessingSuspend suspend (*this);

    auto newState = parsed.createCopy();
    keepCurrentOutput (newState, parameterState.copyState());
    restoreFullState (newState, false);

    setCurrentPresetInfo (name, true, false);
    endUndoTransaction();
    return true;
}

bool KestrelAudioProcessor::deleteUserPreset (const juce::String& name)
{
    const bool isCurrent = isCurrentUserPreset (*this, name);

    if (! presetManager.deletePreset (name))
        return false;

    if (isCurrent)
        setCurrentPresetInfo ("Presets", false, false);

    return true;
}

bool KestrelAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const bool isCurrent = isCurrentUserPreset (*this, oldName);

    if (! presetManager.renamePreset (oldName, newName))
        return false;

    if (isCurrent)
        setCurrentPresetInfo (newName, true, false);

    return true;
}

bool KestrelAudioProcessor::renameUserPresetReplacing (const juce::String& oldName,
                                                       const juce::String& newName,
                                                       const juce::String& replacedName)
{
    const bool oldIsCurrent = isCurrentUserPreset (*this, oldName);
    const bool replacedIsCurrent = isCurrentUserPreset (*this, replacedName);

    if (! presetManager.renamePresetReplacing (oldName, newName, replacedName))
        return false;

    // The current preset follows the renamed one; one that was overwritten is gone.
    if (oldIsCurrent)
        setCurrentPresetInfo (newName, true, false);
    else if (replacedIsCurrent)
        setCurrentPresetInfo ("Presets", false, false);

    return true;
}
