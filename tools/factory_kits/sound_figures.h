#pragma once

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

namespace vamba::factory
{
/** What a listener notices first about a rendered kit, as numbers. */
struct SoundFigures
{
    double peakDb = 0.0;       // loudest sample of either channel, dBFS
    double rmsDb = 0.0;        // over the bar, both channels
    double centroidHz = 0.0;   // power-weighted mean frequency of the bar: dark or bright
    double lowShare = 0.0;     // share of the bar's power below 120 Hz: the weight of the low end
    double highShare = 0.0;    // share above 6 kHz: the air and the sizzle
    double tailSeconds = 0.0;  // from the end of the bar until 50 ms windows stay below -60 dBFS
    double width = 0.0;        // side over mid power: 0 for mono
    std::array<double, 10> octaveDb {}; // the bar's power in the octaves around 31.5 Hz .. 16 kHz, dB of the whole
};

/** How far apart two kits sound in balance: the RMS difference of their octave levels, in dB. */
double octave_distance (const SoundFigures& a, const SoundFigures& b);

SoundFigures measure (const juce::AudioBuffer<float>& render, double sampleRate, int barLength);
} // namespace vamba::factory
