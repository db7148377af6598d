#pragma once

#include "AppInfo.h"
#include "HalfBandOversampler.h"
#include "Parameters.h"
#include "RoomReverb.h"
#include "ToneEngine.h"
#include "presets/PresetManager.h"
#include "presets/PresettableProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

class KestrelAudioProcessor : public juce::AudioProcessor,
                              public PresettableProcessor,
                              public juce::AudioProcessorValueTreeState::Listener
{
public:
    KestrelAudioProcessor();
    ~KestrelAudioProcessor() override;

    //==============================================================================
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    juce::StringArray getFactoryPresetNames() const override;
    juce::StringArray getUserPresetNames() const override;
    void applyFactoryPreset (const juce::String& name) override;
    bool saveUserPreset (const juce::String& name) override;
    bool loadUserPreset (const juce::String& name) override;
    bool deleteUserPreset (const juce::String& name) override;
    bool renameUserPreset (const juce::String& oldName, const juce::String& newName) override;
    juce::String getCurrentPresetName() const override;
    juce::String getCurrentPresetDisplayName() const override;
    bool isCurrentPresetUser() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    bool performUndo() override;
    bool performRedo() override;
    std::optional<juce::String> findExistingUserPresetName (const juce::String& name) const override;
    bool renameUserPresetReplacing (const juce::String& oldName,
                                    const juce::String& newName,
                                    const juce::String& replacedName) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // Sets one parameter from a plain value (snapped and clamped by its range) and tells the host.
    void setParamValue (const juce::String& parameterID, float plainValue);

    void resetDSP();
    void processInternal (juce::AudioBuffer<float>& buffer, bool bypassed);

    void setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified);

    juce::ValueTree createFullState();
    void restoreFullState (const juce::ValueTree& tree, bool restorePresetInfo);

    void beginUndoTransaction (const juce::String& name);
    void commitUndoTransactionIfNeeded();
    void clearUndoHistoryIfRequested();
    // Closes a transaction: carries out a pending history clear, then commits unless a restore runs.
    void endUndoTransaction();

    //==============================================================================
    // The editor, the presets and the tests reach these directly; the audio-path members are used
    // only by the audio thread once the processor is prepared.
    juce::AudioProcessorValueTreeState parameterState;

    // The framework's oversampler designs the filters and sets the latency; the block loop runs the same
    // filters through halfBandOversampler, which computes the same samples in fewer steps.
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    Kestrel::HalfBandOversampler halfBandOversampler;
    Kestrel::ToneEngine toneEngine;
    // The tests and benchmarks run the straightforward kernel here, and the framework's own oversampler
    // and reverb, to compare the plug-in's audio path with the straightforward one.
    Kestrel::ToneKernel toneKernel = Kestrel::processToneBlock;
    bool useFrameworkStages = false;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, 3> voicingWeightSmoothers;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> widthScaleSmoother;
    juce::AudioBuffer<float> dryDelayBuffer;
    juce::AudioBuffer<float> dryBuffer;
    int dryDelayWriteIndex = 0;
    int latencySamples = 0;
    int preparedBlockSize = 0;
    int preparedChannels = 0;
    // The framework's reverb and the one that computes the same samples in fewer steps; both get every
    // setting.
    juce::Reverb reverb;
    Kestrel::RoomReverb roomReverb;
    juce::Reverb::Parameters reverbParameters;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> tightSmoother, bodySmoother, biteSmoother,
        fizzSmoother, airSmoother, widthSmoother, mixSmoother, outputGainSmoother, powerSmoother;

    PresetManager presetManager;
    juce::UndoManager undoManager;
    std::atomic<bool> undoHistoryClearRequested { false };
    std::atomic<bool> restoringState { false };
    std::atomic<bool> undoRedoInProgress { false };
    bool undoTransactionOpen = false;
    juce::ValueTree undoSnapshot;

    std::atomic<bool> savedWindowSizeSet { false };
    std::atomic<float> savedWindowWidth { 1100.0f };
    std::atomic<float> savedWindowHeight { 683.0f };

    juce::CriticalSection currentPresetLock;
    juce::String currentPresetName { "Presets" };
    bool currentPresetIsUser = false;
    std::atomic<bool> presetModified { false };
    std::atomic<bool> suppressPresetModified { false };

    const std::array<std::string, 11> parameterIds;
    const AppInfo appInfo;

private:
    // The parameter tree's atomic plain values, looked up once so the audio thread never searches by id.
    struct RawParameters
    {
        std::atomic<float>* power = nullptr;
        std::atomic<float>* mode = nullptr;
        std::atomic<float>* tight = nullptr;
        std::atomic<float>* body = nullptr;
        std::atomic<float>* bite = nullptr;
        std::atomic<float>* fizz = nullptr;
        std::atomic<float>* air = nullptr;
        std::atomic<float>* width = nullptr;
        std::atomic<float>* room = nullptr;
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* output = nullptr;
    };

    RawParameters raw;

    void announceParameterValuesToLv2Host();
    void setRoom (float roomPercent) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrelAudioProcessor)
};
