/*
 * Builds a mixer strip's duck switches at run time, one per voice in Voice order, because their
 * identifiers are derived from the enumerator names. Each text is formatted into the parameter
 * tree's arena inside a frame that is released after every voice.
 */
#include "dsp/params/voice_ducker_params.h"

#include <algorithm>

#include <fmt/format.h>

namespace vamba::dsp
{
namespace
{
    /** Formats into scratch taken from the tree's arena; the caller's frame gives it back. */
    juce::String format_in_arena (chowdsp::ChainedArenaAllocator& arena,
                                  std::string_view format,
                                  std::string_view first,
                                  std::string_view second)
    {
        // Measuring first lets the arena hand out exactly the bytes needed; no terminator is
        // written, so the String is given the length explicitly.
        const auto size = fmt::formatted_size (fmt::runtime (format), first, second);
        auto* text = arena.allocate<char> (size, 1);
        fmt::format_to_n (text, size, fmt::runtime (format), first, second);
        return juce::String::fromUTF8 (text, static_cast<int> (size));
    }

    /** "High_Hat_Closed_A" -> "HighHatClosedA"; enumerator names are short, so this fits on the stack. */
    struct JoinedName
    {
        explicit JoinedName (std::string_view name) noexcept
        {
            // Underscores are dropped and anything past 32 characters is cut; "High_Hat_Closed_A"
            // leaves 14.
            for (const auto c : name)
                if (c != '_' && length < sizeof (characters))
                    characters[length++] = c;
        }

        std::string_view view() const noexcept { return { characters, length }; }

        char characters[32] {};
        size_t length = 0;
    };
} // namespace

VoiceDuckerParams::~VoiceDuckerParams() = default;

void VoiceDuckerParams::build_switches (std::string_view idPrefix, std::string_view namePrefix, int versionHint)
{
    constexpr auto enumeratorNames = enum_names<Voice>();
    auto& arena = getArena();

    for (size_t j = 0; j < num_voices; ++j)
    {
        const auto frame = arena.create_frame(); // eighteen formats leave nothing behind in the arena
        const JoinedName source { enumeratorNames[j] };
        // With prefix "tonal_mixer_" and voice Kick_A, this gives "tonal_mixer_dkKickA".
        const auto id = format_in_arena (arena, "{}dk{}", idPrefix, source.view());
        // Uses the short pad name, so the tonal strip's switch for the closed hat is named "tonal
        // duck hat a".
        const auto name = format_in_arena (arena, "{} duck {}", namePrefix, constants::voice_names[j]);
        switches[j] = chowdsp::OptionalPointer<chowdsp::BoolParameter> (juce::ParameterID { id, versionHint }, name, false);
    }
}
} // namespace vamba::dsp
