/*
 * Tests the built LV2 bundle in two ways: by reading its Turtle files as text, and by loading it
 * in Lv2Host, which drives it as a host would. Each loaded test builds a host with a sample rate
 * and maximum block size and checks isLoaded before doing anything else. Values given to
 * setParameter are only queued, and they reach the plug-in when process runs the next block.
 * Rendering is compared sample by sample with an in-process processor given the same values. The
 * parameter values the plug-in sends back are checked after its first block and after each state
 * restore, against the shared table of expected parameters.
 */
#include "Lv2Host.h"

#include "AudioTestHelpers.h"
#include "ParameterTable.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>

#include <cmath>

namespace
{
// This one URI is used both to instantiate the plug-in and as the prefix of every parameter URI.
const std::string pluginUri = KESTREL_LV2_URI;

// A parameter URI is the plug-in URI, a colon and the id; "mix" gives the plug-in URI followed by
// ":mix". These are the keys that getLastParameterOutput and setParameter use.
std::string parameterUri (const char* id) { return pluginUri + ":" + id; }

// Runs one block of silence and returns the parameter values the plug-in sent with it.
std::map<std::string, float> runOneBlock (Lv2Host& host)
{
    // 64 frames stays below the maximum block size of every host built in these tests (256).
    constexpr int blockSize = 64;
    std::vector<float> in (blockSize), outL (blockSize), outR (blockSize);
    // One silent buffer feeds both input channels, and two outputs are given, so this helper
    // assumes the stereo layout checked in InstantiatesByUriAndRunsAudioBlocks.
    const float* inputs[] = { in.data(), in.data() };
    float* outputs[] = { outL.data(), outR.data() };
    host.process (inputs, outputs, blockSize);
    // The map is copied out because the host's map holds only what the most recent block sent.
    return host.getLastParameterOutput();
}

// Every one of the eleven parameters, and nothing else, with the plain value expected for its id.
void expectAllParameterValues (const std::map<std::string, float>& sent,
                               const std::map<std::string, float>& expectedById)
{
    // The size check catches extra URIs; the loop below catches missing ones and wrong values.
    EXPECT_EQ (sent.size(), expectedParameters.size());

    for (const auto& p : expectedParameters)
    {
        const auto found = sent.find (parameterUri (p.id));
        // A missing URI returns from this helper at once, but the calling test goes on and reports
        // it.
        ASSERT_NE (found, sent.end()) << p.id;
        // at throws for an id the caller left out, so callers pass a full map, such as
        // defaultValues with edits laid over it.
        EXPECT_NEAR (found->second, expectedById.at (p.id), 1.0e-4f) << p.id;
    }
}

// The plain default for each id is the baseline that the tests lay their edits over.
std::map<std::string, float> defaultValues()
{
    std::map<std::string, float> values;
    for (const auto& p : expectedParameters)
        values[p.id] = p.defaultValue;
    return values;
}
} // namespace

TEST (HostedLv2, ManifestNamesThePlugInByItsAbsoluteUri)
{
    const juce::File bundle (KESTREL_LV2_BUNDLE);
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();

    // loadFileAsString gives an empty string when the file is missing, so the bundle path is
    // printed to help find it.
    ASSERT_TRUE (manifest.isNotEmpty()) << bundle.getFullPathName();
    EXPECT_TRUE (manifest.contains ("<" + juce::String (pluginUri) + ">"));
    // A relative IRI would be resolved against the manifest's own location instead of naming the
    // plug-in by its URI.
    EXPECT_FALSE (manifest.contains ("<Kestrel>"));
    EXPECT_TRUE (juce::String (pluginUri).startsWith ("https://"));
}

// The build writes the UI's description from an editor made without a display; a host reads from its
// features whether the user may resize the window. (The framework names both resize extensions as
// extension data whatever the editor does.)
TEST (HostedLv2, DescriptionLetsTheUserResizeTheEditor)
{
    const juce::File bundle (KESTREL_LV2_BUNDLE);
    const auto ui = bundle.getChildFile ("ui.ttl").loadFileAsString();
    // This returns the text after the first occurrence of the predicate up to the next ';', which
    // is the objects of that statement. An absent predicate gives an empty string, so the negative
    // checks below also pass when the predicate is missing.
    const auto objectsOf = [&ui] (const char* predicate)
    { return ui.fromFirstOccurrenceOf (predicate, false, false).upToFirstOccurrenceOf (";", false, false); };

    // This is checked first, because without it objectsOf would return an empty string and the
    // next check would fail with no clear cause.
    ASSERT_TRUE (ui.contains ("lv2:optionalFeature")) << ui;
    EXPECT_TRUE (objectsOf ("lv2:optionalFeature").contains ("ui:resize")) << ui;
    EXPECT_FALSE (objectsOf ("lv2:optionalFeature").contains ("noUserResize")) << ui;
    EXPECT_FALSE (objectsOf ("lv2:requiredFeature").contains ("noUserResize")) << ui;
}

TEST (HostedLv2, InstantiatesByUriAndRunsAudioBlocks)
{
    constexpr int blockSize = 256;
    // Every process call below uses exactly the maximum block size of 256.
    Lv2Host host (KESTREL_LV2_BUNDLE, pluginUri, 48000.0, blockSize);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    EXPECT_EQ (host.getName(), "Kestrel");
    ASSERT_EQ (host.getNumAudioInputs(), 2);
    ASSERT_EQ (host.getNumAudioOutputs(), 2);

    std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
    const float* inputs[] = { inL.data(), inR.data() };
    float* outputs[] = { outL.data(), outR.data() };

    // The value is queued, and it reaches the plug-in at frame 0 of the first block.
    host.setParameter (parameterUri ("mix"), 40.0f);

    for (int block = 0; block < 8; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // t counts from the start of the first block, so the sine runs on across block
            // boundaries with no phase jump.
            const auto t = (double) (block * blockSize + i) / 48000.0;
            inL[(size_t) i] = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t);
            inR[(size_t) i] = 0.5f * inL[(size_t) i];
        }

        host.process (inputs, outputs, blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_TRUE (std::isfinite (outL[(size_t) i]) && std::isfinite (outR[(size_t) i]));
            // Only finiteness and a loose bound are checked here; exact output is compared in the
            // rendering test.
            ASSERT_LE (std::abs (outL[(size_t) i]), 4.0f);
        }
    }
}

TEST (HostedLv2, RendersLikeTheProcessorAndReportsItsLatency)
{
    constexpr double sampleRate = 48000.0;
    constexpr int block = 256;
    Lv2Host host (KESTREL_LV2_BUNDLE, pluginUri, sampleRate, block);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    KestrelAudioProcessor reference;
    reference.prepareToPlay (sampleRate, block);

    // Both get the values before their first block, so both ramp to them alike.
    const std::vector<ParameterSetting> edited { { "mode", 0.0f },   { "tight", 7.5f }, { "body", -2.0f },
                                                 { "bite", -9.0f },  { "fizz", 11.0f }, { "air", -6.0f },
                                                 { "width", 40.0f }, { "room", 85.0f }, { "mix", 55.0f },
                                                 { "output", 4.5f } };
    // power is not in the list, so it keeps its default on both sides.
    for (const auto& s : edited)
        host.setParameter (parameterUri (s.id), s.value);
    setParameters (reference, edited);

    // 16 blocks of 256 gives 4096 frames per channel.
    const auto input = makeGuitarLikeSignal (2, 16 * block, sampleRate);
    const auto expected = render (reference, input, { block });

    juce::AudioBuffer<float> output (2, input.getNumSamples());

    // start takes the values 0, 256, …, 3840; the input is a whole number of blocks, so there is
    // never a short final block.
    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        const float* in[] = { input.getReadPointer (0, start), input.getReadPointer (1, start) };
        float* out[] = { output.getWritePointer (0, start), output.getWritePointer (1, start) };
        host.process (in, out, block);
    }

    EXPECT_LT (largestDifference (output, expected), 1.0e-6f);
    // The output must differ from the dry input, so the match above is not between two untouched
    // copies of the signal.
    EXPECT_GT (largestDifference (output, input), 0.01f);

    EXPECT_GT (reference.getLatencySamples(), 0);
    // The host keeps latency as a float, so the processor's sample count is converted before the
    // exact comparison.
    EXPECT_EQ (host.getReportedLatency(), (float) reference.getLatencySamples());
}

TEST (HostedLv2, TellsTheHostEveryParameterValueOnceItRuns)
{
    Lv2Host host (KESTREL_LV2_BUNDLE, pluginUri, 48000.0, 256);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    // No value was set, yet the first block reports all eleven defaults.
    expectAllParameterValues (runOneBlock (host), defaultValues());

    // After that only changes are sent.
    EXPECT_TRUE (runOneBlock (host).empty());
    host.setParameter (parameterUri ("tight"), -5.0f);
    // The queued change reaches the plug-in, but the plug-in does not send it back, so the block's
    // output is still empty.
    EXPECT_TRUE (runOneBlock (host).empty()) << "the host's own change is not echoed";
}

TEST (HostedLv2, TellsTheHostEveryParameterValueAfterEachStateRestore)
{
    // Two separate instances are used, so the restored one can learn the values only from the
    // saved text.
    Lv2Host edited (KESTREL_LV2_BUNDLE, pluginUri, 48000.0, 256);
    Lv2Host restored (KESTREL_LV2_BUNDLE, pluginUri, 48000.0, 256);
    ASSERT_TRUE (edited.isLoaded()) << edited.getError();
    ASSERT_TRUE (restored.isLoaded()) << restored.getError();

    // Power and Room keep their defaults: the restore changes nine parameters and leaves two alone.
    const std::map<std::string, float> edits { { "mode", 2.0f },   { "tight", -4.5f }, { "body", 6.25f },
                                               { "bite", 0.0f },   { "fizz", -11.5f }, { "air", 12.0f },
                                               { "width", 35.5f }, { "mix", 100.0f },  { "output", -7.5f } };
    // values starts as the defaults and takes each edit, so it ends as the full expected state.
    auto values = defaultValues();

    for (const auto& [id, value] : edits)
    {
        values[id] = value;
        edited.setParameter (parameterUri (id.c_str()), value);
    }

    // Edits reach the plug-in only with a block, so one block runs before saving.
    runOneBlock (edited);
    const auto session = edited.saveState();
    ASSERT_FALSE (session.empty());

    // This block uses up the restored instance's initial full report, so the report checked next
    // comes from the restore itself.
    runOneBlock (restored);
    ASSERT_TRUE (restored.restoreState (session));
    expectAllParameterValues (runOneBlock (restored), values);
    // The full report is sent once per restore, not on every block.
    EXPECT_TRUE (runOneBlock (restored).empty());

    // Restoring the same session again changes nothing, and the host still hears every value.
    ASSERT_TRUE (restored.restoreState (session));
    expectAllParameterValues (runOneBlock (restored), values);
}

TEST (HostedLv2, DescriptionGivesDiscreteParametersTheirPlainValuesAndLabels)
{
    Lv2Host host (KESTREL_LV2_BUNDLE, pluginUri, 48000.0, 256);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    // Each list is in value order, which is the order getScalePoints returns.
    const std::map<std::string, std::vector<std::pair<std::string, float>>> expected {
        { "mode", { { "Clean", 0.0f }, { "Rock", 1.0f }, { "Modern", 2.0f } } },
        { "power", { { "Off", 0.0f }, { "On", 1.0f } } },
    };

    for (const auto& [id, points] : expected)
    {
        SCOPED_TRACE (id);
        const auto described = host.getScalePoints (parameterUri (id.c_str()));
        // A count mismatch ends the test before the loop indexes past the end.
        ASSERT_EQ (described.size(), points.size());

        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_EQ (described[i].label, points[i].first);
            EXPECT_EQ (described[i].value.value, points[i].second);
            // isFloat requires each value to be written as a float literal rather than an integer.
            EXPECT_TRUE (described[i].value.isFloat) << described[i].label;
        }
    }
}

TEST (HostedLv2, DescriptionWritesEveryRangeAsAFloat)
{
    Lv2Host host (KESTREL_LV2_BUNDLE, pluginUri, 48000.0, 256);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    for (const auto& p : expectedParameters)
    {
        SCOPED_TRACE (p.id);

        // Each parameter's default, minimum and maximum are looked up by their LV2 core predicate
        // URIs.
        for (const auto& [predicate, value] : { std::pair { LV2_CORE__default, p.defaultValue },
                                                std::pair { LV2_CORE__minimum, p.minimum },
                                                std::pair { LV2_CORE__maximum, p.maximum } })
        {
            const auto described = host.getParameterNumber (parameterUri (p.id), predicate);
            ASSERT_TRUE (described.has_value()) << predicate;
            EXPECT_TRUE (described->isFloat) << predicate;
            // Exact equality means the description must give back the table's values with no
            // rounding.
            EXPECT_EQ (described->value, value) << predicate;
        }
    }
}

TEST (HostedLv2, DescriptionNamesClassLicenceMaintainerAndTheDefaultProgram)
{
    Lv2Host host (KESTREL_LV2_BUNDLE, pluginUri, 48000.0, 256);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    // The class URI can be resolved because the host loads lv2core.ttl beside the plug-in's
    // bundle.
    EXPECT_EQ (host.getPluginClass(), LV2_CORE__EQPlugin);
    EXPECT_EQ (host.getLicense(), "https://wrenfieldaudio.com/eula");
    EXPECT_EQ (host.getMaintainerHomepage(), "https://wrenfieldaudio.com");
    EXPECT_EQ (host.getMaintainerEmail(), "mailto:support@wrenfieldaudio.com");
    EXPECT_EQ (host.getPresetLabels(), std::vector<std::string> { "Default" });
}
