#include "PluginProcessor.h"

#include "PluginEditor.h"
#include "presets/StateReader.h"

KestrelAudioProcessor::KestrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameterState (*this, nullptr, "PARAMETERS", createParameterLayout())
    , parameterIds {
        "power", "mode", "tight", "body", "bite", "fizz", "air", "width", "room", "mix", "output"
    }
{
    raw.power = parameterState.getRawParameterValue (ParamIds::power);
    raw.mode = parameterState.getRawParameterValue (ParamIds::mode);
    raw.tight = parameterState.getRawParameterValue (ParamIds::tight);
    raw.body = parameterState.getRawParameterValue (ParamIds::body);
    raw.bite = parameterState.getRawParameterValue (ParamIds::bite);
    raw.fizz = parameterState.getRawParameterValue (ParamIds::fizz);
    raw.air = parameterState.getRawParameterValue (ParamIds::air);
    raw.width = parameterState.getRawParameterValue (ParamIds::width);
    raw.room = parameterState.getRawParameterValue (ParamIds::room);
    raw.mix = parameterState.getRawParameterValue (ParamIds::mix);
    raw.output = parameterState.getRawParameterValue (ParamIds::output);

    // The parameter tree calls its listeners on a parameter's first notification even when the value is
    // unchanged, and a host that sets a value that is not a number notifies without a change: spent here,
    // before anyone listens, so that only a change counts as an edit.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    for (const auto& id : parameterIds)
        parameterState.addParameterListener (juce::String (id), this);

    presetManager.appInfo = appInfo;
}

KestrelAudioProcessor::~KestrelAudioProcessor()
{
    for (const auto& id : parameterIds)
        parameterState.removeParameterListener (juce::String (id), this);
}

//==============================================================================
const juce::String KestrelAudioProcessor::getName() const { return "Kestrel"; }

void KestrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processInternal (buffer, false);
}

void KestrelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processInternal (buffer, true);
}

double KestrelAudioProcessor::getTailLengthSeconds() const { return 0.4; }

bool KestrelAudioProcessor::acceptsMidi() const { return false; }

bool KestrelAudioProcessor::producesMidi() const { return false; }

bool KestrelAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KestrelAudioProcessor::createEditor()
{
    return new KestrelAudioProcessorEditor (*this);
}

bool KestrelAudioProcessor::hasEditor() const { return true; }

int KestrelAudioProcessor::getNumPrograms() { return 1; }

int KestrelAudioProcessor::getCurrentProgram() { return 0; }

void KestrelAudioProcessor::setCurrentProgram (int) {}

// Hosts list the one program by name (an empty name shows as a blank entry or fails validation).
const juce::String KestrelAudioProcessor::getProgramName (int index) { return index == 0 ? "Default" : ""; }

void KestrelAudioProcessor::changeProgramName (int, const juce::String&) {}

bool KestrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void KestrelAudioProcessor::setParamValue (const juce::String& parameterID, float plainValue)
{
    auto* parameter = parameterState.getParameter (parameterID);

    if (parameter == nullptr)
        return;

    const auto normalised = parameter->convertTo0to1 (plainValue);
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
}

//==============================================================================
void KestrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto tree = createFullState();

    if (! tree.isValid())
        return;

    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, destData);
}

void KestrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto tree = StateReader::parseStateBlob (data, sizeInBytes);

    if (! tree.isValid())
        return;

    restoringState = true;
    undoHistoryClearRequested = true;
    restoreFullState (tree, true);
    restoringState = false;

    announceParameterValuesToLv2Host();

    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (messageManager->isThisTheMessageThread())
            clearUndoHistoryIfRequested();
}

// The LV2 wrapper sends a parameter to its host only when the value changes, so a host that shows what
// the plug-in tells it would know nothing of a fresh instance or a restored session. Each parameter
// notifies the processor's listeners of its unchanged value; the wrapper marks it and sends all of them
// as patch:Set with its next block. Runs on the host's thread that prepares or restores, never on the
// audio thread: notifying takes the parameters' listener locks. Other wrappers would pass the
// notification on as an edit (a VST3 host records one), and their hosts ask for the values anyway.
void KestrelAudioProcessor::announceParameterValuesToLv2Host()
{
    if (wrapperType != wrapperType_LV2)
        return;

    // Nothing changes, so nothing may count as an edit (the parameter tree calls its listeners on the
    // first notification even for an unchanged value).
    const bool wasSuppressed = suppressPresetModified.exchange (true);

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    suppressPresetModified = wasSuppressed;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new KestrelAudioProcessor(); }
