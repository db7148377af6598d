#include "Lv2Host.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const std::string pluginUri = KESTREL_LV2_URI;

std::string parameterUri (const char* id) { return pluginUri + ":" + id; }
} // namespace

TEST (HostedLv2, ManifestNamesThePlugInByItsAbsoluteUri)
{
    const juce::File bundle (KESTREL_LV2_BUNDLE);
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();

    ASSERT_TRUE (manifest.isNotEmpty()) << bundle.getFullPathName();
    EXPECT_TRUE (manifest.contains ("<" + juce::String (pluginUri) + ">"));
    EXPECT_FALSE (manifest.contains ("<Kestrel>"));
    EXPECT_TRUE (juce::String (pluginUri).startsWith ("https://"));
}

TEST (HostedLv2, InstantiatesByUriAndRunsAudioBlocks)
{
    constexpr int blockSize = 256;
    Lv2Host host (KESTREL_LV2_BUNDLE, pluginUri, 48000.0, blockSize);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    EXPECT_EQ (host.getName(), "Kestrel");
    ASSERT_EQ (host.getNumAudioInputs(), 2);
    ASSERT_EQ (host.getNumAudioOutputs(), 2);

    std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
    const float* inputs[] = { inL.data(), inR.data() };
    float* outputs[] = { outL.data(), outR.data() };

    host.setParameter (parameterUri ("mix"), 40.0f);

    for (int block = 0; block < 8; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto t = (double) (block * blockSize + i) / 48000.0;
            inL[(size_t) i] = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t);
            inR[(size_t) i] = 0.5f * inL[(size_t) i];
        }

        host.process (inputs, outputs, blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_TRUE (std::isfinite (outL[(size_t) i]) && std::isfinite (outR[(size_t) i]));
            ASSERT_LE (std::abs (outL[(size_t) i]), 4.0f);
        }
    }
}
