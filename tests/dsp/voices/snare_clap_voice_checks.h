#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

#include "dsp/voices/drum_voice.h"
#include "tests/dsp/voices/voice_checks.h"

/** The generic voice checks, plus the calibration groups of the clap/snare effect chain
    (disperser to filter) that the snares, clap, ride and crash share. */
namespace vamba::test::snare_clap
{
using namespace voice_checks;

struct GroupShape
{
    std::string_view name;
    size_t count;
};

/** Disperser, exciter, saturation, transient shaper, compressor and filter, in chain order. */
inline void expectSnareClapChainGroups (const dsp::DrumVoice& voice)
{
    static constexpr GroupShape expected[] = { { "Dispersion", 2 }, { "Exciter", 2 }, { "Saturation", 2 },
                                               { "Transient Shaper", 3 }, { "Compressor", 2 }, { "Filter", 3 } };
    ASSERT_NE (voice.effectsChain.get(), nullptr);
    const auto groups = voice.effectsChain->getTweakParams();
    ASSERT_EQ (groups.size(), std::size (expected));
    for (size_t g = 0; g < groups.size(); ++g)
    {
        EXPECT_EQ (groups[g].name, expected[g].name) << g;
        EXPECT_EQ (groups[g].params.size(), expected[g].count) << expected[g].name;
    }
}
} // namespace vamba::test::snare_clap
