#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The one door through which the editor's menu bar reaches presets and undo.
class PresettableProcessor
{
public:
    virtual ~PresettableProcessor() = default;

    virtual juce::StringArray getFactoryPresetNames() const = 0;
    virtual juce::StringArray getUserPresetNames() const = 0;
    virtual void applyFactoryPreset (const juce::String& name) = 0;
    virtual bool saveUserPreset (const juce::String& name) = 0;
    virtual bool loadUserPreset (const juce::String& name) = 0;
    virtual bool deleteUserPreset (const juce::String& name) = 0;
    virtual bool renameUserPreset (const juce::String& oldName, const juce::String& newName) = 0;
    virtual juce::String getCurrentPresetName() const = 0;
    virtual juce::String getCurrentPresetDisplayName() const = 0;
    virtual bool isCurrentPresetUser() const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual bool performUndo() = 0;
    virtual bool performRedo() = 0;

    // The listed user preset that saving under the name, or renaming to it, would replace: the name
    // itself when it is listed, else the one its file name maps to ("A/B" meets "AB"), else the first one
    // whose name differs only in letter case; nothing for a name that makes a new preset. Lets a dialog ask
    // before replacing and name exactly what it replaces; a save replaces that preset and no other.
    virtual std::optional<juce::String> findExistingUserPresetName (const juce::String& name) const = 0;

    // The rename after the user agreed to lose the listed preset replacedName, which the new name meets:
    // that preset goes only once the rename has worked, and comes back under its own file if it fails.
    // Fails, touching nothing, when the new name meets another preset by then.
    virtual bool renameUserPresetReplacing (const juce::String& oldName,
                                            const juce::String& newName,
                                            const juce::String& replacedName) = 0;
};
