#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A minimal LV2 host on lilv that gives a plug-in what the framework's LV2 wrapper requires:
// URID map and unmap, options with the block-length bounds and the sample rate, and bounded
// block length. Parameters are set with patch:Set messages on the plug-in's atom input. Like a
// host, it loads the LV2 core bundle (lv2core.ttl) beside the plug-in's, so it knows the plug-in classes.
class Lv2Host
{
public:
    Lv2Host (const std::string& bundleDirectory,
             const std::string& pluginUri,
             double sampleRate,
             int maxBlockSize);
    ~Lv2Host();

    Lv2Host (const Lv2Host&) = delete;
    Lv2Host& operator= (const Lv2Host&) = delete;

    bool isLoaded() const { return instance != nullptr; }
    const std::string& getError() const { return error; }

    int getNumAudioInputs() const { return (int) audioInputs.size(); }
    int getNumAudioOutputs() const { return (int) audioOutputs.size(); }
    std::string getName() const;

    // Queued and sent with the next block, at its first frame; the value is in the parameter's own units.
    void setParameter (const std::string& parameterUri, float plainValue);

    // Runs one block of at most the maximum block size; channel counts are the plug-in's.
    void process (const float* const* inputs, float* const* outputs, int numSamples);

    float getReportedLatency() const { return latency; }

    // The patch:Set messages the plug-in sent in the last block, by parameter URI.
    const std::map<std::string, float>& getLastParameterOutput() const { return parameterOutput; }

    // The plug-in's state as a host keeps it in a session (Turtle text), and that text restored.
    std::string saveState();
    bool restoreState (const std::string& stateText);

    // What the bundle's description says, as a host reads it.
    struct Number
    {
        float value = 0.0f;
        bool isFloat = false;
    };

    struct ScalePoint
    {
        std::string label;
        Number value;
    };

    std::optional<Number> getParameterNumber (const std::string& parameterUri,
                                              const char* predicateUri) const;
    // In the order of their values.
    std::vector<ScalePoint> getScalePoints (const std::string& parameterUri) const;
    std::string getPluginClass() const;
    std::string getLicense() const;
    std::string getMaintainerHomepage() const;
    std::string getMaintainerEmail() const;
    std::vector<std::string> getPresetLabels() const;

    unsigned map (const std::string& uri);
    const char* unmap (unsigned urid) const;

private:
    void writeInputSequence();
    void readOutputSequence();
    float* findControlPort (const char* symbol);

    struct World;
    std::unique_ptr<World> world;
    void* instance = nullptr;

    std::map<std::string, unsigned> uridsByUri;
    std::vector<std::string> urisByUrid { "" };

    std::vector<unsigned> audioInputs, audioOutputs;
    int atomInputPort = -1, atomOutputPort = -1;
    std::vector<float> controlValues;
    std::vector<std::pair<std::string, float>> pendingParameters;
    std::map<std::string, float> parameterOutput;

    std::vector<unsigned long long> atomInputBuffer, atomOutputBuffer;
    float latency = 0.0f;
    int maxBlockSize = 0;
    std::string error;
};
