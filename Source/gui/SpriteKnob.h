#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary slider drawn as a ring of eleven tick marks around one frame of a film strip: a single image
// holding pictures of the knob at every position, frame 0 at the lowest value. Dragging, the wheel and
// value handling are the framework slider's.
class SpriteKnob : public juce::Slider
{
public:
    SpriteKnob();
    ~SpriteKnob() override;

    // Shares the image (no pixel copy). Frames run left to right, then top to bottom.
    void setFilmStrip (const juce::Image& image,
                       int frameWidth,
                       int frameHeight,
                       int numFrames,
                       int numColumns);
    const juce::Image& getFilmStrip() const noexcept { return filmStrip; }

    void paint (juce::Graphics& g) override;

    // Ends a drag in progress as letting go of the mouse would, so that the listeners and the drag hooks
    // hear its end; does nothing when there is none.
    void endDrag();

private:
    float valueProportion() const;
    void paintTicks (juce::Graphics& g, int w, int h) const;
    void paintFrame (juce::Graphics& g, float proportion, int w, int h) const;

    juce::Image filmStrip;
    int frameWidth = 0;
    int frameHeight = 0;
    int numFrames = 301;
    int numColumns = 10;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpriteKnob)
};
