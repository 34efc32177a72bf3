#include "dsp/effects/hysteresis_model.h"

namespace vamba::dsp::hysteresis
{
void HysteresisProcessing::set_sample_rate (double newSampleRate) noexcept
{
    sample_rate = newSampleRate;
    sample_period = 1.0 / sample_rate;
    step_weight = sample_period / 1.9;
    field_rate_scale = 1.75 / sample_period;
    clear_state();
}

void HysteresisProcessing::clear_state() noexcept
{
    prev_m = 0.0;
    prev_h = 0.0;
    prev_h_rate = 0.0;
}

void HysteresisProcessing::set_saturation (float s) noexcept
{
    m_s = 0.5 + 1.5 * (1.0 - (double) s);

    // The drive term is formed in single precision, as the amount arrives as a float.
    const float drive = 1.25f - 0.75f * s;
    a = m_s / (0.01 + 6.0 * (double) drive);

    k = 0.47875;
    c = 0.49;
    one_minus_c = 0.51;
    coercion = one_minus_c * k;
    upper_limit = 20.0;

    // Runs per sample while the amount glides: one more division, for 1 / a, and the rest products.
    one_over_a = 1.0 / a;
    ms_over_a = m_s * one_over_a;
    alpha_ms_over_a = alpha * ms_over_a;
    c_ms_over_a = c * ms_over_a;
    alpha_c_ms_over_a = alpha * c_ms_over_a;
    alpha_c_ms_over_a2 = alpha_c_ms_over_a * one_over_a;
    alpha2_c_ms_over_a2 = alpha * alpha_c_ms_over_a2;
}

void HysteresisProcessing::settle() noexcept
{
    // Written so that a NaN, which fails every comparison, also counts as died away.
    const auto flushed = [] (double x) { return (x < -restThreshold || x > restThreshold) ? x : 0.0; };

    prev_h = flushed (prev_h);
    prev_h_rate = flushed (prev_h_rate);

    if (prev_h == 0.0 && prev_h_rate == 0.0)
        prev_m = 0.0;
}
} // namespace vamba::dsp::hysteresis
