#pragma once

#include "PluginProcessor.h"
#include "gui/KestrelGUI.h"
#include "menubar/RenderTestSupport.h"
#include "presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

//==============================================================================
// Rendering, beside the shared helpers.

// A part of a component as the component and its children draw it.
inline juce::Image renderArea (juce::Component& component, juce::Rectangle<int> area)
{
    return component.createComponentSnapshot (area, true, 1.0f);
}

inline juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// Two columns, black and white. Drawn enlarged, low-quality resampling keeps the edge between them sharp;
// the better qualities blend it over many pixels.
inline juce::Image blackAndWhiteColumns()
{
    juce::Image image (juce::Image::ARGB, 2, 1, false);
    image.setPixelAt (0, 0, juce::Colours::black);
    image.setPixelAt (1, 0, juce::Colours::white);
    return image;
}

// How many pixels of a row of such a drawing are neither black nor white.
inline int blendedPixelsInRow (const juce::Image& image, int y)
{
    int blended = 0;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto level = image.getPixelAt (x, y).getRed();
        blended += level > 8 && level < 247 ? 1 : 0;
    }

    return blended;
}

//==============================================================================
// Input through the framework's own handlers, as a user's mouse would reach them.

inline juce::MouseEvent mouseEvent (juce::Component& component,
                                    juce::Point<float> position,
                                    juce::Point<float> downPosition,
                                    juce::ModifierKeys modifiers,
                                    juce::Time when,
                                    bool dragged)
{
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             when,
             downPosition,
             when,
             1,
             dragged };
}

// Presses the left button at the component's centre and moves by `offset` (if any), holding the button.
inline void startDrag (juce::Component& component, juce::Point<float> offset, juce::Time now)
{
    const auto start = component.getLocalBounds().getCentre().toFloat();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    component.mouseDown (mouseEvent (component, start, start, left, now, false));

    if (offset != juce::Point<float>())
        component.mouseDrag (mouseEvent (component, start + offset, start, left, now, true));
}

// The same, then lets go.
inline void dragBy (juce::Component& component, juce::Point<float> offset)
{
    const auto start = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();

    startDrag (component, offset, now);
    component.mouseUp (
        mouseEvent (component, start + offset, start, {}, now, offset != juce::Point<float>()));
}

// One notch of the wheel; each event needs a time of its own, as the slider ignores repeated ones.
inline void wheelStep (juce::Component& component, float deltaY, juce::Time when)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    component.mouseWheelMove (mouseEvent (component, centre, centre, {}, when, false), wheel);
}

// Lets posted messages (button clicks, text editor keys) arrive.
inline void dispatchMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

// A click as the framework delivers it: through the button's own click path.
inline void click (juce::Button& button)
{
    button.triggerClick();
    dispatchMessages();
}

// Types into a read-out as a user would: open its editor, replace the text, press Return.
inline void typeInto (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchMessages();
}

inline std::vector<juce::String> undoSteps (KestrelAudioProcessor& processor)
{
    const auto names = processor.undoManager.getUndoDescriptions();
    return { names.begin(), names.end() };
}

// Whether the panel's images are drawn with blending resampling in each resolution mode.
inline const std::map<MenuBar::ResolutionMode, bool> smoothResampling {
    { MenuBar::ResolutionMode::automatic, true },
    { MenuBar::ResolutionMode::low, false },
    { MenuBar::ResolutionMode::medium, true },
    { MenuBar::ResolutionMode::high, true }
};

//==============================================================================
// A panel at the design size over a fresh processor. Each test stops the timer where it ticks by hand.
class PanelTest : public ::testing::Test
{
protected:
    PanelTest() { panel.setSize (2043, 473); }

    KestrelAudioProcessor processor;
    KestrelGUI panel { processor };
};
