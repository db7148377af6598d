#pragma once

#include <juce_core/juce_core.h>

// Moves a file to a name that must not exist, in one step of the file system: when a file of that name
// exists, or appears while the move runs (another instance of the plug-in saving), nothing is moved and
// the result is false. The framework's move deletes an existing target first.
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target);

#if ! JUCE_WINDOWS
// The same by a hard link under the new name and then removing the old one, for file systems that refuse
// the rename that will not replace. Nothing is left under the new name when it fails.
bool moveFileByLinking (const juce::File& source, const juce::File& target);
#endif
