#include "KestrelGUI.h"

KestrelGUI::EditableValueLabel::EditableValueLabel()
    : juce::Label ({}, {})
{
}

juce::TextEditor* KestrelGUI::EditableValueLabel::createEditorComponent()
{
    auto* textEditor = new juce::TextEditor ({}, 0);
    textEditor->setJustification (juce::Justification::centred);
    // The read-out's own font, which the panel scales with it, over the whole box: the framework's 15 px
    // default below its 4 px indents is taller than a read-out at the default size.
    textEditor->setFont (getFont());
    textEditor->setIndents (0, 0);
    // The framework keeps two pixels right of the text free and frames the text with one pixel on the
    // left and three on the right: two more on the left centre the text in the box, as on the read-out.
    textEditor->setBorder ({ 1, 3, 1, 1 });
    textEditor->setColour (juce::TextEditor::textColourId, findColour (juce::Label::textWhenEditingColourId));
    textEditor->setColour (juce::TextEditor::backgroundColourId,
                           findColour (juce::Label::backgroundWhenEditingColourId));
    textEditor->setColour (juce::TextEditor::focusedOutlineColourId,
                           findColour (juce::Label::outlineWhenEditingColourId));
    return textEditor;
}

void KestrelGUI::EditableValueLabel::textWasEdited()
{
    if (onCommit)
        onCommit (getText());
}
