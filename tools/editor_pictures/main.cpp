// Pictures of the whole editor as its host shows it, for looking at and for comparing two builds
// pixel by pixel:
//   editor_pictures write <folder>      writes the editor at its default scale and at scale 1, at
//                                       rest and with a groove lit, pads and mixer view
//   editor_pictures compare <a> <b>     compares the PNG files of the same names in two folders
// Needs a display (xvfb-run).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "gui/sections/mixer/mix_section.h"
#include "gui/sections/visualizer/visualizer.h"
#include "instrument/processor.h"
#include "testing/groove_render.h"
#include "testing/isolated_home.h"
#include "testing/window_atoms.h"

namespace vamba::editor_pictures
{
using Editor = gui::Rescaled_Editor<gui::Vamba_Editor>;

// Looks only at the direct children of root_editor and returns the first one that is a Section;
// when none is, the result is nullptr.
template <typename Section>
Section* section_of (Editor& editor)
{
    for (auto* child : editor.root_editor.getChildren())
        if (auto* found = dynamic_cast<Section*> (child))
            return found;
    return nullptr;
}

void write_png (const juce::Image& image, const juce::File& file)
{
    // juce::FileOutputStream opens an existing file at its end, so without the delete a second run
    // would append the new PNG after the old one.
    file.deleteFile();
    juce::FileOutputStream out { file };
    juce::PNGImageFormat {}.writeImageToStream (image, out);
}

/** Plays half the groove bar into the processor, then gives the visualiser and the meters a fixed
    number of ticks, so both builds draw the same state whatever the message loop's timing. */
void light_with_groove (Vamba& processor, Editor& editor)
{
    juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    // The loop plays whole 512-sample blocks until `done` reaches this sample, so it may run up to
    // 511 samples past it.
    const auto length = test::sample_of_sixteenth (13, 48000.0);
    for (int done = 0; done < length; done += 512)
    {
        // Cleared before every block so each note-on is sent in one block only.
        midi.clear();
        // A hit goes into the block whose samples [done, done + 512) hold its sample, at its
        // offset inside that block: a hit at sample 1000 lands in the block that starts at 512, at
        // offset 488.
        for (const auto& hit : test::groove_bar)
            if (const auto at = test::sample_of_sixteenth (hit.sixteenth, 48000.0); at >= done && at < done + 512)
                midi.addEvent (juce::MidiMessage::noteOn (1, constants::voice_notes[voice_index (hit.voice)], (juce::uint8) hit.velocity), at - done);
        processor.processBlock (block, midi);
    }
    // The timer callbacks are called directly rather than through the message loop, so three ticks
    // move both sections the same way on every run.
    for (int tick = 0; tick < 3; ++tick)
    {
        section_of<gui::Visualizer> (editor)->timerCallback();
        section_of<gui::Mix_Section> (editor)->timerCallback();
    }
}

int write_pictures (const juce::File& folder)
{
    folder.createDirectory();
    const test::IsolatedHome home { "vamba-editor-pictures" };
    test::create_window_manager_atoms();
    // Declared before the processor and the editor, so the message manager outlives both.
    juce::ScopedJuceInitialiser_GUI messageManager;

    Vamba processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // From here the unique_ptr owns the editor; at the end the processor is told before the editor
    // is destroyed.
    std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor.createEditorIfNeeded()) };
    // The skins decode and the waveform previews render.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

    const auto shoot = [&] (const char* name) {
        // A snapshot of the editor's own bounds at scale 1.0, so each PNG has the editor's size in
        // pixels at that moment.
        write_png (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), folder.getChildFile (name));
    };
    const auto both_views = [&] (const char* pads, const char* mixer) {
        shoot (pads);
        // Pads first, then mixer; mix_mode is set back to false so every later shot starts from
        // the pads view.
        editor->root_editor.context.mix_mode.set (true);
        shoot (mixer);
        editor->root_editor.context.mix_mode.set (false);
    };

    both_views ("default_pads.png", "default_mixer.png");
    // Kept so the default-size groove pictures can return to these exact bounds after the scale-1
    // ones.
    const auto defaultSize = editor->getBounds();
    editor->setSize (Editor::design_width, Editor::design_height);
    both_views ("scale1_pads.png", "scale1_mixer.png");

    // The groove is played once, between the two sizes: the scale-1 groove pictures come first,
    // then the same state at the default size.
    light_with_groove (processor, *editor);
    both_views ("scale1_groove_pads.png", "scale1_groove_mixer.png");
    editor->setBounds (defaultSize);
    both_views ("default_groove_pads.png", "default_groove_mixer.png");

    // The processor is told the editor is going before it is destroyed, and its resources are
    // released only after both.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    processor.releaseResources();
    return 0;
}

// Each PNG directly inside `a` is paired by file name with the one in `b`. The result is 0 only
// when every pair has the same size and no channel of any pixel differs, and also when `a` holds
// no PNG at all.
int compare_pictures (const juce::File& a, const juce::File& b)
{
    int worst = 0;
    for (const auto& file : a.findChildFiles (juce::File::findFiles, false, "*.png"))
    {
        const auto other = b.getChildFile (file.getFileName());
        const auto x = juce::ImageFileFormat::loadFrom (file);
        const auto y = juce::ImageFileFormat::loadFrom (other);
        if (! x.isValid() || ! y.isValid() || x.getBounds() != y.getBounds())
        {
            std::printf ("%s: missing or of another size\n", file.getFileName().toRawUTF8());
            // 256 is above any channel difference (0 to 255), so a missing or resized picture
            // makes the result 1; the loop goes on with the other files.
            worst = 256;
            continue;
        }
        int maxDifference = 0, differing = 0;
        for (int row = 0; row < x.getHeight(); ++row)
            for (int column = 0; column < x.getWidth(); ++column)
            {
                const auto p = x.getPixelAt (column, row);
                const auto q = y.getPixelAt (column, row);
                // A pixel's difference is the largest of its four channel differences; the pixel
                // counts as differing when that is above 0.
                const auto d = std::max ({ std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                           std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
                maxDifference = std::max (maxDifference, d);
                differing += d > 0 ? 1 : 0;
            }
        std::printf ("%s: %d x %d, %d pixels differ, largest difference %d\n", file.getFileName().toRawUTF8(), x.getWidth(),
                     x.getHeight(), differing, maxDifference);
        worst = std::max (worst, maxDifference);
    }
    return worst == 0 ? 0 : 1;
}
} // namespace vamba::editor_pictures

int main (int argc, char** argv)
{
    using namespace vamba::editor_pictures;
    // Any other command or argument count prints the usage and exits with 2, which neither command
    // returns.
    if (argc == 3 && juce::String (argv[1]) == "write")
        return write_pictures (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (argc == 4 && juce::String (argv[1]) == "compare")
        return compare_pictures (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                                 juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    std::fprintf (stderr, "usage: editor_pictures write <folder> | compare <folder a> <folder b>\n");
    return 2;
}
