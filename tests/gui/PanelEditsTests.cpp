/*
 * Checks what each kind of panel edit tells the host, what lands in the undo history, and whether
 * the processor's undo transaction is open. HostLog listens to one parameter and logs each
 * notification, tagged with the transaction flag at that moment, so a test can compare the order
 * of events as a list of strings. PanelEditTest stops the panel's timer, so a refresh happens only
 * where a test calls timerCallback itself. The edits table runs every kind of edit while a state
 * restore is flagged.
 */
#include "EditorTestSupport.h"
#include "PanelTestSupport.h"

#include <functional>
#include <thread>

namespace
{
using Steps = std::vector<juce::String>;

// What the host hears from one parameter, and whether an undo transaction was open at that moment.
class HostLog : public juce::AudioProcessorParameter::Listener
{
public:
    // The parameter is looked up and dereferenced at once, so the id must name an existing
    // parameter; the log must also be destroyed before the processor.
    HostLog (KestrelAudioProcessor& p, const char* id)
        : processor (p)
        , parameter (*p.parameterState.getParameter (id))
    {
        parameter.addListener (this);
    }

    ~HostLog() override { parameter.removeListener (this); }

    // The index and new value are ignored; only the order of notifications is checked.
    void parameterValueChanged (int, float) override { add ("value"); }
    void parameterGestureChanged (int, bool starting) override { add (starting ? "begin" : "end"); }

    Steps events;

private:
    void add (const char* event)
    {
        // For example, a gesture ending before its step is committed logs "end (open)".
        events.push_back (juce::String (event) + (processor.undoTransactionOpen ? " (open)" : ""));
    }

    KestrelAudioProcessor& processor;
    juce::AudioProcessorParameter& parameter;
};

class PanelEditTest : public PanelTest
{
protected:
    // Ticks run by hand, so every state a test sees comes from the edit itself.
    PanelEditTest() { panel.stopTimer(); }
};

//==============================================================================
// Knobs

TEST_F (PanelEditTest, KnobDragIsOneStepInsideTheHostGesture)
{
    HostLog host (processor, "tight");
    // Drags upward by 50 pixels from the knob's centre; undo below expects the start value of 3.
    dragBy (panel.knobs[0], { 0.0f, -50.0f });

    EXPECT_GT (plainValue (processor, "tight"), 3.5f);
    // The gesture begins before the transaction opens and ends before it is committed.
    EXPECT_EQ (host.events, (Steps { "begin", "value (open)", "end (open)" }));
    // The whole drag, however many values it passes through, is a single step.
    EXPECT_EQ (undoSteps (processor), Steps { "Adjust Kestrel Control" });
    EXPECT_FALSE (processor.undoTransactionOpen);

    ASSERT_TRUE (processor.performUndo());
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 3.0f);
}

TEST_F (PanelEditTest, EachWheelNotchIsAStepOfItsOwn)
{
    HostLog host (processor, "room");
    // Each notch gets a time 40 ms after the last, because the slider ignores wheel events that
    // repeat a time.
    const auto start = juce::Time::getCurrentTime();

    for (int notch = 0; notch < 3; ++notch)
        wheelStep (panel.knobs[6], 0.1f, start + juce::RelativeTime::milliseconds (notch * 40));

    // Three notches of 0.1 must together move room by more than 3 above 25.
    EXPECT_GT (plainValue (processor, "room"), 25.0f + 3.0f);
    // Three copies of the same description, one per notch.
    EXPECT_EQ (undoSteps (processor), Steps (3, "Adjust Kestrel Control"));
    EXPECT_EQ (host.events,
               (Steps { "begin",
                        "value (open)",
                        "end (open)",
                        "begin",
                        "value (open)",
                        "end (open)",
                        "begin",
                        "value (open)",
                        "end (open)" }));
}

TEST_F (PanelEditTest, ClickOnAKnobWithoutMovingRecordsNothing)
{
    HostLog host (processor, "mix");
    // A zero offset sends only mouseDown and mouseUp, with no drag between them.
    dragBy (panel.knobs[7], {});

    EXPECT_FLOAT_EQ (plainValue (processor, "mix"), 70.0f);
    // The gesture still opens and closes, but without a value change no step is recorded.
    EXPECT_EQ (host.events, (Steps { "begin", "end (open)" }));
    EXPECT_TRUE (undoSteps (processor).empty());
    EXPECT_FALSE (processor.undoTransactionOpen);
}

// A plain test, because the editor must be destroyed mid-drag while the processor and the log
// outlive it.
TEST (PanelEdits, ClosingTheEditorDuringAKnobDragEndsTheGestureAndRecordsTheStep)
{
    KestrelAudioProcessor processor;
    HostLog host (processor, "tight");

    {
        OpenEditor editor (processor);
        editor->setSize (1084, 306);
        // Leaves the button held, so the drag is still in progress when the editor closes.
        startDrag (editor->gui.knobs[0], { 0.0f, -50.0f }, juce::Time::getCurrentTime());
        ASSERT_TRUE (processor.undoTransactionOpen);
    }

    // Destroying the editor must have finished the drag as one complete step.
    EXPECT_GT (plainValue (processor, "tight"), 3.5f);
    EXPECT_EQ (host.events, (Steps { "begin", "value (open)", "end (open)" }));
    EXPECT_EQ (undoSteps (processor), Steps { "Adjust Kestrel Control" });
    EXPECT_FALSE (processor.undoTransactionOpen);
}

//==============================================================================
// Buttons

TEST_F (PanelEditTest, EachPowerClickIsAStepAndShowsAtOnce)
{
    click (panel.powerButton);

    EXPECT_FLOAT_EQ (plainValue (processor, "power"), 0.0f);
    EXPECT_FALSE (panel.powerButton.getToggleState());
    // The panel's remembered power state follows the click at once, without waiting for a tick.
    EXPECT_FALSE (panel.lastPowerState);
    // The first read-out hides while power is off.
    EXPECT_FALSE (panel.valueLabels[0].isVisible());
    EXPECT_EQ (undoSteps (processor), Steps { "Toggle Kestrel" });

    click (panel.powerButton);

    EXPECT_FLOAT_EQ (plainValue (processor, "power"), 1.0f);
    EXPECT_TRUE (panel.powerButton.getToggleState());
    EXPECT_TRUE (panel.valueLabels[0].isVisible());
    EXPECT_EQ (undoSteps (processor), Steps (2, "Toggle Kestrel"));
}

TEST_F (PanelEditTest, PowerClickTogglesTheParameterNotTheButton)
{
    // The host turned power off; the button has not been refreshed yet and still shows on.
    setPlainValue (processor, "power", 0.0f);
    // The test depends on the button still showing the stale state.
    ASSERT_TRUE (panel.powerButton.getToggleState());

    click (panel.powerButton);

    // The click turns the parameter from its own value of 0 to 1; it does not turn off the
    // button's stale "on".
    EXPECT_FLOAT_EQ (plainValue (processor, "power"), 1.0f);
    EXPECT_TRUE (panel.powerButton.getToggleState());
}

TEST_F (PanelEditTest, ModeClickIsOneStepAndTheSelectedModeNone)
{
    HostLog host (processor, "mode");
    click (panel.modeButtons[0]);

    EXPECT_FLOAT_EQ (plainValue (processor, "mode"), 0.0f);
    EXPECT_TRUE (panel.modeButtons[0].getToggleState());
    EXPECT_FALSE (panel.modeButtons[1].getToggleState());
    EXPECT_EQ (undoSteps (processor), Steps { "Change Kestrel Mode" });
    // A button edit changes the value with no begin or end around it.
    EXPECT_EQ (host.events, Steps { "value (open)" }) << "no host gesture around a button edit";

    // The selected button again: nothing at all, and it stays selected.
    click (panel.modeButtons[0]);

    EXPECT_EQ (undoSteps (processor), Steps { "Change Kestrel Mode" });
    // A second click on the selected button neither notifies the host nor adds a step.
    EXPECT_EQ (host.events.size(), 1u);
    EXPECT_TRUE (panel.modeButtons[0].getToggleState());

    // Undo shows the earlier button again at the next tick.
    ASSERT_TRUE (processor.performUndo());
    // The timer is stopped, so the refresh that undo needs is run by hand.
    panel.timerCallback();
    EXPECT_FALSE (panel.modeButtons[0].getToggleState());
    EXPECT_TRUE (panel.modeButtons[1].getToggleState());
}

TEST_F (PanelEditTest, ButtonsFollowHostAutomationWithinOneTick)
{
    // Each case gives a parameter, the value the host sets, and the power state and mode index the
    // buttons should show after one tick.
    struct Case
    {
        const char* id;
        float value;
        bool power;
        int mode;
    };

    const Case cases[] = {
        { "power", 0.0f, false, 1 },
        { "mode", 2.0f, true, 2 },
        { "mode", 0.0f, true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " = " << c.value);
        KestrelAudioProcessor p;
        KestrelGUI gui (p);
        // With the timer stopped, the buttons keep their old state until the tick at the line
        // below.
        gui.stopTimer();

        setPlainValue (p, c.id, c.value);
        // Before the tick, the buttons still show power on and the second mode.
        EXPECT_TRUE (gui.powerButton.getToggleState());
        EXPECT_TRUE (gui.modeButtons[1].getToggleState());

        gui.timerCallback();
        EXPECT_EQ (gui.powerButton.getToggleState(), c.power);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (gui.modeButtons[(size_t) i].getToggleState(), i == c.mode) << i;

        // Host automation records no undo step.
        EXPECT_TRUE (undoSteps (p).empty());
        EXPECT_FALSE (p.undoTransactionOpen);
    }
}

//==============================================================================
// While the host restores a state

struct Edit
{
    const char* name;
    const char* id;
    // Applies the edit to the given panel.
    std::function<void (KestrelGUI&)> make;
};

// Each entry names the parameter its edit changes, so the test can check that the value moved.
const Edit edits[] = {
    { "knob drag",
      "bite",
      [] (KestrelGUI& gui) {
          dragBy (gui.knobs[2], { 30.0f, 0.0f });
      } },
    { "wheel",
      "bite",
      [] (KestrelGUI& gui) { wheelStep (gui.knobs[2], 0.1f, juce::Time::getCurrentTime()); } },
    { "power click", "power", [] (KestrelGUI& gui) { click (gui.powerButton); } },
    { "mode click", "mode", [] (KestrelGUI& gui) { click (gui.modeButtons[2]); } },
    { "typed value", "bite", [] (KestrelGUI& gui) { gui.valueLabels[2].onCommit ("1"); } },
};

TEST (PanelEdits, EditWhileAStateIsRestoredChangesTheParameterButRecordsNothing)
{
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.name);
        KestrelAudioProcessor processor;
        KestrelGUI panel (processor);
        panel.stopTimer();
        // Gives the history an earlier step, so an empty history after the tick shows it was
        // cleared and the edit added nothing.
        recordEdit (processor, "air", -3.0f);
        const auto before = plainValue (processor, edit.id);

        // As setStateInformation on a host thread leaves things while it runs.
        processor.restoringState = true;
        processor.undoHistoryClearRequested = true;
        edit.make (panel);
        processor.restoringState = false;

        // The edit still reaches the parameter, and leaves no transaction open.
        EXPECT_NE (plainValue (processor, edit.id), before);
        EXPECT_FALSE (processor.undoTransactionOpen);

        // Runs the refresh by hand while the clear request is still pending.
        panel.timerCallback();
        EXPECT_TRUE (undoSteps (processor).empty());
    }
}

TEST_F (PanelEditTest, DragDuringWhichTheHostRestoresAStateIsNotRecorded)
{
    setPlainValue (processor, "tight", -6.0f);
    // The saved state holds tight at -6; the value is then moved to 3, so the drag starts away
    // from the saved value.
    const auto saved = stateOf (processor);
    setPlainValue (processor, "tight", 3.0f);

    auto& knob = panel.knobs[0];
    const auto start = knob.getLocalBounds().getCentre().toFloat();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto now = juce::Time::getCurrentTime();

    // Sent by hand rather than through dragBy, so the restore can happen between the drag and the
    // release.
    knob.mouseDown (mouseEvent (knob, start, start, left, now, false));
    knob.mouseDrag (mouseEvent (knob, start.translated (0, -40), start, left, now, true));
    ASSERT_TRUE (processor.undoTransactionOpen);

    // The restore runs on a thread of its own and is joined, so it has finished before the button
    // is released.
    std::thread host ([&] { setState (processor, saved); });
    host.join();

    knob.mouseUp (mouseEvent (knob, start.translated (0, -40), start, {}, now, true));

    // The restored value stands instead of the drag's result, and the interrupted drag adds no
    // step.
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -6.0f);
    EXPECT_TRUE (undoSteps (processor).empty());
    EXPECT_FALSE (processor.undoTransactionOpen);
}
} // namespace
