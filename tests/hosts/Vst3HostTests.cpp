/*
 * Tests the built VST3 bundle loaded through the framework's VST3 hosting. They cover the scanned
 * description, the program list read through the component's unit-info interface, parameter order
 * and defaults, accepted bus layouts, and state round trips between two instances. For rendering,
 * setOnBoth gives an in-process processor and the hosted instance the same values. prepareBoth
 * then runs one block and prepares both again, so they start settled and the hosted latency is
 * known. Output and latency are compared only after that. Host bypass must give the input delayed
 * by that latency.
 */
#include "AudioTestHelpers.h"
#include "ParameterTable.h"
#include "hosts/Vst3TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The header is included in its headers-only form, which is enough for the Steinberg::Vst
// interfaces used in ListsItsOneProgramAsDefault.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <gtest/gtest.h>

// The built VST3 bundle, loaded the way a DAW loads it: through the framework's VST3 hosting.

namespace
{
// This builds a layout with one input bus and one output bus, the shape asked about in
// AcceptsMatchingMonoOrStereoLayoutsOnly.
juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST (HostedVst3, DescribesItselfAsAStereoEffectWithoutMidi)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KESTREL_VST3_BUNDLE);
    // The bundle must hold exactly one plug-in type.
    ASSERT_EQ (types.size(), 1);

    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Kestrel");
    EXPECT_EQ (d.manufacturerName, "WrenfieldAudio");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Kestrel");
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 0.4);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    // Zero or one are both allowed, since the framework's hosting may show no programs for a
    // plug-in that has only one.
    EXPECT_LE (plugin->getNumPrograms(), 1);
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
}

// A validator and a host's program menu read the program list through the component's unit info; the
// framework's hosting shows no programs for a plug-in with only one.
TEST (HostedVst3, ListsItsOneProgramAsDefault)
{
    using namespace Steinberg;
    auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);
    // The pointer stays null unless the instance is a VST3 client, and the ASSERT below catches
    // that case.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } finder;
    plugin->getExtensions (finder);
    auto* component = finder.component;
    ASSERT_NE (component, nullptr);

    Vst::IUnitInfo* unitInfo = nullptr;
    // A successful queryInterface adds a reference, and the unique_ptr below releases it when the
    // test ends.
    ASSERT_EQ (component->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&unitInfo)),
               kResultOk);
    const std::unique_ptr<Vst::IUnitInfo, void (*) (Vst::IUnitInfo*)> release (
        unitInfo, [] (Vst::IUnitInfo* u) { u->release(); });

    ASSERT_EQ (unitInfo->getProgramListCount(), 1);
    Vst::ProgramListInfo list {};
    ASSERT_EQ (unitInfo->getProgramListInfo (0, list), kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Vst::String128 name {};
    ASSERT_EQ (unitInfo->getProgramName (list.id, 0, name), kResultOk);
    // String128 holds UTF-16, so it is converted before the comparison.
    EXPECT_EQ (
        juce::String (juce::CharPointer_UTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (name))),
        "Default");
}

TEST (HostedVst3, ExposesTheElevenParametersInOrderWithDefaults)
{
    auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);

    const auto& params = plugin->getParameters();
    // The wrapper adds the host's own bypass switch after the plug-in's parameters.
    ASSERT_EQ (params.size(), (int) expectedParameters.size() + 1);
    // The bypass is found by name in the last slot, after all eleven plug-in parameters.
    EXPECT_EQ (params.getLast()->getName (100), "Bypass");

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);
        auto* p = params[(int) i];

        EXPECT_EQ (p->getName (100), expected.name);
        // The default and the current normalised value must both match, so a new instance starts
        // at its defaults and shows the default's text.
        EXPECT_NEAR (p->getDefaultValue(), expected.normalisedDefault, 1e-6f);
        EXPECT_NEAR (p->getValue(), expected.normalisedDefault, 1e-6f);
        EXPECT_EQ (p->getCurrentValueAsText(), expected.defaultText);
        EXPECT_TRUE (p->isAutomatable());
    }
}

TEST (HostedVst3, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;

    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
}

TEST (HostedVst3, StateSavedByOneInstanceRestoresIntoAnother)
{
    auto first = loadVst3();
    auto second = loadVst3();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // There is one normalised value for each plug-in parameter, in order; the bypass at index 11
    // is not touched.
    const std::array<float, 11> edited {
        0.0f, 1.0f, 0.2f, 0.9f, 0.35f, 0.1f, 0.8f, 0.75f, 0.6f, 0.45f, 0.3f
    };
    for (size_t i = 0; i < edited.size(); ++i)
        first->getParameters()[(int) i]->setValueNotifyingHost (edited[i]);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    second->setStateInformation (state.getData(), (int) state.getSize());

    for (size_t i = 0; i < edited.size(); ++i)
    {
        const auto* restored = second->getParameters()[(int) i];
        // The value is compared with what the first instance reports, not with the requested
        // value, so any rounding the parameter applies shows on both sides.
        EXPECT_NEAR (restored->getValue(), first->getParameters()[(int) i]->getValue(), 1e-6f)
            << restored->getName (100);
    }
}

TEST (HostedVst3, StateCarriesThePresetInformationThroughTheHost)
{
    auto first = loadVst3();
    auto second = loadVst3();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto untouched = pluginBlobText (*second);
    // rfind from position 0 checks only that the text starts with this marker.
    EXPECT_EQ (untouched.rfind ("VC2!", 0), 0u);
    // A new instance reports its preset as unmodified.
    EXPECT_NE (untouched.find ("uiCurrentPresetModified=\"0\""), std::string::npos) << untouched;

    // Changing any parameter marks the current preset as modified, and the restore must carry that
    // flag across.
    first->getParameters()[2]->setValueNotifyingHost (0.2f);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), (int) state.getSize());

    const auto restored = pluginBlobText (*second);

    for (const auto* property : { "uiCurrentPresetName=\"Presets\"",
                                  "uiCurrentPresetIsUser=\"0\"",
                                  "uiCurrentPresetModified=\"1\"",
                                  "uiSavedWindowWidth=\"1100.0\"",
                                  "uiSavedWindowHeight=\"683.0\"",
                                  "uiSavedWindowSizeSet=\"0\"" })
        EXPECT_NE (restored.find (property), std::string::npos) << property;

    EXPECT_NEAR (second->getParameters()[2]->getValue(), 0.2f, 1e-4f);
}

namespace
{
// Plain values away from the defaults, set on the in-process processor and, as the same normalised
// values, on the hosted one.
std::vector<ParameterSetting> renderSettings()
{
    // power is absent, so it keeps its default on both sides.
    return {
        { "mode", 2.0f }, { "tight", -4.0f },  { "body", 6.0f },  { "bite", 8.0f }, { "fizz", -3.0f },
        { "air", 5.0f },  { "width", 160.0f }, { "room", 40.0f }, { "mix", 80.0f }, { "output", -3.0f }
    };
}

void setOnBoth (KestrelAudioProcessor& reference, juce::AudioPluginInstance& hosted)
{
    // Plain values are set on the reference, and then its normalised values are copied by index.
    // This avoids converting ranges here, but it relies on both sides having the same parameter
    // order, which ExposesTheElevenParametersInOrderWithDefaults checks.
    setParameters (reference, renderSettings());

    // The loop stops before the hosted bypass, which has no counterpart in the reference.
    for (int i = 0; i < (int) expectedParameters.size(); ++i)
        hosted.getParameters()[i]->setValueNotifyingHost (reference.getParameters()[i]->getValue());
}

// The hosted parameters reach the plug-in with the first block, so both play one block and are then
// prepared again into the same settled state. The framework's VST3 hosting reads the latency when it
// activates the plug-in, before the plug-in prepares, so the latency shows after the second activation.
void prepareBoth (KestrelAudioProcessor& reference,
                  juce::AudioPluginInstance& hosted,
                  double sampleRate,
                  int block)
{
    // The filter stays alive through both preparations, so it can see the hosted plug-in's restart
    // request, which is awaited at the end.
    LatencyRestartAssertionFilter filter;

    // Both processors go through the same sequence so they end in the same state.
    for (auto* p : std::array<juce::AudioProcessor*, 2> { &reference, &hosted })
    {
        p->prepareToPlay (sampleRate, block);
        juce::AudioBuffer<float> silence (2, block);
        silence.clear();
        juce::MidiBuffer midi;
        // The hosted values reach the plug-in only with this block, and the reference's smoothing
        // runs alike during it.
        p->processBlock (silence, midi);
        p->releaseResources();
        // This second activation is the one whose latency the hosting reads after the plug-in has
        // prepared.
        p->prepareToPlay (sampleRate, block);
    }

    EXPECT_TRUE (filter.waitForTheRestartRequest (5000));
}
} // namespace

TEST (HostedVst3, RendersLikeTheProcessorAndReportsItsLatency)
{
    constexpr double sampleRate = 48000.0;
    constexpr int block = 256;
    auto hosted = loadVst3 (sampleRate, block);
    ASSERT_NE (hosted, nullptr);
    KestrelAudioProcessor reference;

    setOnBoth (reference, *hosted);
    prepareBoth (reference, *hosted, sampleRate, block);

    EXPECT_GT (reference.getLatencySamples(), 0);
    // The equality holds only after prepareBoth, because the first activation reads the latency
    // before the plug-in has prepared.
    EXPECT_EQ (hosted->getLatencySamples(), reference.getLatencySamples());

    const auto input = makeGuitarLikeSignal (2, 16 * block, sampleRate);
    const auto expected = render (reference, input, { block });
    // Both render in blocks of the size they were prepared with.
    const auto output = render (*hosted, input, { block });

    EXPECT_LT (largestDifference (output, expected), 1.0e-6f);
    EXPECT_GT (largestDifference (output, input), 0.01f);
}

TEST (HostedVst3, HostBypassGivesTheInputDelayedByTheLatency)
{
    constexpr double sampleRate = 48000.0;
    constexpr int block = 128;
    auto hosted = loadVst3 (sampleRate, block);
    ASSERT_NE (hosted, nullptr);
    KestrelAudioProcessor reference;

    setOnBoth (reference, *hosted);
    prepareBoth (reference, *hosted, sampleRate, block);

    // The bypass sits after the plug-in's parameters, so it is the last one.
    auto* bypass = hosted->getParameters().getLast();
    ASSERT_EQ (bypass->getName (100), "Bypass");
    bypass->setValueNotifyingHost (1.0f);

    const auto input = makeGuitarLikeSignal (2, 8 * block, sampleRate);
    const auto output = render (*hosted, input, { block });
    // The reference's latency is used, since the rendering test requires the hosted latency to
    // equal it.
    const int latency = reference.getLatencySamples();

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), i >= latency ? input.getSample (c, i - latency) : 0.0f) << i;
}
