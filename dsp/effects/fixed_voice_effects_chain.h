#pragma once

#include "dsp/effects/arena_placement.h"
#include "dsp/effects/voice_effect.h"
#include "framework/memory/destructible_pointer.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vamba::dsp
{
/** A fixed series of effects run one after another, in place, on the same block; the template
    order is the processing order. The chain is itself an effect, so a voice or an output treats
    it as one.

    Every effect lives in the owner's construction arena; the chain only keeps pointers and runs
    each destructor when it goes. Each effect gets the whole free scratch arena and gives it
    all back before the next one runs, so the chain needs only as much scratch as its hungriest
    effect. */
template <typename... Effects>
class FixedVoiceEffectsChain final : public VoiceEffect
{
    static_assert (sizeof...(Effects) > 0, "a chain holds at least one effect");
    static_assert ((std::is_base_of_v<VoiceEffect, Effects> && ...), "every chain element is a VoiceEffect");

public:
    /** Each effect starts on a 32-byte boundary, so wide (AVX) vector loads on its member state stay aligned. */
    static constexpr size_t effectAlignment = 32;
    /** Alignment of a chain object its owner places in a construction arena. */
    static constexpr size_t chainAlignment = 16;

    /** Builds each effect, in template order, in `arena` from its own parameter set (one argument
        per effect, in the same order). Throws std::bad_alloc when the arena cannot hold them; the
        effects already built are then destroyed and the arena's fill level put back. */
    template <typename... ParamSets>
        requires (sizeof...(ParamSets) == sizeof...(Effects))
    explicit FixedVoiceEffectsChain (ConstructionArena& arena, ParamSets&&... paramSets)
    {
        build (arena, std::forward<ParamSets> (paramSets)...);
    }

    /** Builds a six-effect chain from a voice's effect parameters: an aggregate of six parameter
        sets declared in processing order, handed on member by member as above. A set out of
        place names the wrong type for its effect and does not compile. */
    template <typename ChainParams>
        requires (sizeof...(Effects) == 6 && std::is_aggregate_v<ChainParams>)
    FixedVoiceEffectsChain (ConstructionArena& arena, ChainParams& sets)
    {
        auto& [first, second, third, fourth, fifth, sixth] = sets;
        build (arena, first, second, third, fourth, fifth, sixth);
    }

    /** Places a chain object in the owner's construction arena, then its effects after it. */
    template <typename... ParamSets>
    static chowdsp::DestructiblePointer<FixedVoiceEffectsChain> placeIn (ConstructionArena& arena, ParamSets&&... paramSets)
    {
        return chowdsp::DestructiblePointer<FixedVoiceEffectsChain> {
            constructInArena<FixedVoiceEffectsChain> (arena, chainAlignment, arena, std::forward<ParamSets> (paramSets)...)
        };
    }

    ~FixedVoiceEffectsChain() override { destroyEffects(); }

    std::string_view getName() const override { return "Fixed Effects Chain"; }

    size_t prepareToPlay (double sampleRate, int maxBlockSize) override
    {
        size_t largestNeed = 0;
        forEachEffect ([&] (auto& effect) { largestNeed = std::max (largestNeed, effect.prepareToPlay (sampleRate, maxBlockSize)); });
        return largestNeed;
    }

    void reset() override
    {
        forEachEffect ([] (auto& effect) { effect.reset(); });
    }

    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override
    {
        forEachEffect ([&] (auto& effect)
                       {
                           // The frame rewinds the shared fill level to where it stood before this
                           // effect, also while an exception unwinds through here.
                           const auto frame = scratch.create_frame();
                           effect.processBlock (block, scratch);
                       });
    }

    /** Runs the effects in order up to the first that hands out a middle (see VoiceEffect), whose
        scratch then stays taken; false when none did and the block is done. */
    bool processBlockFront (const chowdsp::BufferView<float>& block, ScratchArena scratch, hysteresis::Lane& pending) override
    {
        split_index = noSplit;
        size_t index = 0;
        forEachEffect ([&] (auto& effect)
                       {
                           if (split_index == noSplit)
                           {
                               const auto mark = scratch.get_bytes_used();
                               if (effect.processBlockFront (block, scratch, pending))
                               {
                                   split_index = index;
                                   split_mark = mark;
                               }
                               else
                               {
                                   scratch.rewind (mark);
                               }
                           }
                           ++index;
                       });
        return split_index != noSplit;
    }

    /** Finishes the effect that handed out its middle, gives its scratch back, then runs the rest. */
    void processBlockBack (const chowdsp::BufferView<float>& block, ScratchArena scratch) override
    {
        size_t index = 0;
        forEachEffect ([&] (auto& effect)
                       {
                           if (split_index != noSplit && index == split_index)
                           {
                               effect.processBlockBack (block, scratch);
                               scratch.rewind (split_mark);
                           }
                           else if (split_index != noSplit && index > split_index)
                           {
                               const auto frame = scratch.create_frame();
                               effect.processBlock (block, scratch);
                           }
                           ++index;
                       });
        split_index = noSplit;
    }

    void updateParametersInactive() override
    {
        forEachEffect ([] (auto& effect) { effect.updateParametersInactive(); });
    }

    /** The effect at position I in processing order, for an owner that tends one effect alone. */
    template <size_t I>
    auto& get_effect() noexcept
    {
        return *std::get<I> (effects);
    }

    MainParams getParams() const override
    {
        MainParams params;
        forEachEffect ([&] (const auto& effect) { params.append (effect.getParams()); });
        return params;
    }

    TweakGroups getTweakParams() const override
    {
        TweakGroups groups;
        forEachEffect ([&] (const auto& effect) { groups.append (effect.getTweakParams()); });
        return groups;
    }

private:
    template <typename... ParamSets>
    void build (ConstructionArena& arena, ParamSets&&... paramSets)
    {
        const auto mark = arena.get_bytes_used();
        try
        {
            buildEffects (arena, std::index_sequence_for<Effects...> {}, std::forward<ParamSets> (paramSets)...);
        }
        catch (...)
        {
            destroyEffects();
            arena.rewind (mark);
            throw;
        }
    }

    template <size_t... Is, typename... ParamSets>
    void buildEffects (ConstructionArena& arena, std::index_sequence<Is...>, ParamSets&&... paramSets)
    {
        // A comma fold runs left to right: the effects take their places in template order.
        ((std::get<Is> (effects) = constructInArena<Effects> (arena, effectAlignment, std::forward<ParamSets> (paramSets))), ...);
    }

    void destroyEffects() noexcept
    {
        std::apply ([] (auto*&... effect) { (destroyOne (effect), ...); }, effects);
    }

    template <typename Effect>
    static void destroyOne (Effect*& effect) noexcept
    {
        if (effect != nullptr)
            std::destroy_at (std::exchange (effect, nullptr));
    }

    template <typename Callable>
    void forEachEffect (Callable&& callable)
    {
        std::apply ([&] (auto*... effect) { (callable (*effect), ...); }, effects);
    }

    template <typename Callable>
    void forEachEffect (Callable&& callable) const
    {
        std::apply ([&] (const auto*... effect) { (callable (*effect), ...); }, effects);
    }

    std::tuple<Effects*...> effects {};

    static constexpr size_t noSplit = sizeof...(Effects);
    /** Between the halves of a split block: the effect that split it and the scratch fill level before it. */
    size_t split_index = noSplit;
    size_t split_mark = 0;
};
} // namespace vamba::dsp
