/*
 * Tests KestrelAudioProcessor apart from its sound. It covers the processor's fixed properties and
 * default window size, the product record that it and its preset manager carry, its single
 * program, and the bus layouts it accepts. It also covers how parameter changes reach its listener
 * and mark the preset modified, which wrapper types are told every value on prepare and state
 * restore, that MIDI passes through processing untouched, and that the processor makes an editor
 * for itself. Small helpers build a layout, a processor for a given wrapper type, a listener
 * standing in for a wrapper, and a saved state to restore.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

TEST (ProcessorShell, FreshProcessorStartsUnpreparedWithNoPresetAndTheDefaultSize)
{
    KestrelAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Kestrel");
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.4);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());

    // With no preset loaded, the name and the display name are both the placeholder, and the
    // preset counts as neither a user preset nor modified.
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.presetModified);

    // The default size is held, but savedWindowSizeSet stays false until a size is stored, which
    // opening an editor does.
    EXPECT_FLOAT_EQ (processor.savedWindowWidth, 1100.0f);
    EXPECT_FLOAT_EQ (processor.savedWindowHeight, 683.0f);
    EXPECT_FALSE (processor.savedWindowSizeSet);

    // Nothing is prepared before prepareToPlay: no oversampler, and zero block size and channels.
    EXPECT_EQ (processor.oversampler, nullptr);
    EXPECT_EQ (processor.preparedBlockSize, 0);
    EXPECT_EQ (processor.preparedChannels, 0);

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorShell, ProductRecordHoldsTheProductFacts)
{
    const AppInfo info;
    EXPECT_EQ (info.productName, "Kestrel");
    EXPECT_EQ (info.version, "1.0.0");
    EXPECT_EQ (info.makerFolderName, "WrenfieldAudio");
    EXPECT_EQ (info.defaultHeightFraction, 0.35f);
    EXPECT_EQ (info.menuBarHeightFraction, 0.18f);
    // Compared exactly with the same float expression, about 3.54, so the record must compute it
    // in that form.
    EXPECT_EQ (info.aspectRatio, 2043.0f / (473.0f / 0.82f));
    EXPECT_EQ (info.minimumWidth, 800.0f);
    EXPECT_EQ (info.maximumWidth, 1700.0f);

    KestrelAudioProcessor processor;
    // The processor and its preset manager each hold an AppInfo whose product facts must match a
    // freshly built one.
    for (const auto* copy :
         std::array<const AppInfo*, 2> { &processor.appInfo, &processor.presetManager.appInfo })
    {
        EXPECT_EQ (copy->productName, info.productName);
        EXPECT_EQ (copy->version, info.version);
        EXPECT_EQ (copy->makerFolderName, info.makerFolderName);
        EXPECT_EQ (copy->aspectRatio, info.aspectRatio);
    }
}

TEST (ProcessorShell, ProgramListIsOneProgramNamedDefault)
{
    KestrelAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // Indices outside the one program give an empty name instead of failing.
    EXPECT_EQ (processor.getProgramName (1), "");
    EXPECT_EQ (processor.getProgramName (-1), "");

    // Selecting a program that does not exist and renaming the only one both change nothing.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Lead");

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

namespace
{
struct LayoutCase
{
    const char* description;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool hasInputBus;
    bool accepted;
};

// Builds a layout with one output bus and, only when hasInputBus is set, one input bus; otherwise
// inputBuses stays empty.
juce::AudioProcessor::BusesLayout makeLayout (const LayoutCase& c)
{
    juce::AudioProcessor::BusesLayout layout;
    if (c.hasInputBus)
        layout.inputBuses.add (c.input);
    layout.outputBuses.add (c.output);
    return layout;
}
} // namespace

TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    // Only rows whose input and output are the same set, and that set mono or stereo, are
    // accepted; a missing or disabled bus, mismatched sets and anything wider are refused.
    const LayoutCase cases[] = {
        { "mono to mono", Set::mono(), Set::mono(), true, true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true, true },
        { "mono to stereo", Set::mono(), Set::stereo(), true, false },
        { "stereo to mono", Set::stereo(), Set::mono(), true, false },
        { "no input bus", Set(), Set::stereo(), false, false },
        { "disabled input", Set::disabled(), Set::stereo(), true, false },
        { "disabled output", Set::stereo(), Set::disabled(), true, false },
        { "both disabled", Set::disabled(), Set::disabled(), true, false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), true, false },
        { "LCR to LCR", Set::createLCR(), Set::createLCR(), true, false },
        { "quadro to stereo", Set::quadraphonic(), Set::stereo(), true, false },
    };

    KestrelAudioProcessor processor;
    for (const auto& c : cases)
    {
        EXPECT_EQ (processor.checkBusesLayoutSupported (makeLayout (c)), c.accepted) << c.description;
    }

    // A refused layout leaves the stereo default in place, and an accepted one switches both buses
    // to mono.
    EXPECT_FALSE (processor.setBusesLayout (makeLayout (cases[2])));
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (processor.setBusesLayout (makeLayout (cases[0])));
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 1);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 1);
}

namespace
{
class ListenerCountingProcessor : public KestrelAudioProcessor
{
public:
    // Records each id heard, then calls the base handler so that its own work, such as marking the
    // preset modified, still runs.
    void parameterChanged (const juce::String& id, float value) override
    {
        heard.add (id);
        KestrelAudioProcessor::parameterChanged (id, value);
    }

    juce::StringArray heard;
};
} // namespace

TEST (ProcessorShell, ListenerHearsEveryChangeOfEveryParameterAndMarksThePresetModified)
{
    ListenerCountingProcessor processor;

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        // Every parameter must be ranged, since its id is read through RangedAudioParameter.
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();

        processor.presetModified = false;
        processor.heard.clear();
        // Moves each normalised value by at least 0.5: above 0.5 goes to 0 and anything else to 1,
        // so every call is a real change.
        ranged->setValueNotifyingHost (ranged->getValue() > 0.5f ? 0.0f : 1.0f);

        // Each change is heard exactly once, with the changed parameter's own id.
        EXPECT_EQ (processor.heard, juce::StringArray (id));
        EXPECT_TRUE (processor.presetModified) << id;
    }

    // A value equal to the current one is no change.
    processor.heard.clear();
    processor.setParamValue ("tight", processor.parameterState.getRawParameterValue ("tight")->load());
    EXPECT_TRUE (processor.heard.isEmpty());
}

TEST (ProcessorShell, ParameterChangesWhileSuppressedLeaveTheModifiedFlagAlone)
{
    KestrelAudioProcessor processor;

    // While suppression is on, a change neither sets the flag nor clears one that is already set.
    processor.suppressPresetModified = true;
    processor.setParamValue ("body", -4.0f);
    EXPECT_FALSE (processor.presetModified);

    processor.presetModified = true;
    processor.setParamValue ("body", 5.0f);
    EXPECT_TRUE (processor.presetModified);

    // Once suppression ends, a change sets the flag, and the display name gains a trailing space
    // and asterisk.
    processor.suppressPresetModified = false;
    processor.presetModified = false;
    processor.setParamValue ("output", -3.0f);
    EXPECT_TRUE (processor.presetModified);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets *");
}

namespace
{
// What a plug-in wrapper hears: the processor's listeners, by parameter index.
struct WrapperListener : juce::AudioProcessorListener
{
    // Keeps only the latest value for each index, so the map's size is the number of distinct
    // parameters told.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        heard[index] = value;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::map<int, float> heard;
};

std::unique_ptr<KestrelAudioProcessor> makeProcessorFor (juce::AudioProcessor::WrapperType wrapper)
{
    // The wrapper type is read from a static setting when a processor is built; it is put back to
    // undefined straight after, so processors made later are not affected.
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<KestrelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

// A state whose preset is unmodified and whose values differ from the defaults.
juce::MemoryBlock editedUnmodifiedState()
{
    // Moves three parameters away from their defaults and names the preset Lead before saving, so
    // a restore can be told apart from the defaults.
    KestrelAudioProcessor source;
    source.setParamValue ("mode", 0.0f);
    source.setParamValue ("air", -8.0f);
    source.setParamValue ("room", 60.0f);
    source.setCurrentPresetInfo ("Lead", false, false);

    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}
} // namespace

// The LV2 wrapper sends the host a parameter's value only when its listeners hear of it.
TEST (ProcessorShell, AsLv2TellsTheWrapperEveryValueWhenPreparedAndRestoredWithoutMarkingAnEdit)
{
    auto processor = makeProcessorFor (juce::AudioProcessor::wrapperType_LV2);
    WrapperListener wrapper;
    processor->addListener (&wrapper);

    // An ASSERT_EQ inside the lambda returns only from the lambda, so a wrong count ends this
    // check but not the test. Every parameter must have been heard, each with its current
    // normalised value.
    const auto expectEveryCurrentValue = [&]
    {
        const auto& parameters = processor->getParameters();
        ASSERT_EQ (wrapper.heard.size(), (size_t) parameters.size());

        for (auto* p : parameters)
            EXPECT_EQ (wrapper.heard[p->getParameterIndex()], p->getValue()) << p->getName (100);
    };

    // Preparing tells the wrapper every parameter, yet leaves the preset unmodified.
    processor->prepareToPlay (48000.0, 256);
    expectEveryCurrentValue();
    EXPECT_FALSE (processor->presetModified);

    // Cleared before each restore so that only what that restore sends is counted.
    wrapper.heard.clear();
    const auto state = editedUnmodifiedState();
    processor->setStateInformation (state.getData(), (int) state.getSize());
    expectEveryCurrentValue();
    // The restore brings back the preset name without the modified marker, and the edited room
    // value.
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Lead");
    EXPECT_FLOAT_EQ (processor->parameterState.getRawParameterValue ("room")->load(), 60.0f);

    // Unchanged values are told as well.
    wrapper.heard.clear();
    processor->setStateInformation (state.getData(), (int) state.getSize());
    expectEveryCurrentValue();
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Lead");

    // The wrapper is destroyed before the processor, since it was declared after it, so it is
    // removed first.
    processor->removeListener (&wrapper);
}

// Other wrappers pass such a notification on as the user's edit (a VST3 host records it as one).
TEST (ProcessorShell, OtherWrappersHearOnlyRealChanges)
{
    for (const auto type : { juce::AudioProcessor::wrapperType_Undefined,
                             juce::AudioProcessor::wrapperType_VST3,
                             juce::AudioProcessor::wrapperType_Standalone })
    {
        // Adds the wrapper type's number to any failure message.
        SCOPED_TRACE ((int) type);
        auto processor = makeProcessorFor (type);
        WrapperListener wrapper;
        processor->addListener (&wrapper);

        processor->prepareToPlay (48000.0, 256);
        juce::MemoryBlock own;
        processor->getStateInformation (own);
        // Restoring the processor's own state changes no value, so for these types nothing reaches
        // the listener.
        processor->setStateInformation (own.getData(), (int) own.getSize());
        EXPECT_TRUE (wrapper.heard.empty());

        processor->removeListener (&wrapper);
    }
}

TEST (ProcessorShell, ProcessingHandsTheMidiBufferBackUntouched)
{
    KestrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    // The normal and the bypassed paths both run on the same prepared processor.
    for (const bool bypassed : { false, true })
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 64), 17);
        const auto before = midi;

        juce::AudioBuffer<float> audio (2, 64);
        audio.clear();

        if (bypassed)
            processor.processBlockBypassed (audio, midi);
        else
            processor.processBlock (audio, midi);

        // Same count first, then each event is compared in order by position and description.
        ASSERT_EQ (midi.getNumEvents(), before.getNumEvents());
        auto expected = before.begin();
        for (const auto event : midi)
        {
            const auto reference = *expected++;
            EXPECT_EQ (event.samplePosition, reference.samplePosition);
            EXPECT_EQ (event.getMessage().getDescription(), reference.getMessage().getDescription());
        }
    }
}

TEST (ProcessorShell, CreatesAnEditorForItselfEachTime)
{
    KestrelAudioProcessor processor;

    for (int i = 0; i < 2; ++i)
    {
        // A fresh editor on each pass, bound to this processor; the processor is told of its
        // deletion before the unique_ptr deletes it at the end of the pass.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (&editor->processor, &processor);
        processor.editorBeingDeleted (editor.get());
    }
}
