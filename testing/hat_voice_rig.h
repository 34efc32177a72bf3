#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/param_holder.h"
#include "testing/voice_fixture.h"

namespace vamba::test
{
/** One hat voice on its own parameter set and construction arena, driven by a VoiceRig. */
template <typename Params, typename Voice>
struct HatVoiceSetup
{
    chowdsp::ParamHolder root;
    Params params { &root };
    chowdsp::ArenaAllocator<std::vector<std::byte>> constructionArena { voiceConstructionArenaBytes };
    Voice voice { params, &constructionArena };
    VoiceRig rig { voice };
};

/** What one hit sounded like: every sample from the press on, and how long the voice rendered. */
struct HitReport
{
    std::vector<float> samples;
    int soundingSamples = 0;
    bool fellSilent = false;
    bool allFinite = true;
    float peak = 0.0f;
};

/** Presses the pad and renders blocks until the voice stops rendering, or `maxSeconds` pass. */
inline HitReport hitAndListen (VoiceRig& rig, double sampleRate, int blockSize, double maxSeconds)
{
    HitReport report;
    rig.press();
    const auto maxBlocks = (int) std::ceil (maxSeconds * sampleRate / blockSize);
    for (int b = 0; b < maxBlocks; ++b)
    {
        if (! rig.render (blockSize).first)
        {
            report.fellSilent = true;
            break;
        }
        report.soundingSamples += blockSize;
        for (auto x : rig.output())
        {
            report.allFinite = report.allFinite && std::isfinite (x);
            report.peak = std::max (report.peak, std::abs (x));
            report.samples.push_back (x);
        }
    }
    return report;
}
} // namespace vamba::test
