/*
 * Checks the eighteen factory presets against a table kept apart from the processor: their names
 * and menu order, the nine values each one sets, how aliases and unknown names fall back, and how
 * applying one records undo. Each test builds a fresh processor and reads parameters in plain
 * units through the shared test helpers, so one test's edits cannot reach another. row looks a
 * preset up in the table by exact name, and expectValues compares the nine listed parameters at a
 * tolerance of 1e-4, tagging each mismatch with its id.
 */
#include "PresetTestSupport.h"

namespace
{
struct FactoryCase
{
    const char* name;
    // Plain parameter values in the order of presetIds, so values[i] belongs to presetIds[i]; in
    // this table mode only takes 0, 1 or 2.
    std::array<float, 9> values; // mode, tight, body, bite, fizz, air, width, room, mix
};

// Written down from the preset sheet, independently of the source.
const std::vector<FactoryCase> factoryTable {
    { "Studio Tight", { 0, 3, 1, 2.5f, -4, 1, 104, 14, 78 } },
    { "Full Stack", { 1, 2.5f, 3.5f, 5, -3, 0, 114, 20, 74 } },
    { "Chugs", { 2, 4.5f, 1, 6, -4.5f, -0.5f, 96, 8, 82 } },
    { "Airy Leads", { 0, 0.5f, 2.5f, 4, -1, 2.5f, 130, 28, 72 } },
    { "Wide Cleans", { 0, 1.5f, 2, 1.5f, -0.5f, 2, 156, 24, 68 } },
    { "Fuzz Tamer", { 1, 1.5f, 2.5f, -1, -6.5f, -1, 100, 10, 76 } },
    { "Dense Rhythm", { 1, 3, 4.5f, 3, -3.5f, -0.5f, 110, 18, 84 } },
    { "Amp Finish", { 1, 2.5f, 2.5f, 4, -3.5f, 1, 120, 25, 70 } },
    { "Cab Glue", { 0, 2, 3.5f, 1.5f, -2, 0.5f, 102, 12, 80 } },
    { "Edge Driver", { 2, 3.5f, 1.5f, 6.5f, 1.5f, 1, 108, 10, 77 } },
    { "Low End Focus", { 1, 4.5f, -0.5f, 2, -2, -0.5f, 98, 6, 82 } },
    { "Scooped Width", { 0, 2, -1.5f, 3, -1.5f, 1.5f, 148, 20, 66 } },
    { "Lead Lift", { 0, 1, 3, 5.5f, 0.5f, 2.5f, 124, 18, 74 } },
    { "Dark 4x12", { 1, 2.5f, 2.5f, 1, -5.5f, -2, 100, 14, 79 } },
    { "Glass Top", { 0, 0.5f, -1, 1.5f, -2, 6, 125, 18, 72 } },
    { "Palm Mute", { 2, 7, -1.5f, 3.5f, -5, 1, 100, 5, 85 } },
    { "Smooth & Open", { 1, 2, 0, 1, -7, 5, 110, 12, 80 } },
    { "Mix Ready", { 2, -2, -2.5f, 1.5f, -3, 1.5f, 106, 4, 70 } },
};

// Same order as FactoryCase::values. Power and output are not listed: the tests check them on
// their own, because a preset switches power on and leaves output unchanged.
const std::array<const char*, 9> presetIds { "mode", "tight", "body", "bite", "fizz",
                                             "air",  "width", "room", "mix" };

// Precondition: name is an exact, case-sensitive entry of factoryTable. The result refers into the
// table, which lives for the whole test run.
const FactoryCase& row (const char* name)
{
    return *std::find_if (
        factoryTable.begin(), factoryTable.end(), [&] (auto& c) { return juce::String (c.name) == name; });
}

void expectValues (KestrelAudioProcessor& processor, const FactoryCase& expected)
{
    // A failure names the id that differs, e.g. a wrong body after Chugs reports "body" beside the
    // expected 1.
    for (size_t i = 0; i < presetIds.size(); ++i)
        EXPECT_NEAR (plainValue (processor, presetIds[i]), expected.values[i], 1e-4f) << presetIds[i];
}
} // namespace

TEST (FactoryPresets, NamesAreTheEighteenInMenuOrder)
{
    KestrelAudioProcessor processor;
    juce::StringArray expected;

    for (const auto& c : factoryTable)
        expected.add (c.name);

    // Comparing StringArrays checks both count and order, so a missing, extra or reordered preset
    // fails.
    EXPECT_EQ (processor.getFactoryPresetNames(), expected);
}

TEST (FactoryPresets, EachPresetSetsItsValuesSwitchesPowerOnAndLeavesOutputAlone)
{
    for (const auto& c : factoryTable)
    {
        SCOPED_TRACE (c.name);
        KestrelAudioProcessor processor;
        // Power off and output at -7.5 give the preset one value it must change and one it must
        // not touch.
        setPlainValue (processor, "power", 0.0f);
        setPlainValue (processor, "output", -7.5f);

        processor.applyFactoryPreset (c.name);

        expectValues (processor, c);
        EXPECT_FLOAT_EQ (plainValue (processor, "power"), 1.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "output"), -7.5f);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), c.name);
        // The display name alone does not show whether a preset is a user one, so that flag is
        // checked separately.
        EXPECT_FALSE (processor.isCurrentPresetUser());
    }
}

TEST (FactoryPresets, OtherNamesAndUnknownNames)
{
    struct Case
    {
        const char* name;
        const char* valuesOf;
        const char* currentName;
    };

    // Each case gives the name passed, the table row whose values should result, and the expected
    // display name. Two aliases load another preset's values but keep their own name. Lookup is
    // case-sensitive, so "full stack" gets Amp Finish's values just like an unknown name, and an
    // empty name also gets Amp Finish but displays "Presets".
    for (const auto& c : { Case { "Rock Stack", "Full Stack", "Rock Stack" },
                           Case { "Modern Chugs", "Chugs", "Modern Chugs" },
                           Case { "full stack", "Amp Finish", "full stack" },
                           Case { "", "Amp Finish", "Presets" },
                           Case { "Nonexistent", "Amp Finish", "Nonexistent" } })
    {
        SCOPED_TRACE (c.name);
        KestrelAudioProcessor processor;
        // Palm Mute first, so the value check proves the second apply overwrote the earlier
        // preset; Palm Mute differs from each expected row in most of the nine values.
        processor.applyFactoryPreset ("Palm Mute");

        processor.applyFactoryPreset (c.name);

        expectValues (processor, row (c.valuesOf));
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), c.currentName);
    }
}

TEST (FactoryPresets, ApplyingIsOneUndoStepNamedFactoryPreset)
{
    KestrelAudioProcessor processor;
    setPlainValue (processor, "power", 0.0f);
    recordEdit (processor, "tight", -9.0f);
    processor.setCurrentPresetInfo ("Mine", true, true);
    // Power off, a recorded edit and a modified user preset are all in this snapshot, so the
    // single undo must bring back every one of them together.
    const auto before = takeSnapshot (processor);

    processor.applyFactoryPreset ("Full Stack");
    // All nine values, the power switch and the preset info go in as one step under this
    // description.
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Factory Preset");

    ASSERT_TRUE (processor.performUndo());
    auto expected = before;
    // Redo becoming available is the only difference undo may leave.
    expected.canRedo = true;
    EXPECT_EQ (takeSnapshot (processor), expected);
}

TEST (FactoryPresets, ReapplyingTheCurrentUnmodifiedPresetRecordsNoStep)
{
    KestrelAudioProcessor processor;
    processor.applyFactoryPreset ("Lead Lift");
    // With the history empty, canUndo shows directly whether the second apply recorded anything.
    processor.undoManager.clearUndoHistory();

    processor.applyFactoryPreset ("Lead Lift");
    EXPECT_FALSE (processor.canUndo());

    // Lead Lift sets tight to 1, so 0 makes the current values differ from the preset and
    // reapplying it records a step.
    setPlainValue (processor, "tight", 0.0f);
    processor.applyFactoryPreset ("Lead Lift");
    EXPECT_TRUE (processor.canUndo()) << "a changed value makes it a step again";
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Lead Lift");
}
