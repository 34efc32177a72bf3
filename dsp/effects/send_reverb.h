#pragma once

#include "dsp/effects/reverb_fdn_config.h"
#include "dsp/effects/reverb_predelay.h"
#include "dsp/effects/send_effect.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/reverb_params.h"
#include "framework/parameter_changes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace vamba::dsp
{
/** The send reverb: a tempo-syncable pre-delay into a twelve-line feedback delay network.

    Per sample, with o_k the output of line k and x_L, x_R the pre-delayed input:
        m_k = o_k - (1/6) sum_j o_j                      (Householder mixing, I - (2/12) 1 1^T)
        line_k <- shelf_k (m_k) + (k even ? x_L : x_R)
        L = sum_j (b m_2j + a m_2j+1),  R = sum_j (a m_2j + b m_2j+1),
        a = sqrt (0.5 + 0.5 w),  b = sqrt (0.5 - 0.5 w)   (w: width)
    Line k's shelf gives 0.001^(t / T) for its length t, with T the low decay time at DC and the
    high decay time at Nyquist, so every line falls 60 dB in the set decay time. Lines 0 and 1
    sway by up to 10 % with two slow sine oscillators, which smears the modes.

    The reverb goes idle once it has had no input and its output has died away (after at least
    0.35 s awake), and then skips all processing. All of its storage (4 MB of delay lines) is part
    of the object, so it is placed once in its owner's construction arena. */
class ReverbSend final : public SendEffect
{
public:
    static constexpr int numLines = chowdsp::Reverb::DefaultFDNConfig::numChannels;
    static constexpr int lineSize = 65536;
    static_assert ((lineSize & (lineSize - 1)) == 0, "reads wrap with a mask");
    /** Smoothing, line lengths and decay filters move once per chunk of this many samples. */
    static constexpr int chunkSize = 32;
    /** Stand-in for a host tempo that is missing, zero, negative or not finite. */
    static constexpr double fallbackTempoBpm = 120.0;

    /** Where each preparation gets the seed of each line's length. */
    using SeedSource = std::uint32_t (*)();
    /** One value of the system's random device. */
    static std::uint32_t system_random_seed();

    explicit ReverbSend (ReverbParams& reverbParams);
    ~ReverbSend() override;

    void reset() override;
    void prepareSendEffect (double sampleRate, int maxBlockSize) override;
    void processSendEffect (const chowdsp::BufferView<float>& bus, double tempoBpm) override;

    /** Computes the smoothed values' targets from the parameters; `force` jumps to them. */
    void setParameters (bool force) noexcept;

    /** The pre-delay for the current parameters at `tempoBpm`, in samples: the synced rhythm or the
        free time, limited to what the pre-delay line holds. */
    float predelay_samples (double tempoBpm) const noexcept;

    /** Tests pin the line lengths with a fixed seed; everyone else keeps the random device. */
    void set_seed_source (SeedSource source) noexcept { seed_source = source; }

    const chowdsp::Reverb::DefaultFDNConfig& get_fdn_config() const noexcept { return fdn; }
    bool is_active() const noexcept { return active; }

private:
    /** A quadrature sine oscillator (x, y): out = y, then x += e y, y -= e x. */
    struct SineLFO
    {
        float x = -1.0f, y = 0.0f, e = 0.0f, frequency = 1.0f, sample_rate = 48000.0f;
        float last_output = 0.0f;

        void prepare (float fs) noexcept;
        void reset() noexcept
        {
            x = -1.0f;
            y = 0.0f;
            last_output = 0.0f;
        }
        float next() noexcept
        {
            last_output = y;
            x += e * y;
            y -= e * x;
            return last_output;
        }
    };

    void draw_delay_multipliers() noexcept;
    void process_network (float* left, float* right, int numSamples) noexcept;
    void update_chunk (int numSamples, float crossoverHz) noexcept;

    ReverbParams& params;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> size_ms, decay_low_ms, decay_high_ms;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mod_depth, width;
    chowdsp::SmoothedBufferValue<float> level_smoother;

    ReverbPreDelay predelay;
    std::array<std::array<float, lineSize>, numLines> lines {};
    int line_write_position = 0;

    chowdsp::Reverb::DefaultFDNConfig fdn;
    std::array<float, numLines> line_lengths {};
    std::array<float, numLines> read_positions {};

    SineLFO lfo_1, lfo_2;

    float sample_rate = 48000.0f;
    float samples_per_ms = 48.0f;

    float last_peak = 0.0f;
    int active_samples = 0;
    bool active = false;
    /** Whether a knob moved since the idle reverb last took them. */
    chowdsp::ParameterChangeWatch idle_knob_changes;

    SeedSource seed_source = &system_random_seed;
};
} // namespace vamba::dsp
