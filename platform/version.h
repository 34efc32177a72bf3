#pragma once

#include <compare>
#include <cstddef>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace chowdsp
{
namespace version_detail
{
    /** Reads the first run of decimal digits in the text, after skipping everything before it;
        a minus sign right before the digits makes the number negative. Numbers longer than nine
        digits wrap around in 32 bits. Stores the index just past the digits in `pos` when given.
        Throws std::invalid_argument ("stoi") when the text holds no digit. */
    int stoi (std::string_view text, size_t* pos = nullptr);
} // namespace version_detail

/** A program version major.minor.patch; compares by major, then minor, then patch. */
struct Version
{
    int major = 0;
    int minor = 0;
    int patch = 0;

    constexpr Version() = default;
    constexpr Version (int majorVersion, int minorVersion, int patchVersion)
    {
        // Assigned in the body: some C libraries define function-like macros named major and minor.
        major = majorVersion;
        minor = minorVersion;
        patch = patchVersion;
    }

    /** "1.2.3" or "1.2" (patch 0); any other number of dots gives 0.0.0.
        Throws std::invalid_argument ("stoi") when a part it reads holds no digit. */
    explicit Version (std::string_view text);

    /** The integer form of saved states: major x 10000 + minor x 100 + patch. */
    constexpr int getVersionHint() const noexcept { return major * 10000 + minor * 100 + patch; }
    static constexpr Version fromVersionHint (int hint) noexcept { return { hint / 10000, (hint % 10000) / 100, hint % 100 }; }

    /** The older state form's version element: its text reduced to digits and dots and split
        at every dot; unreadable or missing parts count as 0. Never throws. */
    static Version deserialize (const nlohmann::json& element);

    friend constexpr auto operator<=> (const Version&, const Version&) = default;
};
} // namespace chowdsp
