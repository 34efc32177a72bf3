// Makes the "Factory" pack: writes each kit design as a preset file with the program's own
// writer, and renders each preset file through the instrument for looking and listening.
//
//   factory_kits list                          every parameter: identifier, range, default
//   factory_kits write <folder>                the kits' preset files (resources/factory/Factory)
//   factory_kits render <folder> <wav folder>  INIT and every preset of the folder playing the
//                                              groove bar, as WAV files, with their figures
//   factory_kits voices <folder>               each voice of each preset alone: its peak
//
// It runs in a temporary home of its own, so it never reads or writes a person's files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "factory_kits/kit_designs.h"
#include "factory_kits/sound_figures.h"
#include "framework/param_access.h"
#include "instrument/plugin_factory.h"
#include "instrument/processor.h"
#include "presets/preset_file.h"
#include "presets/preset_loader.h"
#include "testing/groove_render.h"
#include "testing/isolated_home.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double tailSeconds = 3.0;

/** A fixed identifier per name, in the form of a random one (version 4, variant 10): the files
    come out byte for byte the same at every run, and each kit keeps its identity. */
std::string preset_id_for (const std::string& name)
{
    const auto fnv = [&name] (uint64_t hash)
    {
        for (const auto c : name)
            hash = (hash ^ (uint8_t) c) * 0x100000001b3ull;
        return hash;
    };
    const uint64_t halves[] { fnv (0xcbf29ce484222325ull), fnv (0x84222325cbf29ce4ull) };
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = (uint8_t) (halves[i / 8] >> (8 * (i % 8)));
    bytes[6] = (uint8_t) ((bytes[6] & 0x0f) | 0x40);
    bytes[8] = (uint8_t) ((bytes[8] & 0x3f) | 0x80);
    std::string id;
    for (const auto byte : bytes)
        id += fmt::format ("{:02x}", byte);
    return id;
}

struct Instrument
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    std::unique_ptr<vamba::Vamba> processor { dynamic_cast<vamba::Vamba*> (createPluginFilter()) };

    vamba::state::State& state() { return processor->getState(); }

    /** Every parameter back at its default, as the initial preset holds them. */
    void reset() { vamba::presets::loadPreset (state(), vamba::presets::make_initial_preset_document (state().params)); }
};

int list_parameters()
{
    Instrument instrument;
    for (auto* param : instrument.processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
        {
            const auto& range = ranged->getNormalisableRange();
            std::cout << fmt::format ("{} [{} .. {}] default {} ({})\n", ranged->paramID.toStdString(), range.start, range.end,
                                      range.convertFrom0to1 (ranged->getDefaultValue()), ranged->getCurrentValueAsText().toStdString());
        }
    return 0;
}

int write_kits (const juce::File& folder)
{
    Instrument instrument;
    folder.createDirectory();
    int failures = 0;
    for (const auto& kit : vamba::factory::kit_designs())
    {
        instrument.reset();
        for (const auto& [id, value] : kit.settings)
        {
            auto* param = chowdsp::find_parameter (instrument.state().params, id);
            const auto& range = param != nullptr ? param->getNormalisableRange() : juce::NormalisableRange<float> {};
            if (param == nullptr || value < range.start || value > range.end)
            {
                std::cerr << kit.name << ": no parameter " << id << " takes " << value << "\n";
                ++failures;
                continue;
            }
            param->setValueNotifyingHost (param->convertTo0to1 (value));
        }

        auto document = vamba::presets::make_preset_document (instrument.state(), kit.name);
        document[vamba::presets::presetUUIDTag] = preset_id_for (kit.name);
        document["vendor"] = "Factory";
        const auto file = folder.getChildFile (juce::String (kit.name) + ".orvelo");
        if (! vamba::presets::write_preset_file (file, document))
        {
            std::cerr << "unable to write " << file.getFullPathName() << "\n";
            ++failures;
        }
        std::cout << file.getFullPathName() << "\n";
    }
    return failures == 0 ? 0 : 1;
}

void write_wav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 24, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

vamba::factory::SoundFigures render_one (Instrument& instrument, const juce::String& name, const juce::File& wavFolder)
{
    instrument.processor->prepareToPlay (sampleRate, blockSize);
    const auto audio = vamba::test::render_groove (*instrument.processor, sampleRate, blockSize, tailSeconds);
    instrument.processor->releaseResources();
    write_wav (wavFolder.getChildFile (name + ".wav"), audio);

    const auto f = vamba::factory::measure (audio, sampleRate, vamba::test::sample_of_sixteenth (16, sampleRate));
    std::cout << fmt::format ("{:<22} peak {:6.1f} dB  rms {:6.1f} dB  centroid {:6.0f} Hz  low {:4.2f}  high {:5.3f}  tail {:4.2f} s  width {:5.3f}\n",
                              name.toStdString(), f.peakDb, f.rmsDb, f.centroidHz, f.lowShare, f.highShare, f.tailSeconds, f.width);
    return f;
}

int render_kits (const juce::File& folder, const juce::File& wavFolder)
{
    Instrument instrument;
    wavFolder.createDirectory();
    instrument.reset();
    std::vector<std::pair<juce::String, vamba::factory::SoundFigures>> kits;
    kits.emplace_back ("INIT", render_one (instrument, "INIT", wavFolder));
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.orvelo");
    files.sort();
    for (const auto& file : files)
    {
        if (! vamba::presets::loadPreset (instrument.state(), file))
            return 1;
        kits.emplace_back (file.getFileNameWithoutExtension(), render_one (instrument, file.getFileNameWithoutExtension(), wavFolder));
    }

    // Each kit's nearest neighbour by octave balance: the pair most alike is the one to work on.
    std::cout << "\noctave balance distance (dB) to the nearest other kit:\n";
    for (const auto& [name, figures] : kits)
    {
        double nearest = 1.0e9;
        juce::String other;
        for (const auto& [otherName, otherFigures] : kits)
            if (otherName != name && vamba::factory::octave_distance (figures, otherFigures) < nearest)
            {
                nearest = vamba::factory::octave_distance (figures, otherFigures);
                other = otherName;
            }
        std::cout << fmt::format ("{:<22} {:5.1f} dB from {}\n", name.toStdString(), nearest, other.toStdString());
    }
    return 0;
}
/** Each voice of each kit alone (soloed), as the groove plays it: its peak in dBFS, so that no
    kit loses a voice to a filter or a trim. */
int render_voices (const juce::File& folder)
{
    Instrument instrument;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.orvelo");
    files.sort();
    for (const auto& file : files)
    {
        std::string line = fmt::format ("{:<20}", file.getFileNameWithoutExtension().toStdString());
        for (size_t v = 0; v < vamba::num_voices; ++v)
        {
            if (! vamba::presets::loadPreset (instrument.state(), file))
                return 1;
            const auto solo = std::string (vamba::constants::voice_param_prefixes[v]) + "mixer_solo";
            auto* param = chowdsp::find_parameter (instrument.state().params, solo);
            param->setValueNotifyingHost (1.0f);
            instrument.processor->prepareToPlay (sampleRate, blockSize);
            const auto audio = vamba::test::render_groove (*instrument.processor, sampleRate, blockSize, 0.5);
            instrument.processor->releaseResources();
            line += fmt::format (" {:4.0f}", 20.0 * std::log10 (std::max (audio.getMagnitude (0, 0, audio.getNumSamples()), 1.0e-9f)));
        }
        std::cout << line << "\n";
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::String command = argc > 1 ? argv[1] : "";
    const auto argument = [&] (int i) { return cwd.getChildFile (juce::String (argv[i])); };
    const vamba::test::IsolatedHome home ("vamba-factory-kits");

    if (command == "list" && argc == 2)
        return list_parameters();
    if (command == "write" && argc == 3)
        return write_kits (argument (2));
    if (command == "voices" && argc == 3)
        return render_voices (argument (2));
    if (command == "render" && argc == 4)
        return render_kits (argument (2), argument (3));

    std::cerr << "usage: factory_kits list | write <folder> | render <preset folder> <wav folder> | voices <preset folder>\n";
    return 2;
}
