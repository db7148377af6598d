/*
 * Hosts one LV2 plug-in for tests through lilv. The constructor loads two bundles and instantiates
 * the plug-in with URID map and unmap, block-length options and bounded block length. It then
 * sorts the ports into audio, atom and control, connects the atom and control buffers, and
 * activates the instance. Parameters queued with setParameter go out as patch:Set messages on the
 * next process call, which also collects the plug-in's patch:Set replies in parameterOutput.
 * Control-port values back saveState and restoreState, and the remaining getters read plug-in
 * metadata from the lilv world. A failed load leaves error set and instance null, and process and
 * the state calls check for that.
 */
#include "Lv2Host.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>

// Holds the lilv handles and every struct whose address is handed to the plug-in: map and unmap
// data, features and option values. It lives behind a unique_ptr, so those addresses stay fixed.
struct Lv2Host::World
{
    LilvWorld* lilv = nullptr;
    const LilvPlugin* plugin = nullptr;

    LV2_URID_Map mapData {};
    LV2_URID_Unmap unmapData {};
    LV2_Feature mapFeature {};
    LV2_Feature unmapFeature {};
    LV2_Feature optionsFeature {};
    LV2_Feature boundedBlockFeature {};
    // Each option points at one of the fields below rather than holding a copy of its value.
    std::vector<LV2_Options_Option> options;
    // Null-terminated, as lilv_plugin_instantiate expects.
    std::vector<const LV2_Feature*> features;

    // maxBlock and nominalBlock stay 0 until the constructor sets them from its maxBlock argument.
    int32_t minBlock = 1, maxBlock = 0, nominalBlock = 0, sequenceSize = 0;
    float sampleRate = 0.0f;
};

namespace
{
// Each atom buffer gets 16384 bytes. The buffers are vectors of unsigned long long so that atoms
// start 8-byte aligned.
constexpr size_t atomBufferBytes = 16384;
}

Lv2Host::Lv2Host (const std::string& bundleDirectory,
                  const std::string& pluginUri,
                  double sampleRate,
                  int maxBlock)
    : world (std::make_unique<World>())
    , maxBlockSize (maxBlock)
{
    auto& w = *world;
    w.lilv = lilv_world_new();

    auto bundlePath = bundleDirectory;
    // lilv loads a bundle through a directory URI, which needs the trailing slash.
    if (bundlePath.empty() || bundlePath.back() != '/')
        bundlePath += '/';

    // The bundle named by KESTREL_LV2_CORE_BUNDLE is loaded before the plug-in's own.
    for (const auto& bundle : { std::string (KESTREL_LV2_CORE_BUNDLE "/"), bundlePath })
    {
        LilvNode* bundleUri = lilv_new_file_uri (w.lilv, nullptr, bundle.c_str());
        lilv_world_load_bundle (w.lilv, bundleUri);
        lilv_node_free (bundleUri);
    }

    lilv_world_load_specifications (w.lilv);
    lilv_world_load_plugin_classes (w.lilv);

    LilvNode* uri = lilv_new_uri (w.lilv, pluginUri.c_str());
    // The plug-in description belongs to the world and is not freed on its own.
    w.plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (w.lilv), uri);
    lilv_node_free (uri);

    // Returning here leaves instance null, so the plug-in is neither run nor activated.
    if (w.plugin == nullptr)
    {
        error = "no plug-in with the URI " + pluginUri + " in " + bundlePath;
        return;
    }

    // The handles are this, so the callbacks reach map and unmap on this object; it must not move
    // while the plug-in lives.
    w.mapData = { this, [] (LV2_URID_Map_Handle h, const char* u) -> LV2_URID {
                     return static_cast<Lv2Host*> (h)->map (u);
                 } };
    w.unmapData = { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) {
                       return static_cast<Lv2Host*> (h)->unmap (id);
                   } };
    w.mapFeature = { LV2_URID__map, &w.mapData };
    w.unmapFeature = { LV2_URID__unmap, &w.unmapData };

    w.maxBlock = maxBlock;
    w.nominalBlock = maxBlock;
    w.sequenceSize = (int32_t) atomBufferBytes;
    w.sampleRate = (float) sampleRate;

    // The last option is all zeros and ends the list.
    const auto intType = map (LV2_ATOM__Int);
    // clang-format off
    w.options = {
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &w.minBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &w.maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &w.nominalBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &w.sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_PARAMETERS__sampleRate), sizeof (float), map (LV2_ATOM__Float), &w.sampleRate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    // clang-format on
    w.optionsFeature = { LV2_OPTIONS__options, w.options.data() };
    // This feature carries no data. It tells the plug-in that a run never exceeds maxBlock
    // samples, which process enforces.
    w.boundedBlockFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    w.features = { &w.mapFeature, &w.unmapFeature, &w.optionsFeature, &w.boundedBlockFeature, nullptr };

    auto* lilvInstance = lilv_plugin_instantiate (w.plugin, sampleRate, w.features.data());
    if (lilvInstance == nullptr)
    {
        error = "the plug-in refused to instantiate";
        return;
    }
    instance = lilvInstance;

    LilvNode* audioClass = lilv_new_uri (w.lilv, LV2_CORE__AudioPort);
    LilvNode* atomClass = lilv_new_uri (w.lilv, LV2_ATOM__AtomPort);
    LilvNode* controlClass = lilv_new_uri (w.lilv, LV2_CORE__ControlPort);
    LilvNode* inputClass = lilv_new_uri (w.lilv, LV2_CORE__InputPort);
    LilvNode* latencyDesignation = lilv_new_uri (w.lilv, LV2_CORE__latency);
    LilvNode* designationPredicate = lilv_new_uri (w.lilv, LV2_CORE__designation);

    const auto numPorts = lilv_plugin_get_num_ports (w.plugin);
    // Every port index gets a slot, including audio and atom ports, so a port index works directly
    // as a key.
    controlValues.assign (numPorts, 0.0f);
    // 16384 / 8 gives 2048 elements per atom buffer.
    atomInputBuffer.assign (atomBufferBytes / sizeof (unsigned long long), 0);
    atomOutputBuffer.assign (atomBufferBytes / sizeof (unsigned long long), 0);

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (w.plugin, index);
        const bool isInput = lilv_port_is_a (w.plugin, port, inputClass);

        if (lilv_port_is_a (w.plugin, port, audioClass))
        {
            (isInput ? audioInputs : audioOutputs).push_back (index);
        }
        else if (lilv_port_is_a (w.plugin, port, atomClass))
        {
            (isInput ? atomInputPort : atomOutputPort) = (int) index;
            // Atom buffers are connected once, here; audio ports are connected again on each
            // process call.
            lilv_instance_connect_port (
                lilvInstance, index, isInput ? atomInputBuffer.data() : atomOutputBuffer.data());
        }
        else if (lilv_port_is_a (w.plugin, port, controlClass))
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (w.plugin, port, &defaultValue, nullptr, nullptr);
            // The default comes from the plug-in's description, or 0 when it gives none.
            controlValues[index] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);

            // The latency port is the control output designated lv2:latency.
            LilvNode* designation = lilv_port_get (w.plugin, port, designationPredicate);
            const bool reportsLatency =
                designation != nullptr && lilv_node_equals (designation, latencyDesignation);
            lilv_node_free (designation);
            // The latency port writes into the member latency. Every other control port, input or
            // output, uses its own controlValues slot.
            lilv_instance_connect_port (
                lilvInstance, index, reportsLatency ? &latency : &controlValues[index]);
        }
    }

    // The nodes made for the port tests are freed once all ports are sorted.
    lilv_node_free (audioClass);
    lilv_node_free (atomClass);
    lilv_node_free (controlClass);
    lilv_node_free (inputClass);
    lilv_node_free (latencyDesignation);
    lilv_node_free (designationPredicate);

    // Activation comes after every atom and control port is connected.
    lilv_instance_activate (lilvInstance);
}

Lv2Host::~Lv2Host()
{
    // Only an instantiated plug-in is torn down, and it is deactivated before it is freed.
    if (auto* lilvInstance = static_cast<LilvInstance*> (instance))
    {
        lilv_instance_deactivate (lilvInstance);
        lilv_instance_free (lilvInstance);
    }

    // The world is freed last, because the plug-in description belongs to it.
    lilv_world_free (world->lilv);
}

std::string Lv2Host::getName() const
{
    // Returns an empty name when no plug-in with the URI was found.
    if (world->plugin == nullptr)
        return {};

    LilvNode* name = lilv_plugin_get_name (world->plugin);
    std::string result = name != nullptr ? lilv_node_as_string (name) : "";
    lilv_node_free (name);
    return result;
}

// A URID is the URI's position in urisByUrid, assigned when the URI is first asked for. A repeated
// URI gets its earlier id, so ids stay the same for the host's life.
unsigned Lv2Host::map (const std::string& uri)
{
    if (const auto found = uridsByUri.find (uri); found != uridsByUri.end())
        return found->second;

    const auto urid = (unsigned) urisByUrid.size();
    urisByUrid.push_back (uri);
    uridsByUri.emplace (uri, urid);
    return urid;
}

const char* Lv2Host::unmap (unsigned urid) const
{
    // Zero and ids never handed out give null.
    return urid > 0 && urid < urisByUrid.size() ? urisByUrid[urid].c_str() : nullptr;
}

void Lv2Host::setParameter (const std::string& parameterUri, float plainValue)
{
    // Queued in call order until the next process call; setting the same URI twice sends two
    // messages.
    pendingParameters.emplace_back (parameterUri, plainValue);
}

void Lv2Host::writeInputSequence()
{
    LV2_Atom_Forge forge;
    // The forge takes its URIDs from the same map that the plug-in received.
    lv2_atom_forge_init (&forge, &world->mapData);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomInputBuffer.data()), atomBufferBytes);

    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& [uri, value] : pendingParameters)
    {
        // Every message is stamped at frame 0 of the block and carries the property's URID and a
        // float value.
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (uri));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);
    // Cleared so that each queued value is sent once.
    pendingParameters.clear();

    // The output sequence tells the plug-in how much room it has.
    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (atomOutputBuffer.data());
    // The size counts the room after the atom header.
    out->atom.size = (uint32_t) (atomBufferBytes - sizeof (LV2_Atom));
    out->atom.type = map (LV2_ATOM__Chunk);
}

void Lv2Host::readOutputSequence()
{
    // Cleared first, so the map holds only what the last run sent.
    parameterOutput.clear();
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (atomOutputBuffer.data());

    // If the plug-in wrote no sequence, the type is still the Chunk set before the run, and
    // nothing is read.
    if (sequence->atom.type != map (LV2_ATOM__Sequence))
        return;

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        // Events that are not patch:Set objects are skipped.
        if (event->body.type != map (LV2_ATOM__Object) || object->body.otype != map (LV2_PATCH__Set))
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);

        if (property != nullptr && value != nullptr && property->type == map (LV2_ATOM__URID)
            && value->type == map (LV2_ATOM__Float))
        {
            const auto urid = reinterpret_cast<const LV2_Atom_URID*> (property)->body;
            // A later message for the same property overwrites an earlier one in the same run.
            parameterOutput[unmap (urid)] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
    }
}

void Lv2Host::process (const float* const* inputs, float* const* outputs, int numSamples)
{
    auto* lilvInstance = static_cast<LilvInstance*> (instance);
    // For a block larger than maxBlockSize, or with no instance, nothing runs and the outputs stay
    // untouched.
    if (lilvInstance == nullptr || numSamples > maxBlockSize)
        return;

    // Audio ports are connected again each call, since the caller's buffers may change. inputs and
    // outputs need at least as many channels as the plug-in has audio ports.
    for (size_t c = 0; c < audioInputs.size(); ++c)
        lilv_instance_connect_port (lilvInstance, audioInputs[c], const_cast<float*> (inputs[c]));
    for (size_t c = 0; c < audioOutputs.size(); ++c)
        lilv_instance_connect_port (lilvInstance, audioOutputs[c], outputs[c]);

    // Queued messages are written before the run, and replies are read after it.
    writeInputSequence();
    lilv_instance_run (lilvInstance, (uint32_t) numSamples);
    readOutputSequence();
}

//==============================================================================
float* Lv2Host::findControlPort (const char* symbol)
{
    LilvNode* symbolNode = lilv_new_string (world->lilv, symbol);
    const auto* port = lilv_plugin_get_port_by_symbol (world->plugin, symbolNode);
    lilv_node_free (symbolNode);

    if (port == nullptr)
        return nullptr;

    const auto index = lilv_port_get_index (world->plugin, port);
    // Points into controlValues, or is null for a symbol the plug-in does not have.
    return index < controlValues.size() ? &controlValues[index] : nullptr;
}

std::string Lv2Host::saveState()
{
    auto* lilvInstance = static_cast<LilvInstance*> (instance);
    if (lilvInstance == nullptr)
        return {};

    // lilv calls this for each port while saving. An unknown symbol yields null with size and type
    // 0.
    const auto getPortValue =
        [] (const char* symbol, void* host, uint32_t* size, uint32_t* type) -> const void*
    {
        auto& self = *static_cast<Lv2Host*> (host);
        auto* value = self.findControlPort (symbol);
        *size = value != nullptr ? (uint32_t) sizeof (float) : 0;
        *type = value != nullptr ? self.map (LV2_ATOM__Float) : 0;
        return value;
    };

    auto& w = *world;
    // No directories are given. The POD and portable flags go to the plug-in's own save, and port
    // values come from getPortValue.
    LilvState* state = lilv_state_new_from_instance (w.plugin,
                                                     lilvInstance,
                                                     &w.mapData,
                                                     nullptr,
                                                     nullptr,
                                                     nullptr,
                                                     nullptr,
                                                     getPortValue,
                                                     this,
                                                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                                     w.features.data());
    if (state == nullptr)
        return {};

    char* text =
        lilv_state_to_string (w.lilv, &w.mapData, &w.unmapData, state, "urn:kestrel:tests:session", nullptr);
    // Gives an empty string if serialising fails.
    std::string result = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return result;
}

bool Lv2Host::restoreState (const std::string& stateText)
{
    auto* lilvInstance = static_cast<LilvInstance*> (instance);
    if (lilvInstance == nullptr)
        return false;

    // Text that does not parse gives false and changes nothing.
    LilvState* state = lilv_state_new_from_string (world->lilv, &world->mapData, stateText.c_str());
    if (state == nullptr)
        return false;

    const auto setPortValue = [] (const char* symbol, void* host, const void* value, uint32_t size, uint32_t)
    {
        // Only four-byte values for known control ports are written; anything else is ignored.
        if (auto* port = static_cast<Lv2Host*> (host)->findControlPort (symbol);
            port != nullptr && size == sizeof (float))
            std::memcpy (port, value, sizeof (float));
    };

    // Returns true once the state is handed over; the call does not report how the plug-in took
    // it.
    lilv_state_restore (state, lilvInstance, setPortValue, this, 0, world->features.data());
    lilv_state_free (state);
    return true;
}

//==============================================================================
namespace
{
// Frees its node on scope exit, because lilv_world_get and lilv_new_uri return nodes the caller
// owns.
struct NodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};

using Node = std::unique_ptr<LilvNode, NodeDeleter>;

std::string uriOf (const LilvNode* node)
{
    // Null and non-URI nodes give an empty string.
    return node != nullptr && lilv_node_is_uri (node) ? lilv_node_as_uri (node) : "";
}

std::optional<Lv2Host::Number> numberOf (const LilvNode* node)
{
    // Integer and float literals are both accepted; the second field records which one it was.
    if (node == nullptr || ! (lilv_node_is_float (node) || lilv_node_is_int (node)))
        return std::nullopt;

    return Lv2Host::Number { lilv_node_as_float (node), lilv_node_is_float (node) };
}
} // namespace

std::optional<Lv2Host::Number> Lv2Host::getParameterNumber (const std::string& parameterUri,
                                                            const char* predicateUri) const
{
    const Node subject (lilv_new_uri (world->lilv, parameterUri.c_str()));
    const Node predicate (lilv_new_uri (world->lilv, predicateUri));
    // Takes the first object of the parameter and predicate pair, or none when there is none or it
    // is not a number.
    const Node value (lilv_world_get (world->lilv, subject.get(), predicate.get(), nullptr));
    return numberOf (value.get());
}

std::vector<Lv2Host::ScalePoint> Lv2Host::getScalePoints (const std::string& parameterUri) const
{
    auto* lilv = world->lilv;
    const Node subject (lilv_new_uri (lilv, parameterUri.c_str()));
    const Node scalePoint (lilv_new_uri (lilv, LV2_CORE__scalePoint));
    const Node label (lilv_new_uri (lilv, LILV_NS_RDFS "label"));
    const Node value (lilv_new_uri (lilv, LILV_NS_RDF "value"));

    std::vector<ScalePoint> points;
    LilvNodes* found = lilv_world_find_nodes (lilv, subject.get(), scalePoint.get(), nullptr);

    LILV_FOREACH (nodes, i, found)
    {
        const auto* point = lilv_nodes_get (found, i);
        const Node pointLabel (lilv_world_get (lilv, point, label.get(), nullptr));
        const Node pointValue (lilv_world_get (lilv, point, value.get(), nullptr));
        // A missing label becomes an empty string, and a missing or non-numeric value becomes -1,
        // marked as not a float.
        points.push_back ({ pointLabel != nullptr ? lilv_node_as_string (pointLabel.get()) : "",
                            numberOf (pointValue.get()).value_or (Number { -1.0f, false }) });
    }

    lilv_nodes_free (found);
    // Sorted ascending by value; std::sort does not keep the order of equal values.
    std::sort (points.begin(),
               points.end(),
               [] (const auto& a, const auto& b) { return a.value.value < b.value.value; });
    return points;
}

std::string Lv2Host::getPluginClass() const
{
    if (world->plugin == nullptr)
        return {};

    return uriOf (lilv_plugin_class_get_uri (lilv_plugin_get_class (world->plugin)));
}

std::string Lv2Host::getLicense() const
{
    if (world->plugin == nullptr)
        return {};

    const Node license (lilv_new_uri (world->lilv, LILV_NS_DOAP "license"));
    LilvNodes* values = lilv_plugin_get_value (world->plugin, license.get());
    // Only the first license counts, and it must be a URI.
    const auto result = values != nullptr ? uriOf (lilv_nodes_get_first (values)) : "";
    lilv_nodes_free (values);
    return result;
}

std::string Lv2Host::getMaintainerHomepage() const
{
    const Node homepage (world->plugin != nullptr ? lilv_plugin_get_author_homepage (world->plugin)
                                                  : nullptr);
    // Goes through uriOf, so a value stored as plain text rather than a URI gives an empty string.
    return uriOf (homepage.get());
}

std::string Lv2Host::getMaintainerEmail() const
{
    const Node email (world->plugin != nullptr ? lilv_plugin_get_author_email (world->plugin) : nullptr);
    return uriOf (email.get());
}

std::vector<std::string> Lv2Host::getPresetLabels() const
{
    if (world->plugin == nullptr)
        return {};

    auto* lilv = world->lilv;
    const Node presetClass (lilv_new_uri (lilv, LV2_PRESETS__Preset));
    const Node label (lilv_new_uri (lilv, LILV_NS_RDFS "label"));

    std::vector<std::string> labels;
    LilvNodes* presets = lilv_plugin_get_related (world->plugin, presetClass.get());

    LILV_FOREACH (nodes, i, presets)
    {
        const auto* preset = lilv_nodes_get (presets, i);
        // Each preset's own resource is loaded so that its label is present in the world.
        lilv_world_load_resource (lilv, preset);
        const Node presetLabel (lilv_world_get (lilv, preset, label.get(), nullptr));
        // A preset without a label contributes an empty string, so the count still matches the
        // presets found.
        labels.push_back (presetLabel != nullptr ? lilv_node_as_string (presetLabel.get()) : "");
    }

    lilv_nodes_free (presets);
    return labels;
}
