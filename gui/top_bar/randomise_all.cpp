/*
 * Gathers the randomise-all list and hands it to the state's randomiser. `randomise_all` opens a
 * scratch frame, sizes a list with `randomise_all_capacity`, fills it from index zero through
 * `collect_randomise_all`, formats the log line in the same frame, and passes only the filled part
 * of the list to `state::randomize_params`.
 */
#include "gui/top_bar/randomise_all.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "core/randomiser.h"
#include "core/state.h"
#include "gui/panels/edit/voice_randomiser.h"
#include "gui/shell/context.h"
#include "instrument/processor.h"

namespace vamba::gui
{
namespace
{
    /** Entries a voice can hand over without a parameter behind them: five main knobs and four
        effect controls at most. */
    constexpr std::size_t empty_entries_per_voice = 9;

    /** Room for the log line: its fixed words, a count and "false". */
    constexpr std::size_t log_text_capacity = 96;
} // namespace

bool collect_randomise_all (std::span<state::Random_Param> list, std::size_t& count, Vamba& processor, bool calibration)
{
    auto fits = true;
    // The push comes before `&& fits` so every voice is still collected after an earlier one did
    // not fit.
    for (auto* voice : processor.get_voices().voices)
        fits = push_voice_random_params (list, count, *voice, true, true, calibration) && fits;
    if (calibration)
        fits = state::push_random_master_params (list, count, processor.getState()) && fits;
    return fits;
}

std::size_t randomise_all_capacity (Vamba& processor)
{
    // Example: 18 voices add 18 * 9 = 162 slots to the instrument's parameter count.
    return static_cast<std::size_t> (processor.getParameters().size()) + processor.get_voices().voices.size() * empty_entries_per_voice;
}

void randomise_all (Context& context, bool calibration)
{
    auto& processor = context.processor;
    const auto frame = context.scratch.create_frame();

    const auto capacity = randomise_all_capacity (processor);
    const std::span list { context.scratch.allocate<state::Random_Param> (capacity), capacity };
    // The arena hands out raw memory, so the entries are constructed before
    // `collect_randomise_all` writes into them.
    std::uninitialized_default_construct (list.begin(), list.end());
    std::size_t count = 0;
    // Its result is not checked: whatever fitted is randomised, because only the first `count`
    // entries are passed on.
    collect_randomise_all (list, count, processor, calibration);

    auto* text = context.scratch.allocate<char> (log_text_capacity);
    const auto written = fmt::format_to_n (text, log_text_capacity, "Randomizing all {} parameters (Calibration parameters: {})!", count, calibration);
    // `written.size` is the full formatted length, which can exceed the buffer, so the view is cut
    // to the 96 chars actually written.
    const std::string_view log_text { text, std::min (static_cast<std::size_t> (written.size), log_text_capacity) };

    state::randomize_params (processor.getState(), list.first (count), log_text);
}
} // namespace vamba::gui
