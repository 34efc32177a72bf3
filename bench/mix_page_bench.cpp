#include <benchmark/benchmark.h>

#include <memory>

#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "gui/sections/mix_page/duck_menu.h"
#include "gui/sections/mix_page/mix_edit_section.h"
#include "instrument/processor.h"
#include "testing/isolated_home.h"
#include "testing/open_editor.h"

namespace
{
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-mix-page" };

using Editor = vamba::gui::Rescaled_Editor<vamba::gui::Vamba_Editor>;

vamba::gui::Mix_Edit_Section* find_page (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* page = dynamic_cast<vamba::gui::Mix_Edit_Section*> (child))
            return page;
        if (auto* page = find_page (*child))
            return page;
    }
    return nullptr;
}

/** The editor's mix page, or one built in its place where the edit section does not build it yet. */
vamba::gui::Mix_Edit_Section& mix_page (Editor& editor)
{
    auto& root = editor.root_editor;
    if (auto* page = find_page (root))
        return *page;
    auto* page = root.context.arena.allocate<vamba::gui::Mix_Edit_Section> (root.context, root.voice_previews);
    root.addAndMakeVisible (page);
    page->setBounds (838, 722, 414, 366);
    page->edit_voice_changed();
    return *page;
}

using vamba::test::Open_Editor;

/** One rebinding of the mix page to the next voice: three knobs, two letter buttons and the duck
    menu's seventeen rows, as a voice selection runs it. */
void MixPageVoiceChange (benchmark::State& state)
{
    Open_Editor open;
    auto& page = mix_page (*open.editor);
    size_t voice = 0;
    for (auto _ : state)
    {
        voice = (voice + 1) % vamba::num_voices;
        *open.editor->root_editor.context.edit_voice = static_cast<vamba::Voice> (voice);
        page.edit_voice_changed();
    }
}
BENCHMARK (MixPageVoiceChange)->Unit (benchmark::kMicrosecond);

/** One paint of the page with its open duck menu at the default scale 0.633. */
void MixPageWithDuckMenuPaint (benchmark::State& state)
{
    Open_Editor open;
    auto& page = mix_page (*open.editor);
    page.duck_menu->setVisible (true);
    auto& root = open.editor->root_editor;
    const juce::Rectangle<int> area { 838, 580, 414, 518 };
    for (auto _ : state)
        benchmark::DoNotOptimize (root.createComponentSnapshot (area, true, 0.633f));
}
BENCHMARK (MixPageWithDuckMenuPaint)->Unit (benchmark::kMicrosecond);
} // namespace
