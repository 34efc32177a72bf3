#pragma once

#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "gui/sections/mix_page/voice_drag_out.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
/** A WAV file as JUCE's reader sees it; `valid` false when the reader refuses it. */
struct Read_Wav
{
    bool valid = false;
    double sample_rate = 0.0;
    int channels = 0;
    int bits = 0;
    bool floating_point = false;
    juce::AudioBuffer<float> samples;
};

inline Read_Wav read_wav (const juce::File& file)
{
    Read_Wav wav;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return wav;
    wav.valid = true;
    wav.sample_rate = reader->sampleRate;
    wav.channels = (int) reader->numChannels;
    wav.bits = (int) reader->bitsPerSample;
    wav.floating_point = reader->usesFloatingPointData;
    wav.samples.setSize (wav.channels, (int) reader->lengthInSamples);
    reader->read (&wav.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return wav;
}

/** An open editor whose drag-outs are watched instead of handed to the platform: each offer
    records the file and what it held at that moment. */
struct Drag_Out_Rig
{
    struct Offer
    {
        juce::File file;
        juce::Component* source = nullptr;
        juce::int64 size_when_offered = 0;
        bool readable_when_offered = false;
        std::function<void()> on_dropped;
    };

    Drag_Out_Rig()
    {
        gui::set_file_drag_offer ([this] (const juce::File& file, juce::Component& source, std::function<void()> on_dropped)
                                  { offers.push_back ({ file, &source, file.getSize(), read_wav (file).valid, std::move (on_dropped) }); });
    }

    ~Drag_Out_Rig()
    {
        gui::set_file_drag_offer ({});
        close_editor (rig.processor, editor);
    }

    gui::Context& context() { return editor->root_editor.context; }
    gui::Voice_Previews& previews() { return editor->root_editor.voice_previews; }
    state::ExtraState& values() { return rig.values(); }

    /** Drags `voice` out at `time` from the root editor and answers the file it offered, or a
        default file when none was offered. */
    juce::File drag_out (Voice voice, juce::Time time)
    {
        const auto before = offers.size();
        gui::start_voice_drag_out (context(), previews(), voice, time, editor->root_editor);
        return offers.size() > before ? offers.back().file : juce::File {};
    }

    Prepared_Processor rig;
    std::unique_ptr<Editor> editor = open_editor (rig.processor);
    std::vector<Offer> offers;
};
} // namespace vamba::test
