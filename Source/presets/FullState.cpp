#include "../PluginProcessor.h"
#include "StateReader.h"

#include <cmath>
#include <limits>

juce::ValueTree KestrelAudioProcessor::createFullState()
{
    auto tree = parameterState.copyState();

    {
        const juce::ScopedLock lock (currentPresetLock);
        tree.setProperty ("uiCurrentPresetName", currentPresetName, nullptr);
        tree.setProperty ("uiCurrentPresetIsUser", currentPresetIsUser, nullptr);
    }

    tree.setProperty ("uiCurrentPresetModified", presetModified.load(), nullptr);
    tree.setProperty ("uiSavedWindowWidth", (double) savedWindowWidth.load(), nullptr);
    tree.setProperty ("uiSavedWindowHeight", (double) savedWindowHeight.load(), nullptr);
    tree.setProperty ("uiSavedWindowSizeSet", savedWindowSizeSet.load(), nullptr);
    return tree;
}

namespace
{
// A size read from a project or a preset file is text, which the framework's number parser must not see:
// it overflows an int on a long exponent. Text that is not a number counts as no usable size.
double readNumber (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    const auto* value = tree.getPropertyPointer (name);

    if (value == nullptr)
        return fallback;

    if (! value->isString())
        return (double) *value;

    return StateReader::parseNumber (value->toString()).value_or (std::numeric_limits<double>::quiet_NaN());
}

// The parameter tree resets a parameter that the new tree does not name (or names without a value) to
// its default; a preset or state that leaves a parameter out means to leave it as it is.
void keepUnnamedParameters (juce::AudioProcessorValueTreeState& parameters,
                            const std::array<std::string, 11>& parameterIds,
                            juce::ValueTree tree)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (const auto& id : parameterIds)
    {
        const juce::String parameterId (id);
        const auto current = (double) parameters.getRawParameterValue (parameterId)->load();
        bool named = false;

        for (auto child : tree)
        {
            if (child.getProperty (idProperty).toString() != parameterId)
                continue;

            named = true;

            if (! child.hasProperty (valueProperty))
                child.setProperty (valueProperty, current, nullptr);
        }

        if (! named)
            tree.appendChild (
                juce::ValueTree ("PARAM", { { idProperty, parameterId }, { valueProperty, current } }),
                nullptr);
    }
}
} // namespace

void KestrelAudioProcessor::restoreFullState (const juce::ValueTree& tree, bool restorePresetInfo)
{
    if (! tree.isValid())
        return;

    // Held for the whole restore so that no audio block sees a half-restored parameter set.
    const juce::ScopedLock audioLock (getCallbackLock());

    const auto name = tree.getProperty ("uiCurrentPresetName", "Presets").toString();
    const bool user = tree.getProperty ("uiCurrentPresetIsUser", false);
    const bool modified = tree.getProperty ("uiCurrentPresetModified", false);
    const bool sizeSet = tree.getProperty ("uiSavedWindowSizeSet", savedWindowSizeSet.load());
    const double width = readNumber (tree, "uiSavedWindowWidth", (double) savedWindowWidth.load());
    const double height = readNumber (tree, "uiSavedWindowHeight", (double) savedWindowHeight.load());

    keepUnnamedParameters (parameterState, parameterIds, tree);

    suppressPresetModified = true;
    parameterState.replaceState (tree);
    suppressPresetModified = false;

    if (restorePresetInfo)
        setCurrentPresetInfo (name, user, modified);

    const auto w = (float) width;
    const auto h = (float) height;

    // A size that is not a finite positive number (a damaged project) leaves the editor's own choice.
    if (sizeSet && w > 0.0f && h > 0.0f && std::isfinite (w) && std::isfinite (h))
    {
        savedWindowWidth.exchange (w);
        savedWindowHeight.exchange (h);
        savedWindowSizeSet.exchange (true);
    }
    else
    {
        savedWindowSizeSet.exchange (false);
    }
}
