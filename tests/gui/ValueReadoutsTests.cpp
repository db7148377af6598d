/*
 * Checks the panel's numeric read-outs: readoutText formatting per unit, the labels shown beside
 * the knobs, their refresh on the panel's timer and while power is off, and the parsing of typed
 * text back into parameters. Panel tests stop the timer and call timerCallback by hand, so each
 * refresh happens at a known point. Typed values go through each row's onCommit against a fresh
 * processor and panel, and the single undo step they make is then undone.
 */
#include "PanelTestSupport.h"

#include <optional>

namespace
{
using Readout = KestrelGUI::Readout;

TEST (ValueReadouts, FormatsEachUnit)
{
    struct Case
    {
        Readout readout;
        double value;
        const char* text;
    };

    // Tone values map -12 ... 12 onto 0 ... 11 with one decimal: 3 gives 15 / 24 * 11 = 6.875,
    // shown as 6.9, and values past either end clamp. Percent drops a zero decimal. Decibels carry
    // a sign unless the value is exactly zero, so 0.04 shows as +0.0 dB.
    const Case cases[] = {
        { Readout::toneScale, -12.0, "0.0" },    { Readout::toneScale, 0.0, "5.5" },
        { Readout::toneScale, 12.0, "11.0" },    { Readout::toneScale, 3.0, "6.9" }, // 6.875
        { Readout::toneScale, 2.5, "6.6" },      { Readout::toneScale, 4.0, "7.3" },
        { Readout::toneScale, 4.5, "7.6" },      { Readout::toneScale, 1.5, "6.2" },
        { Readout::toneScale, -12.5, "0.0" },    { Readout::toneScale, 12.5, "11.0" },
        { Readout::percent, 120.0, "120%" },     { Readout::percent, 25.0, "25%" },
        { Readout::percent, 25.5, "25.5%" },     { Readout::percent, 200.0, "200%" },
        { Readout::percent, 0.0, "0%" },         { Readout::percent, (double) 33.3f, "33.3%" },
        { Readout::percent, 0.1, "0.1%" },       { Readout::decibels, 0.0, "0.0 dB" },
        { Readout::decibels, 0.04, "+0.0 dB" },  { Readout::decibels, -0.04, "-0.0 dB" },
        { Readout::decibels, 3.5, "+3.5 dB" },   { Readout::decibels, -12.0, "-12.0 dB" },
        { Readout::decibels, 12.0, "+12.0 dB" }, { Readout::decibels, (double) -2.3f, "-2.3 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KestrelGUI::readoutText (c.readout, c.value), c.text) << c.value;
}

TEST_F (PanelTest, ReadoutsShowTheDefaultsInTheirUnits)
{
    // Rows follow the order of rowIds below: the five tone controls, then width, room, mix and
    // output.
    const char* expected[] = { "6.9", "6.6", "7.3", "7.6", "6.2", "120%", "25%", "70%", "0.0 dB" };

    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ (panel.valueLabels[i].getText(), expected[i]) << panel.knobCaptions[i];
        EXPECT_TRUE (panel.valueLabels[i].isVisible());
    }
}

TEST_F (PanelTest, ReadoutFollowsItsKnobAtTheNextTick)
{
    panel.stopTimer();
    setPlainValue (processor, "mix", 50.0f);
    // With the timer stopped, the label keeps its old text until the next tick.
    EXPECT_EQ (panel.valueLabels[7].getText(), "70%");

    panel.timerCallback();
    EXPECT_EQ (panel.valueLabels[7].getText(), "50%");

    setPlainValue (processor, "output", -4.5f);
    panel.timerCallback();
    EXPECT_EQ (panel.valueLabels[8].getText(), "-4.5 dB");
}

TEST_F (PanelTest, ReadoutsHideWhilePowerIsOff)
{
    panel.stopTimer();
    setPlainValue (processor, "power", 0.0f);
    panel.timerCallback();

    for (auto& label : panel.valueLabels)
        EXPECT_FALSE (label.isVisible());

    // Changes made meanwhile show when power comes back.
    setPlainValue (processor, "room", 40.0f);
    panel.timerCallback();
    // A hidden read-out stays hidden on later ticks while power is off, even after its value
    // changes.
    EXPECT_FALSE (panel.valueLabels[6].isVisible());

    setPlainValue (processor, "power", 1.0f);
    panel.timerCallback();

    for (auto& label : panel.valueLabels)
        EXPECT_TRUE (label.isVisible());

    EXPECT_EQ (panel.valueLabels[6].getText(), "40%");
}

//==============================================================================
// Typed values

struct TypedCase
{
    size_t row;
    const char* typed;
    std::optional<float> expected; // none: unchanged, and no undo step
};

// These arrays give the row order shared by valueLabels and knobs, and each parameter's plain
// default, which a rejected case must leave in place.
const char* const rowIds[] = { "tight", "body", "bite", "fizz", "air", "width", "room", "mix", "output" };
const float defaults[] = { 3.0f, 2.5f, 4.0f, 4.5f, 1.5f, 120.0f, 25.0f, 70.0f, 0.0f };

// Typed tone text maps back through value / 11 * 24 - 12: ".5" gives -10.909, snapped to -10.91,
// and "7.3" gives 3.927, snapped to 3.93. Text equal to the current value, such as "6.875" for
// tight or "70" for mix, counts as no change.
const TypedCase typedCases[] = {
    // Tone controls, typed on the 0 to 11 scale; results snap to the 0.01 step.
    { 0, "5.5", 0.0f },
    { 0, "11", 12.0f },
    { 0, "12", 12.0f },
    { 0, "99", 12.0f },
    { 0, "0", -12.0f },
    { 0, "-3", -12.0f },
    { 1, ".5", -10.91f },
    { 1, "5.", -1.09f },
    { 2, "  7.3 ", 3.93f },
    { 2, "+5.5", 0.0f },
    { 0, "6.875", std::nullopt }, // tight's 3 on the scale: no change
    { 3, "7.60", 4.58f },
    { 4, "5%", std::nullopt }, // tone read-outs take no unit
    { 4, "1.2.3", std::nullopt },
    { 4, "+-3", std::nullopt },
    { 4, "3,5", std::nullopt },
    { 4, "1e3", std::nullopt },
    { 4, "", std::nullopt },
    { 4, "abc", std::nullopt },
    { 4, "5 5", std::nullopt },
    { 4, "-", std::nullopt },
    { 4, ".", std::nullopt },
    { 4, "inf", std::nullopt },
    // Percent rows: the unit is optional; values outside the range are clamped.
    { 7, "50 %", 50.0f },
    { 7, "50%", 50.0f },
    { 7, "50", 50.0f },
    { 7, "70", std::nullopt },
    { 5, "250", 200.0f },
    { 5, "12.34", 12.3f },
    { 6, "-5", 0.0f },
    { 6, "25.5", 25.5f },
    { 6, "25 dB", std::nullopt },
    // Output in decibels.
    { 8, "-3 dB", -3.0f },
    { 8, "-3dB", -3.0f },
    { 8, "-3 DB", -3.0f },
    { 8, "-3", -3.0f },
    { 8, "+15", 12.0f },
    { 8, "3 d", std::nullopt },
    { 8, "-0", std::nullopt },
    { 8, "dB", std::nullopt },
};

TEST (ValueReadouts, TypedValueIsOneUndoStepOrNothing)
{
    for (const auto& c : typedCases)
    {
        SCOPED_TRACE (testing::Message() << rowIds[c.row] << " <- \"" << c.typed << "\"");
        KestrelAudioProcessor processor;
        KestrelGUI panel (processor);
        panel.stopTimer();
        auto& label = panel.valueLabels[c.row];

        // What the read-out hands on when its editor closes with a changed text.
        label.setText (c.typed, juce::dontSendNotification);
        // onCommit is called directly, as the label's editor would call it on closing.
        label.onCommit (c.typed);

        const auto value = plainValue (processor, rowIds[c.row]);
        // A rejected case is expected to leave the row at its default.
        EXPECT_NEAR (value, c.expected.value_or (defaults[c.row]), 1.0e-4f);
        EXPECT_EQ (undoSteps (processor),
                   c.expected ? std::vector<juce::String> { "Edit Kestrel Value" }
                              : std::vector<juce::String> {});
        // The commit must close its undo transaction, so the next edit starts a step of its own.
        EXPECT_FALSE (processor.undoTransactionOpen);

        // The read-out shows the knob's value at once, never what was typed.
        EXPECT_EQ (label.getText(), label.lastShownText);
        EXPECT_EQ (label.lastShownValue, panel.knobs[c.row].getValue());

        if (c.expected)
        {
            ASSERT_TRUE (processor.performUndo());
            EXPECT_FLOAT_EQ (plainValue (processor, rowIds[c.row]), defaults[c.row]);
        }
    }
}

TEST_F (PanelTest, NumberTooLongForADoubleChangesNothing)
{
    panel.stopTimer();
    // A 1 followed by 400 zeros overflows a double, and the text is refused rather than clamped to
    // the output's upper end.
    panel.valueLabels[8].onCommit ("1" + juce::String::repeatedString ("0", 400));

    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 0.0f);
    EXPECT_TRUE (undoSteps (processor).empty());
    // The read-out falls back to the unchanged value's text.
    EXPECT_EQ (panel.valueLabels[8].getText(), "0.0 dB");
}

} // namespace
