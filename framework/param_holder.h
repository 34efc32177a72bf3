#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "framework/bool_parameter.h"
#include "framework/choice_parameter.h"
#include "framework/float_parameter.h"
#include "framework/memory/chained_arena_allocator.h"
#include "framework/optional_pointer.h"
#include "platform/fixed_size_function.h"
#include "platform/version.h"

namespace chowdsp
{
/** A named group of parameters and sub-groups. The whole parameter set is one tree of groups;
    its depth-first walk in registration order is the host's parameter order and the order of
    every for-each-parameter operation.

    Entries are one word each (address, kind in the two low bits, owned mark in the third), kept
    in blocks of eight: the first block inside the group, further blocks from the arena. A group
    made without a parent owns an arena of 30720-byte blocks; a group with a parent shares the
    parent's, so sub-groups must be destroyed before the group that owns the arena.
    Message thread only. */
class ParamHolder
{
public:
    static constexpr size_t arenaBlockSize = 30720;

    /** Step that brings parameter values of an older saved state up to date; room for one pointer. */
    using VersionStreamingCallback = FixedSizeFunction<sizeof (void*), void (const Version&)>;

    explicit ParamHolder (ParamHolder* parent = nullptr, std::string_view name = {}, bool isOwning = true);

    /** A group that takes its name and entry blocks from an arena someone else owns (the voice
        presets keep one arena for their eighteen groups). */
    explicit ParamHolder (ChainedArenaAllocator& sharedArena, std::string_view name = {}, bool isOwning = true);

    /** Deletes the parameters the group owns (never a sub-group), then releases the arena if it
        owns it, then clears the version-upgrade step. */
    ~ParamHolder();

    ParamHolder (const ParamHolder&) = delete;
    ParamHolder& operator= (const ParamHolder&) = delete;

    /** Appends, in argument order: parameters (optional pointers to float, choice or bool
        parameters), std::arrays of them (index order) and sub-groups. An owning group takes
        over the ownership of an owned parameter; the optional pointer keeps the address. */
    template <typename... Entries>
    void add (Entries&... entries)
    {
        (add_entry (entries), ...);
    }

    /** Number of parameters in the group and all its sub-groups. */
    int count() const noexcept;

    /** Hands every parameter entry of this group (as FloatParameter&, ChoiceParameter& or
        BoolParameter&) to the first callable and every sub-group (ParamHolder&) to the second,
        in registration order; descending is the second callable's business. */
    template <typename ParamCallable, typename GroupCallable>
    void doForAllParametersOrContainers (ParamCallable&& paramCallable, GroupCallable&& groupCallable)
    {
        walk_entries (*this, paramCallable, groupCallable);
    }

    template <typename ParamCallable, typename GroupCallable>
    void doForAllParametersOrContainers (ParamCallable&& paramCallable, GroupCallable&& groupCallable) const
    {
        walk_entries (*this, paramCallable, groupCallable);
    }

    /** Calls `callable (parameter, index)` for every parameter of the tree in walk order, the
        index counting up from `index`; returns the index after the last parameter. */
    template <typename Callable>
    size_t doForAllParameters (Callable&& callable, size_t index = 0)
    {
        doForAllParametersOrContainers ([&] (auto& param) { callable (param, index++); },
                                        [&] (ParamHolder& group) { index = group.doForAllParameters (callable, index); });
        return index;
    }

    template <typename Callable>
    size_t doForAllParameters (Callable&& callable, size_t index = 0) const
    {
        doForAllParametersOrContainers ([&] (auto& param) { callable (param, index++); },
                                        [&] (const ParamHolder& group) { index = group.doForAllParameters (callable, index); });
        return index;
    }

    /** Sets every parameter to its default and tells its listeners and the host, also when it is
        already at its default. No gestures. */
    void reset();

    /** Hands every parameter, in walk order, to the processor, which owns it from then on; its
        parameter index is therefore its walk position. */
    void connectParametersToProcessor (juce::AudioProcessor& processor);

    /** Runs this group's version-upgrade step, then those of the sub-groups in registration order. */
    void applyVersionStreaming (const Version& version);

    std::string_view getName() const noexcept { return name; }
    bool isOwning() const noexcept { return owning; }
    ChainedArenaAllocator& getArena() noexcept { return *arena; }

    VersionStreamingCallback versionStreamingCallback;

private:
    enum Kind : std::uintptr_t
    {
        FloatKind = 0,
        ChoiceKind = 1,
        BoolKind = 2,
        GroupKind = 3,
    };
    static constexpr std::uintptr_t kindMask = 3;
    static constexpr std::uintptr_t ownedMark = 4;
    static constexpr std::uintptr_t addressMask = ~std::uintptr_t { 7 };

    struct EntryBlock
    {
        std::array<std::uintptr_t, 8> entries {};
        size_t count = 0;
        EntryBlock* next = nullptr;
    };

    void append (void* address, Kind kind, bool owned);
    void copy_name (std::string_view groupName);

    template <typename Param>
    void add_entry (OptionalPointer<Param>& param)
    {
        if (! param)
        {
            jassertfalse; // an empty parameter pointer cannot be registered
            return;
        }

        // Only a parameter the pointer really owned can pass to the group; a plain reference
        // stays one, so the group never deletes what someone else owns.
        const auto takeOver = owning && param.is_owned();
        if constexpr (std::is_base_of_v<FloatParameter, Param>)
            append (static_cast<FloatParameter*> (param.get()), FloatKind, takeOver);
        else if constexpr (std::is_base_of_v<ChoiceParameter, Param>)
            append (static_cast<ChoiceParameter*> (param.get()), ChoiceKind, takeOver);
        else if constexpr (std::is_base_of_v<BoolParameter, Param>)
            append (static_cast<BoolParameter*> (param.get()), BoolKind, takeOver);
        else
            static_assert (sizeof (Param) == 0, "only float, choice and bool parameters can be registered");

        if (takeOver)
            param.release();
    }

    template <typename Param, size_t N>
    void add_entry (std::array<OptionalPointer<Param>, N>& params)
    {
        for (auto& param : params)
            add_entry (param);
    }

    void add_entry (ParamHolder& group) { append (&group, GroupKind, false); }

    template <typename Self, typename ParamCallable, typename GroupCallable>
    static void walk_entries (Self& self, ParamCallable& paramCallable, GroupCallable& groupCallable)
    {
        constexpr auto isConst = std::is_const_v<Self>;
        using FloatType = std::conditional_t<isConst, const FloatParameter, FloatParameter>;
        using ChoiceType = std::conditional_t<isConst, const ChoiceParameter, ChoiceParameter>;
        using BoolType = std::conditional_t<isConst, const BoolParameter, BoolParameter>;
        using GroupType = std::conditional_t<isConst, const ParamHolder, ParamHolder>;

        for (auto* block = &self.firstBlock; block != nullptr; block = block->next)
        {
            for (size_t i = 0; i < block->count; ++i)
            {
                const auto word = block->entries[i];
                auto* address = reinterpret_cast<void*> (word & addressMask);
                switch (static_cast<Kind> (word & kindMask))
                {
                    case FloatKind:
                        paramCallable (*static_cast<FloatType*> (address));
                        break;
                    case ChoiceKind:
                        paramCallable (*static_cast<ChoiceType*> (address));
                        break;
                    case BoolKind:
                        paramCallable (*static_cast<BoolType*> (address));
                        break;
                    case GroupKind:
                        groupCallable (*static_cast<GroupType*> (address));
                        break;
                }
            }
        }
    }

    OptionalPointer<ChainedArenaAllocator> arena;
    EntryBlock firstBlock;
    EntryBlock* lastBlock = &firstBlock;
    std::string_view name;
    bool owning = true;
};
} // namespace chowdsp
