#include <gtest/gtest.h>

#include <algorithm>

#include "dsp/params/voice.h"
#include "tests/app/app_session.h"
#include "tests/app/jack_recorder.h"
#include "tests/app/jack_server.h"

// A pad clicked in the real window is heard on the application's JACK outputs: the test runs its
// own JACK server (dummy driver, 48 kHz) and its own JACK client, which records the outputs.
namespace jack_hit_test
{
using vamba::test::App_Run;
using vamba::test::Jack_Port;
using vamba::test::wait_for;

constexpr double sample_rate = 48000.0;
constexpr auto quiet_frames = (size_t) (0.5 * sample_rate);
constexpr auto hit_frames = (size_t) (1.0 * sample_rate);

struct JackHit : vamba::test::Windowed_App_Test
{
    void SetUp() override
    {
        Windowed_App_Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto* program : { "jackd", "jack_lsp" })
            ASSERT_FALSE (vamba::test::find_program (program).empty()) << program << " is not installed: scripts/deps.sh installs it (Debian package jackd2)";
        ASSERT_TRUE (server.start()) << "the JACK server did not start: " << server.jackd.output();
    }

    vamba::test::Jack_Server server;
};

TEST_F (JackHit, APadClickedInTheWindowIsHeardOnTheOutputs)
{
    App_Run app;
    ASSERT_TRUE (app.start (server.variables)) << app.process.output();

    // The stereo main output: the two outputs the application connects to the server's playback.
    std::vector<Jack_Port> main;
    ASSERT_TRUE (wait_for ([&]
                           {
                               main.clear();
                               for (const auto& port : vamba::test::output_ports_of (server.ports(), "Vamba"))
                                   if (! port.connections.isEmpty())
                                       main.push_back (port);
                               return main.size() == 2;
                           },
                           60.0))
        << vamba::test::describe (server.ports());

    vamba::test::Jack_Recorder recorder (60.0);
    ASSERT_TRUE (recorder.open (server.name));
    for (size_t channel = 0; channel < main.size(); ++channel)
        ASSERT_TRUE (recorder.connect (main[channel].name, channel)) << main[channel].name;

    // Half a second of the idle instrument, then the kick's pad is clicked.
    ASSERT_TRUE (wait_for ([&] { return recorder.frames() >= quiet_frames; }, 60.0)) << "nothing recorded";
    const auto clicked_at = recorder.frames();
    ASSERT_TRUE (app.window.click (vamba::test::pad_centre (vamba::Voice::Kick_A)));
    ASSERT_TRUE (wait_for ([&] { return recorder.frames() >= clicked_at + hit_frames; }, 60.0)) << "the recording stopped";
    recorder.close();

    // Before the click the instrument is silent; the hit brings at least 40 dB more power and a peak above -30 dBFS.
    const auto quiet = recorder.mean_power (clicked_at - quiet_frames, clicked_at);
    const auto hit = recorder.mean_power (clicked_at, clicked_at + hit_frames);
    EXPECT_GT (hit, std::max (quiet * 1.0e4, 1.0e-6)) << "quiet " << quiet << ", hit " << hit;
    EXPECT_GT (recorder.peak (clicked_at, clicked_at + hit_frames), 0.0316f);

    ASSERT_TRUE (app.close_by_its_button());
    EXPECT_TRUE (app.process.exited_normally()) << app.process.status;
}
} // namespace jack_hit_test
