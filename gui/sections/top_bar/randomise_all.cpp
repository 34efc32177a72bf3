/*
 * Builds one randomise-all request in the context's scratch arena and hands it to the state's
 * randomiser. The editor link gives an upper bound on how many parameters it can offer, fills a
 * list of that size and reports in `count` how many entries it used. A log line is formatted into
 * a fixed buffer beside the list.
 */
#include "gui/sections/top_bar/randomise_all.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "core/randomiser.h"
#include "gui/context/context.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
namespace randomise_all_text
{
    /** Room for the log line: its fixed words, a count and "false". */
    constexpr std::size_t log_text_capacity = 96;
} // namespace randomise_all_text

void randomise_all (Context& context, bool calibration)
{
    using randomise_all_text::log_text_capacity;
    // Kept in a local so that it outlives every scratch allocation below.
    const auto frame = context.scratch.create_frame();

    const auto capacity = context.link.randomise_all_capacity();
    const std::span list { context.scratch.allocate<state::Random_Param> (capacity), capacity };
    // Entries must be constructed before `collect_randomise_all` writes into them.
    std::uninitialized_default_construct (list.begin(), list.end());
    std::size_t count = 0;
    context.link.collect_randomise_all (list, count, calibration);

    auto* text = context.scratch.allocate<char> (log_text_capacity);
    const auto written = fmt::format_to_n (text, log_text_capacity, "Randomizing all {} parameters (Calibration parameters: {})!", count, calibration);
    // `written.size` is the full text's length, not what fit. If the line needs 120 characters,
    // only 96 are written, and the view is clamped to those 96.
    const std::string_view log_text { text, std::min (static_cast<std::size_t> (written.size), log_text_capacity) };

    // Only the `count` entries that were filled are passed, not the whole buffer.
    state::randomize_params (context.state, list.first (count), log_text);
}
} // namespace vamba::gui
