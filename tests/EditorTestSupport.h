#pragma once

#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// An editor opened as a host opens one: through createEditorIfNeeded, and told to the processor before it
// goes.
class OpenEditor
{
public:
    explicit OpenEditor (KestrelAudioProcessor& p)
        : processor (p)
        , editor (dynamic_cast<KestrelAudioProcessorEditor*> (p.createEditorIfNeeded()))
    {
        if (editor == nullptr)
            throw std::runtime_error ("createEditor did not give the plug-in's own editor");
    }

    ~OpenEditor()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    KestrelAudioProcessorEditor& operator*() const { return *editor; }
    KestrelAudioProcessorEditor* operator->() const { return editor.get(); }

private:
    KestrelAudioProcessor& processor;
    std::unique_ptr<KestrelAudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (OpenEditor)
};

// The preferences file of the test process's own configuration folder, as an edit by hand leaves it.
inline juce::File preferencesFile()
{
    UserPreferences preferences;
    preferences.initialiseAppProperties();
    return preferences.appProperties.getStorageParameters().getDefaultFile();
}

inline void storePreference (const juce::String& key, const juce::String& value)
{
    UserPreferences preferences;
    preferences.initialiseAppProperties();
    preferences.initialised = true;
    preferences.getInitialisedUserSettings()->setValue (key, value);
    ASSERT_TRUE (preferences.getInitialisedUserSettings()->saveIfNeeded());
}

inline juce::Image renderEditor (KestrelAudioProcessorEditor& editor, float scale = 1.0f)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
}
