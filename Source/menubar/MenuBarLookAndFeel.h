#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark look of the menu bar's pop-up menus. The bar sets the three sizes from its own height each time
// it lays itself out or opens a menu, so the menus scale with the editor window.
class MenuBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~MenuBarLookAndFeel() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcutKeyText,
                            const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g,
                                     const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text,
                                    bool isSeparator,
                                    int standardMenuItemHeight,
                                    int& idealWidth,
                                    int& idealHeight) override;

    float popupFontHeight = 14.0f;
    float sectionHeaderFontHeight = 13.0f;
    int itemHeight = 30;
};
