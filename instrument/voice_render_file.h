#pragma once

#include <string_view>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace chowdsp
{
class AudioFileSaveLoadHelper;
}

namespace vamba
{
/** The file name of a voice rendered at `time`: "Vamba_{voice}_{voice preset}{date}_{clock}.wav"
    with the date as "%Y-%m-%d" and the clock as H:MM:SS (the hour without a leading zero), both in
    local time, made a legal file name, which drops the clock's colons (and every other character a
    file name may not hold) and keeps it to 128 characters. */
juce::String voice_render_file_name (std::string_view voice_name, std::string_view voice_preset_name, juce::Time time);

/** Writes every channel of `rendered` as a WAV file of 32-bit floating-point samples at 48 kHz,
    replacing any file of that name in one step, so a second render within the same second never
    lands behind the first. Creates the missing folders above the file. Answers true only when the
    writer was made, every sample written and the file complete on disk; a failure logs one line. */
bool write_voice_render_file (chowdsp::AudioFileSaveLoadHelper& helper, const juce::File& file, const juce::AudioBuffer<float>& rendered);
} // namespace vamba
