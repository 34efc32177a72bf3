/*
 * Writes the plugin state as a JSON object and reads it back, either from that object or from the
 * older three-element array. load parses a memory block, deserializes it, then runs version
 * upgrades on the parameters and then on the non-parameter values. On any exception it resets
 * everything to defaults. Either way it ends by pushing the changes to listeners and clearing the
 * undo history.
 */
#include "core/state_block.h"

#include <string>

#include "core/json_utils.h"
#include "core/param_values_json.h"
#include "platform/log.h"

namespace chowdsp::StateBlock
{
namespace
{
    // Used by load's failure path to return the parameters and every saved value to their
    // defaults.
    void resetAll (ParamHolder& params, NonParamState& nonParams)
    {
        params.reset();
        for (auto* value : nonParams.getValues())
            value->reset();
    }
} // namespace

json serialize (const ParamHolder& params, const NonParamState& nonParams)
{
    auto document = json::object();
    document["version"] = programVersion.getVersionHint();
    document["params"] = ParamHolderJson::serialize_json (params);
    document["non-params"] = NonParamState::serialize_json (nonParams);
    return document;
}

void deserialize (const json& document, ParamHolder& params, NonParamState& nonParams, Version& loadedVersion)
{
    // An array is the legacy layout and never reaches the object checks below.
    if (document.is_array())
    {
        legacy_deserialize (document, params, nonParams, loadedVersion);
        return;
    }

    if (! document.is_object())
        throw json::type_error::create (302, std::string ("type must be object, but is ") + document.type_name(), &document);

    // Cleared before reading, so a missing or non-integer "version" leaves 0.0.0 rather than a
    // value from an earlier load.
    loadedVersion = {};
    if (const auto version = document.find ("version"); version != document.end() && version->is_number_integer())
        loadedVersion = Version::fromVersionHint (static_cast<int> (version->get<int64_t>()));

    // Non-params are read before params; at() throws when either member is missing, and load
    // catches that.
    NonParamState::deserialize_json (document.at ("non-params"), nonParams);
    ParamHolderJson::deserialize_json (document.at ("params"), params);
}

void legacy_deserialize (const json& document, ParamHolder& params, NonParamState& nonParams, Version& loadedVersion)
{
    // A malformed array is ignored without error, and loadedVersion keeps whatever it held.
    if (! document.is_array() || document.size() != 3)
        return;

    loadedVersion = Version::deserialize (document[0]);
    NonParamState::legacy_deserialize (document[1], nonParams);
    ParamHolderJson::legacy_deserialize (document[2], params);
}

void load (const juce::MemoryBlock& block,
           ParamHolder& params,
           NonParamState& nonParams,
           Version& loadedVersion,
           ParameterListeners* listeners,
           juce::UndoManager* undoManager)
{
    const auto fail = [&] (const char* reason)
    {
        chowdsp::log ("Encountered exception while deserializing plugin state: {}", reason);
        chowdsp::log ("Resetting plugin state...");
        resetAll (params, nonParams);
    };

    try
    {
        juce::MemoryInputStream stream (block, false);
        const auto document = JSONUtils::fromInputStream (stream);
        deserialize (document, params, nonParams, loadedVersion);
        // Upgrade steps run only after a read that did not throw, using the version just loaded.
        params.applyVersionStreaming (loadedVersion);
        if (nonParams.versionStreamingCallback)
            nonParams.versionStreamingCallback (loadedVersion);
    }
    catch (const std::exception& e)
    {
        fail (e.what());
    }
    catch (...)
    {
        // Runs from a timer callback: nothing may leave it.
        fail ("unknown exception");
    }

    // Runs after success and failure alike, so listeners also see values that were reset.
    if (listeners != nullptr)
        listeners->updateBroadcastersFromMessageThread();
    if (undoManager != nullptr)
        undoManager->clearUndoHistory();
}
} // namespace chowdsp::StateBlock
