#pragma once

#include "DesignBox.h"
#include "ScaledBackground.h"
#include "SpriteKnob.h"
#include "menubar/MenuBar.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>

class KestrelAudioProcessor;

// The control panel below the menu bar: the background, the knob captions, nine film-strip knobs bound to
// their parameters with editable value read-outs, the power button and the three mode buttons. It polls
// the processor every 33 ms; the processor never calls it. Message thread only.
//
// The nested classes are defined here because the panel holds them by value; each has a source file of
// its own. The panel's own operations are spread by concern: KestrelGUI.cpp (construction, layout,
// painting, polling), ValueReadouts.cpp (read-outs and typed values), PanelEdits.cpp (knob drags and the
// button clicks as undo steps).
class KestrelGUI : public juce::Component, public juce::Timer
{
public:
    explicit KestrelGUI (KestrelAudioProcessor& processor);
    ~KestrelGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    DesignBox designBox() const { return DesignBox::forPanel (getWidth(), getHeight()); }

    // The film strip's layout: frames of w/10 x w/10, ten a row, and room for 31 rows.
    static bool acceptsFilmStrip (const juce::Image& strip);

    //==============================================================================
    // Looks of the three mode buttons: an accent outline and accent text mark the selected voicing while
    // the plug-in is powered; otherwise pressed and hovered buttons get a faint fill.
    class ModeButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit ModeButtonLookAndFeel (KestrelGUI& panel);
        ~ModeButtonLookAndFeel() override;

        void drawButtonBackground (juce::Graphics& g,
                                   juce::Button& button,
                                   const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted,
                                   bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics& g,
                             juce::TextButton& button,
                             bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;

    private:
        KestrelGUI& owner;

        JUCE_DECLARE_NON_COPYABLE (ModeButtonLookAndFeel)
    };

    // The power switch: the lamp image of its state, or a vector power glyph where that image is missing.
    // Its toggle state is the power parameter's, set by the panel; a click does not toggle it.
    class PowerButton : public juce::Button
    {
    public:
        explicit PowerButton (KestrelGUI& panel);
        ~PowerButton() override;

        void paintButton (juce::Graphics& g,
                          bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

    private:
        void paintGlyph (juce::Graphics& g, bool on, bool highlighted, bool down) const;

        KestrelGUI& owner;

        JUCE_DECLARE_NON_COPYABLE (PowerButton)
    };

    // A knob's value read-out; a click opens a text editor in its place for typing a value.
    class EditableValueLabel : public juce::Label
    {
    public:
        EditableValueLabel();

        // Receives the text after a typed edit that changed it.
        std::function<void (const juce::String&)> onCommit;

        // The knob value the shown text was made from; NaN until the first refresh.
        double lastShownValue = std::numeric_limits<double>::quiet_NaN();
        juce::String lastShownText;

    protected:
        juce::TextEditor* createEditorComponent() override;
        void textWasEdited() override;

    private:
        JUCE_DECLARE_NON_COPYABLE (EditableValueLabel)
    };

    //==============================================================================
    // The knob table, index 0 to 8: design-box x of each knob's centre and its caption.
    static constexpr std::array<float, 9> knobCentreX { 162.0f, 298.0f,  434.0f,  570.0f, 706.0f,
                                                        872.0f, 1008.0f, 1144.0f, 1280.0f };
    static constexpr std::array<const char*, 9> knobCaptions { "TIGHT", "BODY", "BITE", "FIZZ",  "AIR",
                                                               "WIDTH", "ROOM", "MIX",  "OUTPUT" };

    KestrelAudioProcessor& processor;

    // The editor's window, the tests and the nested classes reach these directly.
    ModeButtonLookAndFeel modeButtonLookAndFeel { *this };
    PowerButton powerButton { *this };
    std::array<SpriteKnob, 9> knobs;
    std::array<juce::TextButton, 3> modeButtons; // CLEAN, ROCK, MODERN: modes 0, 1, 2
    std::array<EditableValueLabel, 9> valueLabels;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 9> knobAttachments;
    juce::Image backgroundImage;
    juce::Image powerOffImage;
    juce::Image powerOnImage;
    bool lastPowerState = true;
    // Written by the editor; takes effect at the next repaint.
    MenuBar::ResolutionMode resolutionMode = MenuBar::ResolutionMode::high;
    juce::Colour accentColour { 0xdcffc03a };

    //==============================================================================
    // Panel edits as undo steps: the knobs' drag hooks and the click handlers of the buttons.
    void configureSlider (juce::Slider& slider);
    void togglePower();
    void selectMode (float mode);
    // Copies the power and mode parameters into the buttons' toggle states.
    void refreshPowerAndMode (bool force);

    // Read-outs and typed values.
    void configureValueLabel (EditableValueLabel& label, std::function<void (const juce::String&)> onCommit);
    void refreshValueLabels();
    void commitValue (juce::Slider& slider,
                      const juce::String& text,
                      const juce::String& suffix,
                      bool toneScale);

    template <typename Format>
    void refreshValueLabel (EditableValueLabel& label, double value, Format&& format)
    {
        if (! label.isBeingEdited())
        {
            // NaN never compares equal, so the first refresh always formats.
            if (value != label.lastShownValue)
            {
                label.lastShownText = format (value);
                label.lastShownValue = value;
            }

            if (label.getText() != label.lastShownText)
                label.setText (label.lastShownText, juce::dontSendNotification);
        }

        label.setVisible (isPowerOn());
    }

    // The read-out formats: the tone controls on a scale of 0 to 11, percent, and signed decibels.
    enum class Readout
    {
        toneScale,
        percent,
        decibels
    };

    static juce::String readoutText (Readout readout, double value);

private:
    struct KnobRow
    {
        const char* parameterId;
        const char* tooltip;
        Readout readout;
    };

    static const std::array<KnobRow, 9> knobRows;

    static juce::Graphics::ResamplingQuality resamplingQualityFor (MenuBar::ResolutionMode mode);

    // Missing parameters read as off and as mode 0.
    bool isPowerOn() const;
    float modeValue() const;

    // The power and mode values, looked up once.
    const std::atomic<float>* const rawPower;
    const std::atomic<float>* const rawMode;

    ScaledBackground scaledBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrelGUI)
};
