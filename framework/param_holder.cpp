/*
 * Builds and tears down parameter groups whose entries are tagged words in a chain of blocks; the
 * walks, the destructor and the processor hand-over all decode the same tags. Names and extra
 * blocks come from the arena and stay valid while it does.
 */
#include "framework/param_holder.h"

#include <cstring>

namespace chowdsp
{
namespace
{
    // One overload per kind turns the parameter into its JUCE base, so reset reaches
    // getDefaultValue and setValueNotifyingHost through that interface.
    juce::AudioProcessorParameter& as_processor_parameter (FloatParameter& p) { return p; }
    juce::AudioProcessorParameter& as_processor_parameter (ChoiceParameter& p) { return p; }
    juce::AudioProcessorParameter& as_processor_parameter (BoolParameter& p) { return p; }
} // namespace

// With a parent the arena is borrowed (not owned, never freed here); otherwise a new arena is
// built and owned.
ParamHolder::ParamHolder (ParamHolder* parent, std::string_view groupName, bool isOwning)
    : arena (parent != nullptr ? OptionalPointer<ChainedArenaAllocator> { &parent->getArena(), false }
                               : OptionalPointer<ChainedArenaAllocator> { arenaBlockSize }),
      owning (isOwning)
{
    copy_name (groupName);
}

ParamHolder::ParamHolder (ChainedArenaAllocator& sharedArena, std::string_view groupName, bool isOwning)
    : arena (&sharedArena, false),
      owning (isOwning)
{
    copy_name (groupName);
}

void ParamHolder::copy_name (std::string_view groupName)
{
    // An empty name allocates nothing; other names are copied into the arena so the view outlives
    // the caller's string.
    if (groupName.empty())
        return;
    auto* copy = arena->allocate<char> (groupName.size(), 1);
    std::memcpy (copy, groupName.data(), groupName.size());
    name = { copy, groupName.size() };
}

ParamHolder::~ParamHolder()
{
    for (auto* block = &firstBlock; block != nullptr; block = block->next)
    {
        for (size_t i = 0; i < block->count; ++i)
        {
            const auto word = block->entries[i];
            // Entries without the owned mark (references, sub-groups, parameters already handed to
            // a processor) are skipped.
            if ((word & ownedMark) == 0)
                continue;

            auto* address = reinterpret_cast<void*> (word & addressMask);
            switch (static_cast<Kind> (word & kindMask))
            {
                case FloatKind:
                    delete static_cast<FloatParameter*> (address);
                    break;
                case ChoiceKind:
                    delete static_cast<ChoiceParameter*> (address);
                    break;
                case BoolKind:
                    delete static_cast<BoolParameter*> (address);
                    break;
                case GroupKind:
                    break;
            }
        }
    }
    // The arena (when owned) goes with the member, the version-upgrade step after it.
}

void ParamHolder::append (void* address, Kind kind, bool owned)
{
    // A full block of eight entries gets a successor allocated and placement-constructed in the
    // arena, linked at the tail.
    if (lastBlock->count == lastBlock->entries.size())
    {
        auto* block = new (arena->allocate<EntryBlock> (1, alignof (EntryBlock))) EntryBlock {};
        lastBlock->next = block;
        lastBlock = block;
    }

    const auto word = reinterpret_cast<std::uintptr_t> (address);
    // Addresses need eight-byte alignment so the three low bits are free; e.g. an owned choice
    // parameter at 0x1000 is stored as 0x1000 | 1 | 4 = 0x1005. Groups never get the owned mark.
    jassert ((word & ~addressMask) == 0);
    lastBlock->entries[lastBlock->count++] = word | kind | (owned && kind != GroupKind ? ownedMark : 0);
}

int ParamHolder::count() const noexcept
{
    int total = 0;
    // A group with two parameters and a sub-group holding three counts 2 + 3 = 5.
    doForAllParametersOrContainers ([&total] (const auto&) { ++total; },
                                    [&total] (const ParamHolder& group) { total += group.count(); });
    return total;
}

void ParamHolder::reset()
{
    doForAllParameters (
        [] (auto& param, size_t)
        {
            auto& p = as_processor_parameter (param);
            // getDefaultValue is already normalised, so it goes straight to the host call.
            p.setValueNotifyingHost (p.getDefaultValue());
        });
}

void ParamHolder::connectParametersToProcessor (juce::AudioProcessor& processor)
{
    for (auto* block = &firstBlock; block != nullptr; block = block->next)
    {
        for (size_t i = 0; i < block->count; ++i)
        {
            auto& word = block->entries[i];
            auto* address = reinterpret_cast<void*> (word & addressMask);
            const auto kind = static_cast<Kind> (word & kindMask);
            if (kind == GroupKind)
            {
                static_cast<ParamHolder*> (address)->connectParametersToProcessor (processor);
                continue;
            }

            // Give up the group's claim before the processor takes over: should the hand-over
            // fail half-way, a leak is better than deleting the parameter twice.
            word &= ~ownedMark;
            if (kind == FloatKind)
                processor.addParameter (static_cast<FloatParameter*> (address));
            else if (kind == ChoiceKind)
                processor.addParameter (static_cast<ChoiceParameter*> (address));
            else
                processor.addParameter (static_cast<BoolParameter*> (address));
        }
    }
}

void ParamHolder::applyVersionStreaming (const Version& version)
{
    if (versionStreamingCallback)
        versionStreamingCallback (version);

    // The parameter callable does nothing; only sub-groups recurse, whether or not this group has
    // a step.
    doForAllParametersOrContainers ([] (auto&) {}, [&version] (ParamHolder& group) { group.applyVersionStreaming (version); });
}
} // namespace chowdsp
