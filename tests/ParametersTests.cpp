/*
 * Tests the processor's parameters: their layout against ParameterTable, the saved state tree, and
 * setParamValue's snapping, clamping and host notification. It also checks mode rounding and what
 * happens when a parameter is given a non-finite value. parameter and plainValue look parameters
 * up by ID. ExpectedAssertion counts the framework's range assertion so that it does not fail the
 * test.
 */
#include "ExpectedAssertion.h"
#include "ParameterTable.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Looks the parameter up by ID. A missing ID is recorded as a failure naming that ID.
juce::RangedAudioParameter& parameter (KestrelAudioProcessor& processor, const char* id)
{
    auto* p = processor.parameterState.getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

// Reads the raw value, which is in plain units such as -12 to 12, not the normalised 0 to 1.
float plainValue (KestrelAudioProcessor& processor, const char* id)
{
    return processor.parameterState.getRawParameterValue (id)->load();
}
} // namespace

TEST (ParameterLayout, MatchesTheTableInOrderWithRangesDefaultsAndTexts)
{
    KestrelAudioProcessor processor;
    const auto& params = processor.getParameters();
    // Asserting the count first keeps the index into params in bounds.
    ASSERT_EQ (params.size(), (int) expectedParameters.size());

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);

        // Every parameter must be a ranged one, or the range checks below could not run.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterIndex(), (int) i);
        EXPECT_EQ (p->getParameterID(), expected.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), expected.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, expected.minimum);
        EXPECT_EQ (range.end, expected.maximum);
        EXPECT_EQ (range.interval, expected.step);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        // Compared within 1e-6, because the table holds rounded values such as 0.6041667.
        EXPECT_NEAR (p->getDefaultValue(), expected.normalisedDefault, 1e-6f);
        EXPECT_NEAR (p->getValue(), expected.normalisedDefault, 1e-6f);
        EXPECT_EQ (plainValue (processor, expected.id), expected.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), expected.defaultText);
    }
}

TEST (ParameterLayout, StateTreeHoldsOneParamChildPerParameter)
{
    KestrelAudioProcessor processor;
    const auto state = processor.parameterState.copyState();

    EXPECT_TRUE (state.hasType ("PARAMETERS"));
    ASSERT_EQ (state.getNumChildren(), (int) expectedParameters.size());

    for (const auto& expected : expectedParameters)
    {
        // Each child is found by its id property, so this test does not depend on the order of the
        // children.
        const auto child = state.getChildWithProperty ("id", expected.id);
        ASSERT_TRUE (child.isValid()) << expected.id;
        EXPECT_TRUE (child.hasType ("PARAM"));
        EXPECT_EQ ((float) child["value"], expected.defaultValue) << expected.id;
    }
}

TEST (ParameterLayout, UnknownIdHasNoRawValue)
{
    KestrelAudioProcessor processor;
    // Lookups match IDs exactly: "gain" is no parameter, and "Tight" differs from "tight" in case.
    EXPECT_EQ (processor.parameterState.getRawParameterValue ("gain"), nullptr);
    EXPECT_EQ (processor.parameterState.getParameter ("Tight"), nullptr);
}

struct SetCase
{
    const char* id;
    float plainIn;
    float storedPlain;
};

class SetParamValue : public testing::TestWithParam<SetCase>
{
};

// Every kind of parameter: the value is snapped to the step and clamped to the range before it is stored.
TEST_P (SetParamValue, SnapsClampsAndStores)
{
    const auto c = GetParam();
    KestrelAudioProcessor processor;

    processor.setParamValue (c.id, c.plainIn);

    EXPECT_FLOAT_EQ (plainValue (processor, c.id), c.storedPlain);
    auto& p = parameter (processor, c.id);
    // The stored normalised value must be the normalised form of the snapped, clamped plain value.
    EXPECT_FLOAT_EQ (p.getValue(), p.convertTo0to1 (c.storedPlain));
}

INSTANTIATE_TEST_SUITE_P (AllKinds,
                          SetParamValue,
                          testing::Values (SetCase { "tight", 3.004f, 3.0f },
                                           SetCase { "tight", -7.126f, -7.13f },
                                           SetCase { "tight", 40.0f, 12.0f },
                                           SetCase { "room", 250.0f, 100.0f },
                                           SetCase { "room", -3.0f, 0.0f },
                                           SetCase { "width", 500.0f, 200.0f },
                                           SetCase { "output", -6.04f, -6.0f },
                                           SetCase { "mode", 2.0f, 2.0f },
                                           SetCase { "mode", 0.0f, 0.0f },
                                           SetCase { "mode", 7.0f, 2.0f },
                                           SetCase { "power", 0.0f, 0.0f },
                                           SetCase { "power", 1.0f, 1.0f }),
                          [] (const testing::TestParamInfo<SetCase>& caseInfo) {
                              // IDs repeat across cases, so the case index is appended to keep
                              // each test name unique.
                              return std::string (caseInfo.param.id) + "_" + std::to_string (caseInfo.index);
                          });

TEST (SetParamValueBehaviour, UnknownIdChangesNothing)
{
    KestrelAudioProcessor processor;
    const auto before = processor.parameterState.copyState();

    // Covers both an ID that exists nowhere and the empty ID.
    processor.setParamValue ("volume", 3.0f);
    processor.setParamValue ("", 3.0f);

    EXPECT_TRUE (processor.parameterState.copyState().isEquivalentTo (before));
    // The preset must not be marked modified either.
    EXPECT_FALSE (processor.presetModified);
}

TEST (SetParamValueBehaviour, TellsTheHostWithoutAGesture)
{
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.push_back ({ index, value });
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

        std::vector<std::pair<int, float>> changes;
        int gestures = 0;
    };

    KestrelAudioProcessor processor;
    HostListener host;
    processor.addListener (&host);

    // Mode is parameter 1, and a plain value of 2 is normalised 1.0. Power is parameter 0, and 0
    // stays 0.
    processor.setParamValue ("mode", 2.0f);
    processor.setParamValue ("power", 0.0f);

    processor.removeListener (&host);

    ASSERT_EQ (host.changes.size(), 2u);
    EXPECT_EQ (host.changes[0].first, 1);
    EXPECT_FLOAT_EQ (host.changes[0].second, 1.0f);
    EXPECT_EQ (host.changes[1].first, 0);
    EXPECT_FLOAT_EQ (host.changes[1].second, 0.0f);
    // Both listener gesture callbacks count here, so zero means no begin or end was sent.
    EXPECT_EQ (host.gestures, 0);
    EXPECT_EQ (parameter (processor, "mode").getCurrentValueAsText(), "Modern");
}

// The mode index is the rounded value, so the host's normalised automation lands on the nearest choice.
TEST (ParameterLayout, ModeRoundsNormalisedValues)
{
    struct ModeCase
    {
        float normalised;
        float index;
        const char* text;
    };

    KestrelAudioProcessor processor;
    auto& mode = parameter (processor, "mode");

    // The cases sit either side of 0.25 and 0.75. For example, 0.26 × 2 = 0.52 rounds to 1 (Rock),
    // and 0.74 × 2 = 1.48 also rounds to 1.
    for (const auto& c : { ModeCase { 0.0f, 0.0f, "Clean" },
                           ModeCase { 0.24f, 0.0f, "Clean" },
                           ModeCase { 0.26f, 1.0f, "Rock" },
                           ModeCase { 0.74f, 1.0f, "Rock" },
                           ModeCase { 0.76f, 2.0f, "Modern" },
                           ModeCase { 1.0f, 2.0f, "Modern" } })
    {
        mode.setValueNotifyingHost (c.normalised);
        EXPECT_EQ (plainValue (processor, "mode"), c.index) << c.normalised;
        EXPECT_EQ (mode.getCurrentValueAsText(), c.text) << c.normalised;
    }
}

// A host, its automation or a restored state can hand a parameter a value that is not a number or is
// infinite; the framework's wrappers pass it on as it comes.
TEST (ParameterLayout, EveryParameterKeepsItsValueWhenGivenOneThatIsNotFinite)
{
    KestrelAudioProcessor processor;

    // Off the defaults, so that falling back on one would show.
    for (const auto& expected : expectedParameters)
        parameter (processor, expected.id).setValueNotifyingHost (0.1f);

    const auto state = processor.parameterState.copyState();
    // The framework's range checks, in test builds, that a proportion it converts is a number.
    const ExpectedAssertion convertingANonNumber ("juce_NormalisableRange.h:253");

    for (const auto& expected : expectedParameters)
    {
        auto& p = parameter (processor, expected.id);
        const auto normalised = p.getValue();
        const auto plain = plainValue (processor, expected.id);

        for (const auto given : { std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() })
        {
            SCOPED_TRACE (testing::Message() << expected.id << " given " << given);
            // Both ways of setting a value are tried, with and without notifying the host.
            p.setValue (given);
            p.setValueNotifyingHost (given);

            // Exact equality: the earlier normalised and plain values must survive every
            // non-finite value untouched.
            EXPECT_EQ (p.getValue(), normalised);
            EXPECT_EQ (plainValue (processor, expected.id), plain);
        }

        // Listeners are told a value as it was given, and a slider attachment converts it for its slider;
        // the framework limits an infinite one to the range before it converts it.
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        // Converting NaN in either direction must give what the current plain value gives.
        EXPECT_EQ (p.convertFrom0to1 (nan), plain) << expected.id;
        EXPECT_EQ (p.convertTo0to1 (nan), p.convertTo0to1 (plain)) << expected.id;
    }

    // The state tree as a whole must still match the copy taken before any non-finite value was
    // given.
    EXPECT_TRUE (processor.parameterState.copyState().isEquivalentTo (state));
}

// The framework's VST3 wrapper hands a host's value that is not a number on to the parameter's listeners as
// it came, and a slider that is given one posts change messages for ever.
TEST (ParameterLayout, AKnobsSliderNeverTakesAValueThatIsNotANumber)
{
    KestrelAudioProcessor processor;
    juce::Slider slider;
    // The attachment ties the slider to Mix, whose default is 70 according to the table.
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameterState, "mix", slider);
    const ExpectedAssertion convertingANonNumber ("juce_NormalisableRange.h:253");

    parameter (processor, "mix").setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    // The slider must still show Mix's default of 70, not a NaN.
    EXPECT_EQ (slider.getValue(), 70.0);
}
