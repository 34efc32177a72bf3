#pragma once

#include <juce_core/juce_core.h>

#include <jack/jack.h>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace vamba::test
{
/** The few libjack calls the recorder makes, loaded at run time as the framework loads them. */
struct Jack_Library
{
    void* library = dlopen ("libjack.so.0", RTLD_LAZY);
#define VAMBA_JACK_FN(name) decltype (&::name) name = library != nullptr ? reinterpret_cast<decltype (&::name)> (dlsym (library, #name)) : nullptr
    VAMBA_JACK_FN (jack_client_open);
    VAMBA_JACK_FN (jack_client_close);
    VAMBA_JACK_FN (jack_port_register);
    VAMBA_JACK_FN (jack_port_get_buffer);
    VAMBA_JACK_FN (jack_port_name);
    VAMBA_JACK_FN (jack_set_process_callback);
    VAMBA_JACK_FN (jack_activate);
    VAMBA_JACK_FN (jack_deactivate);
    VAMBA_JACK_FN (jack_connect);
#undef VAMBA_JACK_FN

    bool loaded() const
    {
        return jack_client_open != nullptr && jack_client_close != nullptr && jack_port_register != nullptr && jack_port_get_buffer != nullptr
               && jack_port_name != nullptr && jack_set_process_callback != nullptr && jack_activate != nullptr && jack_deactivate != nullptr
               && jack_connect != nullptr;
    }
};

/** A small JACK client of the test's own that records what reaches its two inputs, the way a
    musician records an instrument's output. Its memory is taken before it starts; the process
    callback only copies into it and publishes the count of frames written. */
class Jack_Recorder
{
public:
    explicit Jack_Recorder (double seconds, double sampleRate = 48000.0)
    {
        for (auto& channel : recorded)
            channel.resize ((size_t) (seconds * sampleRate));
    }

    ~Jack_Recorder() { close(); }

    Jack_Recorder (const Jack_Recorder&) = delete;
    Jack_Recorder& operator= (const Jack_Recorder&) = delete;

    /** Joins the named server (never starts one), with two inputs, and starts recording. */
    bool open (const std::string& server)
    {
        if (! jack.loaded())
            return false;
        jack_status_t status {};
        client = jack.jack_client_open ("vamba_test_recorder", static_cast<jack_options_t> (JackNoStartServer | JackServerName), &status, server.c_str());
        if (client == nullptr)
            return false;
        for (size_t i = 0; i < inputs.size(); ++i)
            if ((inputs[i] = jack.jack_port_register (client, i == 0 ? "in_1" : "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0)) == nullptr)
                return false;
        return jack.jack_set_process_callback (client, &Jack_Recorder::process, this) == 0 && jack.jack_activate (client) == 0;
    }

    /** Connects an output port of another client to input `channel` (0 or 1). */
    bool connect (const juce::String& source, size_t channel)
    {
        return client != nullptr && channel < inputs.size() && jack.jack_connect (client, source.toRawUTF8(), jack.jack_port_name (inputs[channel])) == 0;
    }

    void close()
    {
        if (client == nullptr)
            return;
        jack.jack_deactivate (client);
        jack.jack_client_close (client);
        client = nullptr;
    }

    /** Frames recorded so far. */
    size_t frames() const { return written.load (std::memory_order_acquire); }

    /** The mean power of both channels over frames [begin, end). */
    double mean_power (size_t begin, size_t end) const
    {
        end = std::min (end, frames());
        if (end <= begin)
            return 0.0;
        double sum = 0.0;
        for (const auto& channel : recorded)
            for (size_t i = begin; i < end; ++i)
                sum += (double) channel[i] * (double) channel[i];
        return sum / (double) (2 * (end - begin));
    }

    /** The largest magnitude of either channel over frames [begin, end). */
    float peak (size_t begin, size_t end) const
    {
        end = std::min (end, frames());
        float largest = 0.0f;
        for (const auto& channel : recorded)
            for (size_t i = begin; i < end; ++i)
                largest = std::max (largest, std::abs (channel[i]));
        return largest;
    }

private:
    static int process (jack_nframes_t count, void* self)
    {
        auto& recorder = *static_cast<Jack_Recorder*> (self);
        const auto start = recorder.written.load (std::memory_order_relaxed);
        const auto n = std::min ((size_t) count, recorder.recorded[0].size() - start);
        for (size_t c = 0; c < recorder.inputs.size(); ++c)
        {
            const auto* in = static_cast<const float*> (recorder.jack.jack_port_get_buffer (recorder.inputs[c], count));
            std::copy (in, in + n, recorder.recorded[c].begin() + (std::ptrdiff_t) start);
        }
        recorder.written.store (start + n, std::memory_order_release);
        return 0;
    }

    Jack_Library jack;
    jack_client_t* client = nullptr;
    std::array<jack_port_t*, 2> inputs {};
    std::array<std::vector<float>, 2> recorded;
    std::atomic<size_t> written { 0 };
};
} // namespace vamba::test
