/*
 * Registers the shared dense-hit and silence-after-hold benchmarks for the clap, snare A and snare
 * B voices. Each instance pairs a voice type with its parameter set and the Voice index passed to
 * test::VoiceUnderTest. Dense runs report in milliseconds and silent runs in microseconds.
 */
#include "bench/voice_bench_harness.h"
#include "dsp/voices/clap.h"
#include "dsp/voices/snare_a.h"
#include "dsp/voices/snare_b.h"

namespace
{
using namespace vamba;
using namespace vamba::bench;

BENCHMARK (DenseHits<dsp::ClapVoice, dsp::ClapParams, Voice::Clap>)->Name ("ClapDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (SilenceAfterHold<dsp::ClapVoice, dsp::ClapParams, Voice::Clap>)->Name ("ClapSilenceAfterHold")->Unit (benchmark::kMicrosecond);
BENCHMARK (DenseHits<dsp::SnareVoiceA, dsp::SnareAParams, Voice::Snare_A>)->Name ("SnareADenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (SilenceAfterHold<dsp::SnareVoiceA, dsp::SnareAParams, Voice::Snare_A>)->Name ("SnareASilenceAfterHold")->Unit (benchmark::kMicrosecond);
BENCHMARK (DenseHits<dsp::SnareVoiceB, dsp::SnareBParams, Voice::Snare_B>)->Name ("SnareBDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (SilenceAfterHold<dsp::SnareVoiceB, dsp::SnareBParams, Voice::Snare_B>)->Name ("SnareBSilenceAfterHold")->Unit (benchmark::kMicrosecond);
} // namespace
