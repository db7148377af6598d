#pragma once

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// What a test compares before and after an operation: every parameter, the preset information, the
// remembered editor size and the undo history's availability.
struct ProcessorSnapshot
{
    std::map<juce::String, float> values;
    juce::String presetName;
    bool presetIsUser = false;
    bool presetModified = false;
    float windowWidth = 0, windowHeight = 0;
    bool windowSizeSet = false;
    bool canUndo = false, canRedo = false;

    bool operator== (const ProcessorSnapshot& other) const
    {
        return values == other.values && presetName == other.presetName && presetIsUser == other.presetIsUser
               && presetModified == other.presetModified && windowWidth == other.windowWidth
               && windowHeight == other.windowHeight && windowSizeSet == other.windowSizeSet
               && canUndo == other.canUndo && canRedo == other.canRedo;
    }
};

inline float plainValue (KestrelAudioProcessor& processor, const juce::String& id)
{
    return processor.parameterState.getRawParameterValue (id)->load();
}

// As the host or a knob would: through the parameter, with the host told.
inline void setPlainValue (KestrelAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameterState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline ProcessorSnapshot takeSnapshot (KestrelAudioProcessor& processor)
{
    ProcessorSnapshot s;

    for (const auto& id : processor.parameterIds)
        s.values[juce::String (id)] = plainValue (processor, juce::String (id));

    s.presetName = processor.getCurrentPresetName();
    s.presetIsUser = processor.isCurrentPresetUser();
    s.presetModified = processor.presetModified;
    s.windowWidth = processor.savedWindowWidth;
    s.windowHeight = processor.savedWindowHeight;
    s.windowSizeSet = processor.savedWindowSizeSet;
    s.canUndo = processor.canUndo();
    s.canRedo = processor.canRedo();
    return s;
}

inline void PrintTo (const ProcessorSnapshot& s, std::ostream* os)
{
    *os << "{";

    for (const auto& [id, value] : s.values)
        *os << id << "=" << value << " ";

    *os << "preset=\"" << s.presetName << "\" user=" << s.presetIsUser << " modified=" << s.presetModified
        << " size=" << s.windowWidth << "x" << s.windowHeight << " set=" << s.windowSizeSet
        << " undo=" << s.canUndo << " redo=" << s.canRedo << "}";
}

inline juce::MemoryBlock stateOf (KestrelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void setState (KestrelAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The framework's binary state format around the given XML text.
inline juce::MemoryBlock blobWithText (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// One recorded step: a knob moved inside a transaction, as the panel does.
inline void recordEdit (KestrelAudioProcessor& processor, const juce::String& id, float value)
{
    processor.beginUndoTransaction ("Adjust Kestrel Control");
    setPlainValue (processor, id, value);
    processor.endUndoTransaction();
}

// Every file in the folder by name, with its bytes: what an operation on presets changed, and what not.
inline std::map<std::string, std::string> folderContents (const juce::File& folder)
{
    std::map<std::string, std::string> contents;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        contents[file.getFileName().toStdString()] = bytes.toString().toStdString();
    }

    return contents;
}

// One name in UTF-8 bytes, with its accent composed (as typed) and decomposed (as macOS file systems
// store it): equal to the eye, different to an exact comparison.
inline const std::string cafeComposed = "Caf\xc3\xa9", cafeDecomposed = "Cafe\xcc\x81";

// A folder of presets copied in from elsewhere: each file (its name in UTF-8 bytes) holds its own tight
// value, 1, 2, 3..., and "X.xml", a preset to rename, holds -1. False when the file system kept fewer files
// than it was given: one that ignores Unicode normalisation (macOS) keeps one of two spellings.
inline bool writeCopiedInFolder (const juce::File& folder, const std::vector<std::string>& files)
{
    const auto preset = [] (float tight)
    { return "<PARAMETERS><PARAM id=\"tight\" value=\"" + juce::String (tight) + "\"/></PARAMETERS>"; };

    float tight = 1.0f;

    for (const auto& file : files)
        EXPECT_TRUE (
            folder.getChildFile (juce::String::fromUTF8 (file.data())).replaceWithText (preset (tight++)));

    EXPECT_TRUE (folder.getChildFile ("X.xml").replaceWithText (preset (-1.0f)));
    return folderContents (folder).size() == files.size() + 1;
}

// Each test starts without any user preset: the test process's home is its own, but tests share it
// when the executable runs them all at once.
class PresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { processor.presetManager.getBaseDirectory().deleteRecursively(); }
    void TearDown() override { processor.presetManager.getBaseDirectory().deleteRecursively(); }

    juce::File presetFolder() const { return processor.presetManager.getPresetDirectory(); }

    KestrelAudioProcessor processor;
};
