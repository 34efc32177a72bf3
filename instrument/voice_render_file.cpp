/*
 * Names and writes the WAV file of an offline voice render. The name joins the voice, the preset,
 * the date and the clock. The writer encodes the whole buffer into memory with the format chosen
 * by the file's extension, then hands those bytes to write_file_atomically. Each failure returns
 * false after one log line.
 */
#include "instrument/voice_render_file.h"

#include <memory>

#include <fmt/format.h>

#include "core/atomic_file.h"
#include "framework/audio_file_save_load_helper.h"
#include "framework/audio_stream_writer.h"
#include "instrument/voice_render.h"
#include "platform/log.h"

namespace vamba
{
juce::String voice_render_file_name (std::string_view voice_name, std::string_view voice_preset_name, juce::Time time)
{
    const auto date = time.formatted ("%Y-%m-%d");
    // For example, 9 h 5 min 7 s becomes "9:05:07": the hour is unpadded, while minutes and
    // seconds are padded to two digits.
    const auto clock = fmt::format ("{}:{:02}:{:02}", time.getHours(), time.getMinutes(), time.getSeconds());
    // The preset name and the date run together with no separator between them.
    const auto name = fmt::format ("Vamba_{}_{}{}_{}.wav", voice_name, voice_preset_name, date.toStdString(), clock);
    // The fmt text is UTF-8, so it is converted with its explicit byte length.
    return juce::File::createLegalFileName (juce::String::fromUTF8 (name.data(), (int) name.size()));
}

bool write_voice_render_file (chowdsp::AudioFileSaveLoadHelper& helper, const juce::File& file, const juce::AudioBuffer<float>& rendered)
{
    auto* format = helper.formatManager.findFormatForFileExtension (file.getFileExtension());
    // An extension no registered format claims ends the write before anything is encoded.
    if (format == nullptr)
    {
        chowdsp::log ("Unable to determine audio format for file {}", file.getFullPathName());
        return false;
    }

    // The whole file is made in memory first and then replaces the old one in one step.
    juce::MemoryBlock bytes;
    // Passing false makes the stream write from the start of the empty block instead of appending
    // to it.
    if (! chowdsp::write_audio_to_stream (*format, std::make_unique<juce::MemoryOutputStream> (bytes, false), rendered, voice_render::sample_rate, file))
        return false;

    (void) file.getParentDirectory().createDirectory();
    // The folder result is ignored: a folder that could not be made shows up as this write
    // failing.
    if (! write_file_atomically (file, bytes.getData(), bytes.getSize()))
    {
        chowdsp::log ("Unable to write voice file {}", file.getFullPathName());
        return false;
    }
    return true;
}
} // namespace vamba
