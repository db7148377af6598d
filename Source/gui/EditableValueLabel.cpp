#include "KestrelGUI.h"

KestrelGUI::EditableValueLabel::EditableValueLabel()
    : juce::Label ({}, {})
{
}

juce::TextEditor* KestrelGUI::EditableValueLabel::createEditorComponent()
{
    auto* textEditor = new juce::TextEditor ({}, 0);
    textEditor->setJustification (juce::Justification::centred);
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
