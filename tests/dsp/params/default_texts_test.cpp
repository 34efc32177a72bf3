#include <algorithm>

#include <gtest/gtest.h>

#include "core/params_state.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace default_texts_test
{
using namespace vamba::test;

// Every parameter of the whole tree, at its default: the text the host shows reads back as a value
// whose text is the same. A text one unit low (24 Hz for a default of 25) would read back as 24,
// which the normalised range returns as 23.999998 and shows as "23 Hz".
TEST (DefaultTexts, EveryDefaultsTextReadsBackAsTheSameText)
{
    vamba::state::ParamsState state;
    const auto params = walk (state);
    ASSERT_GT (params.size(), 1000u);
    for (auto* param : params)
    {
        const auto text = param->getCurrentValueAsText();
        const auto read_back = param->getText (param->getValueForText (text), 0);
        EXPECT_EQ (read_back, text) << param->getParameterID();
    }
}

struct Stated
{
    const char* id;
    const char* text;
};

// Defaults whose normalised round trip lands a hair below their whole number.
constexpr Stated whole_number_defaults[] = {
    { "cowbell_ring_mod_rate", "25 Hz" },   { "hat_a_ring_mod_rate", "25 Hz" },      { "hat_open_ring_mod_rate", "25 Hz" },
    { "hat_b_metal_osc1", "820 Hz" },       { "hat_b_metal_osc2", "317 Hz" },        { "hat_open_metal_osc1", "820 Hz" },
    { "hat_open_metal_osc2", "317 Hz" },    { "tom_high_rumble_low_cut", "268 Hz" }, { "tom_low_rumble_high_cut", "402 Hz" },
    { "swing_amount", "0%" },
};

TEST (DefaultTexts, ADefaultOnAWholeNumberShowsThatNumber)
{
    vamba::state::ParamsState state;
    const auto params = walk (state);
    for (const auto& [id, text] : whole_number_defaults)
    {
        const auto found = std::find_if (params.begin(), params.end(), [id = id] (auto* p) { return p->getParameterID() == id; });
        ASSERT_NE (found, params.end()) << id;
        auto& param = **found;
        EXPECT_EQ (param.getText (param.getDefaultValue(), 0), text) << id;
        EXPECT_EQ (param.getCurrentValueAsText(), text) << id;
    }
}
} // namespace default_texts_test
