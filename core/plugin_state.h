#pragma once

#include <optional>
#include <utility>

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#include "core/deferred_action.h"
#include "core/json_utils.h"
#include "core/state_block.h"
#include "framework/param_holder.h"
#include "framework/scoped_flag.h"
#include "framework/parameter_listeners.h"
#include "framework/state_value.h"
#include "platform/version.h"

namespace chowdsp
{
/** What every part of the program sees of the plug-in state: the processor that owns the
    parameters, the change broadcaster, the root parameter group and the deferred-action queue
    through which state loads reach the message thread. */
class PluginState
{
public:
    PluginState() = default;
    virtual ~PluginState() = default;

    /** Writes the state block into the host's block (see JSONUtils::toMemoryBlock). */
    virtual void serialize (juce::MemoryBlock& block) const = 0;

    /** Loads a state block: at once on the message thread, otherwise at the next deferred-action tick. */
    virtual void deserialize (juce::MemoryBlock&& block) = 0;

    virtual NonParamState& getNonParameters() = 0;
    virtual const NonParamState& getNonParameters() const = 0;

    juce::AudioProcessor* getProcessor() const noexcept { return processor; }
    ParameterListeners& getParameterListeners() { return *listeners; }
    ParamHolder& getParameters() { return *paramHolder; }

    juce::AudioProcessor* processor = nullptr;
    juce::UndoManager* undoManager = nullptr;
    /** Empty until the parameters are connected to the processor. */
    std::optional<ParameterListeners> listeners;
    ParamHolder* paramHolder = nullptr;
    /** Built first and destroyed last, so a load queued until the end is dropped, never run half-built. */
    DeferredAction deferredAction;

    PluginState (const PluginState&) = delete;
    PluginState& operator= (const PluginState&) = delete;

protected:
    /** Hands every parameter to the processor (which owns them from then on, indexed in walk order)
        and builds the change broadcaster over them. */
    void connect (ParamHolder& root, juce::AudioProcessor& owner, juce::UndoManager* undo)
    {
        processor = &owner;
        undoManager = undo;
        paramHolder = &root;
        root.connectParametersToProcessor (owner);
        listeners.emplace (root, &owner);
    }
};

/** The plug-in state over a concrete root parameter group and non-parameter collection. */
template <typename ParamsType, typename NonParamsType>
class PluginStateImpl : public PluginState
{
public:
    explicit PluginStateImpl (juce::AudioProcessor& owner, juce::UndoManager* undo = nullptr)
    {
        connect (params, owner, undo);
    }

    /** The broadcaster goes first: it listens to the parameters and holds signals the values' users joined. */
    ~PluginStateImpl() override { listeners.reset(); }

    /** The state's document: program version, parameter values and saved values. */
    static nlohmann::json serialize (const PluginStateImpl& state)
    {
        return StateBlock::serialize (state.params, state.nonParams);
    }

    void serialize (juce::MemoryBlock& block) const override
    {
        JSONUtils::toMemoryBlock (serialize (*this), block);
    }

    /** The load action takes the block along; it is never dropped (the queue grows instead). */
    void deserialize (juce::MemoryBlock&& block) override
    {
        deferredAction.call (
            [this, bytes = std::move (block)]
            {
                // A queued load runs later on the message thread: the flag covers it there, so
                // listeners that watch for edits do not take the load for one.
                std::optional<chowdsp::ScopedFlag> loading;
                if constexpr (requires { nonParams.is_loading; })
                    loading.emplace (nonParams.is_loading);
                StateBlock::load (bytes,
                                  params,
                                  nonParams,
                                  loadedVersion,
                                  listeners.has_value() ? &*listeners : nullptr,
                                  undoManager);
            },
            false);
    }

    /** Reads a parsed document into the state (the older array form included); throws on bad input. */
    static void deserialize (const nlohmann::json& document, PluginStateImpl& state)
    {
        StateBlock::deserialize (document, state.params, state.nonParams, state.loadedVersion);
    }

    static void legacy_deserialize (const nlohmann::json& document, PluginStateImpl& state)
    {
        StateBlock::legacy_deserialize (document, state.params, state.nonParams, state.loadedVersion);
    }

    NonParamState& getNonParameters() override { return nonParams; }
    const NonParamState& getNonParameters() const override { return nonParams; }

    ParamsType params;
    NonParamsType nonParams;
    /** Version of the last state read; handed to the version-upgrade steps. */
    Version loadedVersion {};
};
} // namespace chowdsp
