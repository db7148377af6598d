/*
 * Builds the panel and drives it. The constructor loads the images from binary resources, sets up
 * the knobs and read-outs, binds each knob to its parameter through an attachment, and sends
 * button clicks to togglePower and selectMode. The read-outs' typed text goes to commitValue.
 * resized and paint place everything through a DesignBox made from the current size, and paint
 * takes the background from the ScaledBackground cache. A 33 ms timer copies the power, mode and
 * knob values back into the buttons and read-outs, so changes made elsewhere show up on the panel.
 */
#include "KestrelGUI.h"

#include "Parameters.h"
#include "PluginProcessor.h"

#include <BinaryData.h>

namespace
{
// ImageCache gives an invalid image when the data cannot be decoded; paint and the power button
// check isValid and draw a fallback instead.
juce::Image imageFromResource (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// A button with the keyboard focus clicks itself again on Return: after a click on power the host's Enter
// would bypass the sound. The buttons take the focus neither from a click nor from the window.
void leaveKeysToTheHost (juce::Button& button)
{
    button.setWantsKeyboardFocus (false);
    button.setMouseClickGrabsKeyboardFocus (false);
}

// Ten columns by 31 rows make 310 cells, of which only the first 301 hold knob frames.
constexpr int filmStripColumns = 10;
constexpr int filmStripRows = 31;
constexpr int knobFrames = 301;

const juce::Colour captionColour { 0xffb4b4b7 };
const juce::Colour missingBackgroundColour { 0xff580c0a };
} // namespace

// Row i belongs to knob i, read-out i and attachment i, in the same order as knobCentreX and
// knobCaptions.
const std::array<KestrelGUI::KnobRow, 9> KestrelGUI::knobRows { {
    { ParamIds::tight, "Tighten low frequencies", Readout::toneScale },
    { ParamIds::body, "Add low-mid weight", Readout::toneScale },
    { ParamIds::bite, "Bring cut forward", Readout::toneScale },
    { ParamIds::fizz, "Tame high-frequency fizz", Readout::toneScale },
    { ParamIds::air, "Open the top end", Readout::toneScale },
    { ParamIds::width, "Adjust stereo width", Readout::percent },
    { ParamIds::room, "Adjust room ambience", Readout::percent },
    { ParamIds::mix, "Blend processed and dry signals", Readout::percent },
    { ParamIds::output, "Adjust output gain", Readout::decibels },
} };

KestrelGUI::KestrelGUI (KestrelAudioProcessor& p)
    : processor (p)
    , backgroundImage (imageFromResource (BinaryData::temp_binary_data_3, BinaryData::temp_binary_data_3Size))
    , powerOffImage (imageFromResource (BinaryData::temp_binary_data_1, BinaryData::temp_binary_data_1Size))
    , powerOnImage (imageFromResource (BinaryData::temp_binary_data_2, BinaryData::temp_binary_data_2Size))
    , rawPower (p.parameterState.getRawParameterValue (ParamIds::power))
    , rawMode (p.parameterState.getRawParameterValue (ParamIds::mode))
{
    setOpaque (true);
    setWantsKeyboardFocus (false);

    {
        const auto strip =
            imageFromResource (BinaryData::temp_binary_data_0, BinaryData::temp_binary_data_0Size);
        // If the layout is rejected, no knob gets the strip and the knobs draw only their ticks.
        const auto accepted = acceptsFilmStrip (strip);
        // A strip 1280 px wide gives square frames of 128 px.
        const auto frameSize = strip.getWidth() / filmStripColumns;

        for (size_t i = 0; i < knobs.size(); ++i)
        {
            auto& knob = knobs[i];

            if (accepted)
                knob.setFilmStrip (strip, frameSize, frameSize, knobFrames, filmStripColumns);

            configureSlider (knob);
            knob.setTooltip (knobRows[i].tooltip);
            addAndMakeVisible (knob);
        }
    }

    for (size_t i = 0; i < valueLabels.size(); ++i)
    {
        const auto readout = knobRows[i].readout;
        // The suffix and the tone-scale flag are captured by value so that commitValue can read
        // the typed text in the read-out's own format.
        const juce::String suffix = readout == Readout::percent    ? "%"
                                    : readout == Readout::decibels ? "dB"
                                                                   : "";
        const auto toneScale = readout == Readout::toneScale;

        // i is captured by value, so each read-out commits to the knob at its own index.
        configureValueLabel (valueLabels[i],
                             [this, i, suffix, toneScale] (const juce::String& text)
                             { commitValue (knobs[i], text, suffix, toneScale); });
    }

    for (auto& button : modeButtons)
    {
        button.setLookAndFeel (&modeButtonLookAndFeel);
        // The mode buttons' toggle states come only from the mode parameter, through
        // refreshPowerAndMode.
        button.setClickingTogglesState (false);
        leaveKeysToTheHost (button);
        addAndMakeVisible (button);
    }

    powerButton.setTooltip ("Turn Kestrel on or off");
    leaveKeysToTheHost (powerButton);
    addAndMakeVisible (powerButton);

    // Each attachment sets its knob to the parameter's current value, and from then on it carries
    // the knob's changes to the parameter.
    for (size_t i = 0; i < knobAttachments.size(); ++i)
        knobAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            processor.parameterState, knobRows[i].parameterId, knobs[i]);

    powerButton.setClickingTogglesState (false);
    // Setting the state without a notification keeps onClick from firing, so construction causes
    // no parameter change.
    powerButton.setToggleState (isPowerOn(), juce::dontSendNotification);

    // Index 0, 1 or 2 becomes the mode value 0, 1 or 2 for the button labelled CLEAN, ROCK or
    // MODERN.
    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i].onClick = [this, i] { selectMode ((float) i); };

    powerButton.onClick = [this] { togglePower(); };

    modeButtons[0].setButtonText ("CLEAN");
    modeButtons[1].setButtonText ("ROCK");
    modeButtons[2].setButtonText ("MODERN");

    // Forcing the repaint matters here: lastPowerState starts as true, so a powered plug-in would
    // otherwise not repaint the panel on this first pass.
    refreshPowerAndMode (true);
    refreshValueLabels();
    // This polls about 30 times a second.
    startTimer (33);
}

KestrelGUI::~KestrelGUI()
{
    // The timer is stopped first so that no callback reaches members while they are being torn
    // down.
    stopTimer();

    // A window closed during a knob drag: the drag ends while the knob's attachment can still end the
    // host's gesture, and the edit becomes its undo step as on a release.
    for (auto& knob : knobs)
        knob.endDrag();

    // The buttons let go of their look-and-feel before any member is destroyed.
    for (auto& button : modeButtons)
        button.setLookAndFeel (nullptr);
}

// Example: a strip 1280 px wide has frames of 128 px and needs a height of at least 128 x 31 =
// 3968 px.
bool KestrelGUI::acceptsFilmStrip (const juce::Image& strip)
{
    const auto w = strip.getWidth();

    return strip.isValid() && w >= filmStripColumns && w % filmStripColumns == 0
           && strip.getHeight() >= (w / filmStripColumns) * filmStripRows;
}

//==============================================================================
void KestrelGUI::resized()
{
    const auto box = designBox();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto cx = knobCentreX[i];
        // A 112 x 112 design square centred on the knob's x, with its top at y 225.
        const auto knobArea = box.toPanel (cx - 56.0f, 225.0f, 112.0f, 112.0f);
        knobs[i].setBounds (knobArea.withHeight (knobArea.getWidth()));

        // The read-out font is 22 design pixels, scaled with the panel.
        valueLabels[i].setFont (juce::Font (22.0f * box.scale, juce::Font::plain));
        valueLabels[i].setBounds (box.toPanel (cx - 67.0f, 336.0f, 134.0f, 28.0f));
    }

    // Three 100 x 58 buttons that share one row at y 262.
    modeButtons[0].setBounds (box.toPanel (1440.0f, 262.0f, 100.0f, 58.0f));
    modeButtons[1].setBounds (box.toPanel (1551.0f, 262.0f, 100.0f, 58.0f));
    modeButtons[2].setBounds (box.toPanel (1659.0f, 262.0f, 100.0f, 58.0f));

    // The power images' 394 : 471 aspect, 100 high, centred on x = 1599.5.
    powerButton.setBounds (box.toPanel (1557.6741f, 44.5f, 83.651802f, 100.0f));
}

// automatic, and any value not listed, resample at high quality.
juce::Graphics::ResamplingQuality KestrelGUI::resamplingQualityFor (MenuBar::ResolutionMode mode)
{
    switch (mode)
    {
        case MenuBar::ResolutionMode::low:
            return juce::Graphics::lowResamplingQuality;
        case MenuBar::ResolutionMode::medium:
            return juce::Graphics::mediumResamplingQuality;
        case MenuBar::ResolutionMode::automatic:
        case MenuBar::ResolutionMode::high:
        default:
            return juce::Graphics::highResamplingQuality;
    }
}

void KestrelGUI::paint (juce::Graphics& g)
{
    const auto quality = resamplingQualityFor (resolutionMode);
    // The black fill covers the margins the design box leaves around the image.
    g.fillAll (juce::Colours::black);
    g.setImageResamplingQuality (quality);

    const auto box = designBox();
    const auto imageArea = box.imageBounds();

    // A zero-sized image area (for example, a panel of zero width) skips the image and falls
    // through to the filled rectangle, which is then empty.
    if (backgroundImage.isValid() && imageArea.getWidth() > 0.0f && imageArea.getHeight() > 0.0f)
    {
        // With nothing to draw into, the costly resampling is skipped.
        if (! g.isClipEmpty())
        {
            // Scales the image's own pixels onto imageArea and moves it into place; a 1947 px-wide
            // image at box scale 0.489 is scaled by 0.489 on each axis.
            const auto placement =
                juce::AffineTransform::scale (imageArea.getWidth() / (float) backgroundImage.getWidth(),
                                              imageArea.getHeight() / (float) backgroundImage.getHeight())
                    .translated (imageArea.getX(), imageArea.getY());

            // Scaled contexts (a host's or the desktop's scale factor) resample the image themselves.
            if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
                g.drawImageAt (
                    scaledBackground.get (backgroundImage, getWidth(), getHeight(), placement, quality),
                    0,
                    0);
            else
                g.drawImageTransformed (backgroundImage, placement);
        }
    }
    else
    {
        // A flat dark red shows where the image would be.
        g.setColour (missingBackgroundColour);
        g.fillRect (imageArea);
    }

    g.setColour (captionColour);
    g.setFont (juce::Font (25.0f * box.scale, juce::Font::bold));

    // The captions sit in a 134 x 30 box at y 195, just above each knob's area.
    for (size_t i = 0; i < knobCaptions.size(); ++i)
        g.drawFittedText (knobCaptions[i],
                          box.toPanel (knobCentreX[i] - 67.0f, 195.0f, 134.0f, 30.0f),
                          juce::Justification::centred,
                          1);

    g.setColour (captionColour);
    g.setFont (juce::Font (25.0f * box.scale, juce::Font::bold));
    g.drawFittedText ("MODE", box.toPanel (1440.0f, 218.0f, 319.0f, 30.0f), juce::Justification::centred, 1);
}

//==============================================================================
void KestrelGUI::timerCallback()
{
    // A host restore made on another thread leaves its history clear for the message thread.
    processor.clearUndoHistoryIfRequested();
    // Without force, the panel repaints only when the power state changed since the last call.
    refreshPowerAndMode (false);
    refreshValueLabels();
}

// A missing parameter reads as off; any value of 0.5 or more counts as on.
bool KestrelGUI::isPowerOn() const { return rawPower != nullptr && rawPower->load() >= 0.5f; }

// A missing parameter reads as mode 0.
float KestrelGUI::modeValue() const { return rawMode != nullptr ? rawMode->load() : 0.0f; }
