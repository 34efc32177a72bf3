/*
 * Registers the shared dense-hit and silence-after-hold benchmarks for the rimshot, block and
 * cowbell voices. Each instance pairs a voice type with its parameter set and the Voice index
 * passed to test::VoiceUnderTest. Dense runs report in milliseconds and silent runs in
 * microseconds.
 */
#include "bench/voice_bench_harness.h"
#include "dsp/voices/block.h"
#include "dsp/voices/cowbell.h"
#include "dsp/voices/rim.h"

namespace
{
using namespace vamba;
using namespace vamba::bench;

BENCHMARK (DenseHits<dsp::RimVoice, dsp::RimParams, Voice::Rimshot>)->Name ("RimDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (SilenceAfterHold<dsp::RimVoice, dsp::RimParams, Voice::Rimshot>)->Name ("RimSilenceAfterHold")->Unit (benchmark::kMicrosecond);
BENCHMARK (DenseHits<dsp::BlockVoice, dsp::BlockParams, Voice::Block>)->Name ("BlockDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (SilenceAfterHold<dsp::BlockVoice, dsp::BlockParams, Voice::Block>)->Name ("BlockSilenceAfterHold")->Unit (benchmark::kMicrosecond);
BENCHMARK (DenseHits<dsp::CowbellVoice, dsp::CowbellParams, Voice::Cowbell>)->Name ("CowbellDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (SilenceAfterHold<dsp::CowbellVoice, dsp::CowbellParams, Voice::Cowbell>)->Name ("CowbellSilenceAfterHold")->Unit (benchmark::kMicrosecond);
} // namespace
