/*
 * Renders four hits of each kick voice and both tom voices twice, once with the effects chain
 * running and once dry, and checks that every render peaks above 0.05. Each render goes to
 * writeRenderIfAsked, with a "_dry" suffix on the dry pass. Each pass builds a fresh Rendered, so
 * no voice state carries from the wet pass into the dry one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/voices/kick_a.h"
#include "dsp/voices/kick_b.h"
#include "dsp/voices/tom_voice.h"
#include "tests/dsp/voices/voice_checks.h"
#include "testing/voice_fixture.h"

/** Renders for listening of the voices whose own tests write none: the kicks and the toms, each
    with its chain and dry. */
namespace
{
using namespace vamba;
namespace checks = test::voice_checks;

// Members are built in declaration order, and each one needs the ones above it: params registers
// with root, the voice takes params and the arena, and the rig wraps the voice. Reordering them
// would hand a later member an unconstructed one.
template <typename Voice, typename Params>
struct Rendered
{
    chowdsp::ParamHolder root;
    Params params { &root };
    dsp::DrumVoice::ConstructionArena arena { test::voiceConstructionArenaBytes };
    Voice voice { params, &arena };
    test::VoiceRig rig { voice };
};

template <typename Voice, typename Params>
void renderBoth (const std::string& name)
{
    for (const auto runEffects : { true, false })
    {
        Rendered<Voice, Params> rendered;
        const auto out = checks::renderHits (rendered.rig, 4, 0.25, 1.5, runEffects);
        checks::writeRenderIfAsked (name + (runEffects ? ".wav" : "_dry.wav"), out, 48000.0);
        // A peak above 0.05 shows the pass made sound rather than silence. The failure message
        // names the voice and marks the dry pass.
        EXPECT_GT (checks::peakOf (out), 0.05f) << name << (runEffects ? "" : " dry");
    }
}

TEST (VoiceRenders, KicksAndTomsRenderForListeningWhenAsked)
{
    renderBoth<dsp::KickVoiceA, dsp::KickAParams> ("kick_a");
    renderBoth<dsp::KickVoiceB, dsp::KickBParams> ("kick_b");
    renderBoth<dsp::TomVoice<dsp::TomsMode::Low>, dsp::TomParams<dsp::TomsMode::Low>> ("tom_low");
    renderBoth<dsp::TomVoice<dsp::TomsMode::High>, dsp::TomParams<dsp::TomsMode::High>> ("tom_high");
}
} // namespace
