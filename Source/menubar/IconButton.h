#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The menu bar's one button class. With a label it is a dark rounded pill with bold text (the preset and
// Save buttons); without one it draws an icon over an optional round hover highlight (Undo, Redo,
// Settings): a Drawable when it has one, else one of the built-in vector icons. Clicks are the owner's.
class IconButton : public juce::Button
{
public:
    enum class IconType
    {
        none,
        gear,
        undoArrow,
        redoArrow
    };

    explicit IconButton (const juce::String& buttonName);
    ~IconButton() override;

    void setLabel (const juce::String& newLabel);
    void setIcon (std::unique_ptr<juce::Drawable> newIcon);
    void setIconType (IconType newType);
    // The icon box in pixels instead of a proportion of the button.
    void setFixedIconSize (float width, float height);
    // Takes effect at the next repaint: the owner sets it before the button is shown.
    void setShowHoverHighlight (bool shouldShow);

    const juce::String& getLabel() const { return label; }
    const juce::Drawable* getIcon() const { return icon.get(); }
    IconType getIconType() const { return iconType; }
    bool hasFixedIconSize() const { return useFixedIconSize; }
    float getFixedIconWidth() const { return fixedIconWidth; }
    float getFixedIconHeight() const { return fixedIconHeight; }
    bool getShowHoverHighlight() const { return showHoverHighlight; }

    void paintButton (juce::Graphics& g,
                      bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    void paintLabel (juce::Graphics& g, float opacity, bool highlighted, bool down);
    void paintIcon (juce::Graphics& g, float opacity, bool highlighted, bool down);
    void paintGear (juce::Graphics& g, juce::Rectangle<float> area, float opacity) const;
    void paintArrow (juce::Graphics& g,
                     juce::Rectangle<float> area,
                     float opacity,
                     bool highlighted,
                     bool down) const;
    juce::Rectangle<float> fixedIconBox (float maxWidth, float maxHeight) const;

    juce::String label;
    std::unique_ptr<juce::Drawable> icon;
    IconType iconType = IconType::none;
    bool useFixedIconSize = false;
    float fixedIconWidth = 0.0f;
    float fixedIconHeight = 0.0f;
    bool showHoverHighlight = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
