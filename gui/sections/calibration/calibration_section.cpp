/*
 * Builds and runs the calibration page inside one reusable component. On opening, `update` hides
 * every group and knob of the view's pool and unbinds the knobs, then refills the pool for the
 * current page: the edited voice's synthesis or effects groups from the editor link, or the master
 * groups selected in `master_calibrate_pages`. While it fills the pool, it records each shown
 * parameter in `page_params`. The random and reset buttons act on that list. Listeners on the
 * edited voice, the velocity mode and the reverb sync keep the shown page in step. Rebuilding is
 * the only way a page changes its set of knobs.
 */
#include "gui/sections/calibration/calibration_section.h"

#include <array>
#include <cstring>

#include "core/randomiser.h"
#include "core/state.h"
#include "gui/context/context.h"
#include "gui/controls/icon_button.h"
#include "gui/controls/pitch_display.h"
#include "gui/look/palette.h"
#include "gui/sections/calibration/calibration_pages.h"
#include "gui/sections/calibration/calibration_params_section.h"
#include "gui/sections/calibration/calibration_params_view.h"
#include "gui/sections/calibration/calibration_slider.h"
#include "gui/sections/calibration/master_calibration_groups.h"
#include "instrument/editor_link.h"
#include "platform/log.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& calibration_section_text_colour = colours::panelTextColour;
    const juce::Colour top_line_colour { 0x1AFFFFFFu };
    constexpr float calibration_section_title_font_height = 29.0f;
    constexpr int header_height = 56;
    constexpr float line_thickness = 6.0f;
    constexpr float top_line_y = 3.0f;
    constexpr float title_line_y = 53.0f;

    constexpr std::string_view synthesis_title = "{} synthesis calibration";
    constexpr std::string_view effects_title = "{} effects calibration";

    /** The label of a calibration parameter: its display name after the voice's name, the group's
        title and a blank each. The compressor's names say "compression" where its group says
        "Compressor", one letter more, so the cut leaves a blank in front, which is dropped. A name
        too short for the prefix (none in the instrument) gives an empty label. */
    std::string_view label_after_prefix (const chowdsp::FloatParameter& parameter, std::string_view voice_name, std::string_view title)
    {
        // The prefix is the voice name, a blank, the title and a blank. For example, a 4-letter
        // voice name and a 10-letter title give 4 + 1 + 10 + 1 = 16, so a 21-letter name leaves a
        // 5-letter label.
        const auto skip = voice_name.size() + 1 + title.size() + 1;
        // The parameter keeps its name for its whole life, so the label may point into it.
        const std::string_view name { parameter.name.toRawUTF8() };
        // A name exactly as long as the prefix also gives an empty label, never an out-of-range
        // `substr`.
        if (skip >= name.size())
            return {};
        auto label = name.substr (skip);
        // If the rest is all blanks, `find_first_not_of` returns npos, and the `min` with the size
        // then removes everything instead of overrunning.
        label.remove_prefix (std::min (label.find_first_not_of (' '), label.size()));
        return label;
    }

    /** Whether "velocity_mode" leaves the low-velocity trigger in play: any mode but "Off" (1). */
    bool velocity_low_active (state::ParamsState& params)
    {
        return params.drum_voices.velocity_mode->getIndex() != static_cast<int> (dsp::Velocity_Mode::Off);
    }
} // namespace

// The buttons and the view come from the context's arena, so the section only holds pointers to
// them and never deletes them.
Calibration_Section::Calibration_Section (Context& c) : context (c)
{
    const auto add_button = [this] (std::string_view icon, auto action) {
        auto* button = context.arena.allocate<Icon_Button> (context, icon);
        button->onClick = action;
        addAndMakeVisible (button);
        return button;
    };
    close_button = add_button ("Vamba_Icon_Close.svg", [this] { close(); });
    random_button = add_button ("Vamba_Icon_Random.svg", [this] { randomise(); });
    reset_button = add_button ("Vamba_Icon_Reset.svg", [this] { reset_to_defaults(); });
    close_button->setName ("Calibration_Close");
    random_button->setName ("Calibration_Random");
    reset_button->setName ("Calibration_Reset");

    view = context.arena.allocate<Calibration_Params_View> (context);
    addAndMakeVisible (view);

    // Only voice pages depend on the edited voice, so a master page is not rebuilt when the voice
    // changes.
    context.connections.append (context.edit_voice->changeBroadcaster.connect ([this] {
        if (context.calibration_page == calibration_page::voice_synthesis || context.calibration_page == calibration_page::voice_effects)
            update();
    }));

    auto& state = context.state;
    auto& params = state.params;
    context.connections.append (state.getParameterListeners().connectParameterListener (
        *params.drum_voices.velocity_mode, chowdsp::BroadcastThread::Message, [this, &params] {
            if (velocity_low_knob != nullptr)
                velocity_low_knob->setEnabled (velocity_low_active (params));
        }));

    context.connections.append (context.on_calibration_opening.connect ([this] {
        // The page is rebuilt before the section is shown, so it never appears with the previous
        // page's knobs.
        update();
        setVisible (true);
    }));
    context.connections.append (context.on_calibration_closing.connect ([this] {
        chowdsp::log ("Closing calibration page: {}", title);
        setVisible (false);
    }));

    setName ("Calibration_Section");
}

Calibration_Section::~Calibration_Section() = default;

bool Calibration_Section::add_page_param (chowdsp::FloatParameter* param) noexcept
{
    const auto added = page_params.push_back (param);
    jassert (added); // a page larger than the list: the rest is not randomised or reset
    return added;
}

void Calibration_Section::update()
{
    // Unbinding and hiding every knob of the previous page first means a smaller page leaves no
    // stale knob showing or bound to a parameter.
    auto& params = view->params;
    for (auto& group : params.current_groups())
    {
        for (auto& knob : group.current_knobs())
        {
            knob.connect_parameter (nullptr);
            knob.setVisible (false);
        }
        group.setVisible (false);
    }

    page_params.clear();
    // The random button shows by default; the master page hides it again if any shown group does
    // not randomise.
    random_button->setVisible (true);

    switch (context.calibration_page)
    {
        case calibration_page::master: build_master_page(); break;
        case calibration_page::voice_effects: build_voice_page (true); break;
        case calibration_page::voice_synthesis: build_voice_page (false); break;
        // Any other page value leaves every group hidden, with an empty parameter list.
        default: break;
    }

    chowdsp::log ("Opening calibration page: {}", title);
    // The view is laid out after the pool is filled, so the layout uses the new `group_count` and
    // knob counts.
    view->resized();
    repaint();
    context.on_calibration_changed();
}

void Calibration_Section::start_group (Calibration_Params_Section& group, std::string_view group_title, size_t num_knobs)
{
    group.reset_slot();
    // The pointer is cleared with each group, and only the master `Other` group sets it again
    // after its `start_group`.
    velocity_low_knob = nullptr;
    group.setVisible (true);
    group.title = group_title;
    group.knob_count = num_knobs;
}

void Calibration_Section::show_knob (Calibration_Slider& knob, chowdsp::FloatParameter& parameter, std::string_view label)
{
    knob.setVisible (true);
    knob.setEnabled (true);
    knob.label = label;
    // The label is set before binding. Binding also chooses the value text, and the parameter is
    // then listed for random and reset.
    knob.connect_parameter (&parameter);
    add_page_param (&parameter);
}

void Calibration_Section::build_voice_page (bool effects)
{
    const auto voice = context.edit_voice->get();
    const auto index = voice_index (voice);
    const auto voice_parameters = context.link.voice_parameters (voice);
    // The format string is picked at run time, so `fmt::runtime` is needed; the voice's name fills
    // the single `{}`.
    title = fmt::format (fmt::runtime (effects ? effects_title : synthesis_title), vamba::constants::voice_names[index]);

    const auto& groups = effects ? voice_parameters.effects_calibration : voice_parameters.calibration;

    if (groups.empty())
    {
        setVisible (false);
        return;
    }

    const auto voice_name = voice_parameters.name;
    auto& params = view->params;
    params.group_count = groups.size();
    for (size_t i = 0; i < groups.size(); ++i)
    {
        auto& group = params.groups[i];
        const auto& source = groups[i];
        // Slots are filled in source order: group i of the voice goes to pool slot i, and knob j
        // goes to that group's knob j.
        start_group (group, source.name, source.params.size());

        for (size_t j = 0; j < source.params.size(); ++j)
            show_knob (group.knobs[j], *source.params[j], label_after_prefix (*source.params[j], voice_name, source.name));

        // The cowbell's pitch group gets a switch that toggles note display for the edited voice.
        // It then rebuilds the page, so `connect_parameter` picks note names or parameter text
        // again.
        if (voice == Voice::Cowbell && source.name == "pitch")
        {
            group.pitch_switch = true;
            group.switch_action = [this] {
                toggle_edit_voice_notes (context);
                update();
            };
        }
        // The group is laid out last, once its knob count and switch are known.
        group.resized();
    }
}

void Calibration_Section::build_master_page()
{
    title = "master calibration";
    auto& params = context.state.params;
    auto& groups = view->params.groups;

    size_t slot = 0;
    // Unselected groups take no slot, so the shown groups pack from slot 0. For example, if only
    // bits 0 and 3 are set, the groups named "Reverb" and "Other" go to slots 0 and 1, and
    // `group_count` becomes 2.
    for (size_t m = 0; m < context.master_calibrate_pages.size(); ++m)
    {
        if (! context.master_calibrate_pages.test (m))
            continue;

        const auto which = static_cast<Master_Calibrate> (m);
        const auto knobs = master_knobs (which);
        auto& group = groups[slot++];
        start_group (group, master_calibrate_names[m], knobs.size());

        for (size_t j = 0; j < knobs.size(); ++j)
        {
            // The parameter is looked up now, so the reverb's "pre" knob binds to whichever
            // pre-delay the sync selects at build time.
            show_knob (group.knobs[j], *knobs[j].parameter (params), knobs[j].label);
            // Both pre-delays, the shown one first: random and reset act on the hidden one too.
            if (which == Master_Calibrate::Reverb && j == 0)
                add_page_param (reverb_hidden_predelay (params, reverb_predelay_synced (params)));
        }

        // One non-randomising group is enough to hide the button for the whole page, for example
        // when the groups named "Reverb" and "Limit" are shown together.
        if (! master_group_randomises (which))
            random_button->setVisible (false);

        if (which == Master_Calibrate::Reverb)
        {
            // Knob 0 is "pre". When the sync parameter changes, the listener rebinds it to the
            // pre-delay that is now shown and repaints it, without rebuilding the page.
            auto* predelay_knob = &group.knobs[0];
            group.set_switch_knob (predelay_knob);
            auto& sync = reverb_predelay_sync (params);
            group.attach_switch (sync);
            group.switch_connection.emplace (context.state.getParameterListeners().connectParameterListener (
                sync, chowdsp::BroadcastThread::Message, [predelay_knob, &params] {
                    predelay_knob->connect_parameter (reverb_predelay (params, reverb_predelay_synced (params)));
                    predelay_knob->repaint();
                }));
        }
        else if (which == Master_Calibrate::Other)
        {
            // Knob 0 of this group is "velo low". It starts enabled or greyed by the current
            // velocity mode, and the constructor's listener keeps it in step.
            velocity_low_knob = &group.knobs[0];
            velocity_low_knob->setEnabled (velocity_low_active (params));
        }
        group.resized();
    }
    // The groups shown, in slot order.
    view->params.group_count = slot;
}

void Calibration_Section::close()
{
    close_calibration_page (context);
}

void Calibration_Section::randomise()
{
    // At most one entry per page parameter, on the stack: no heap, no scratch to rewind.
    std::array<state::Random_Param, max_page_params> entries {};
    // `page_params` never holds more than `max_page_params` entries, so every index fits the
    // array. The `true` in each entry is the calibration mark.
    for (size_t i = 0; i < page_params.size(); ++i)
        entries[i] = { page_params[i], true };
    state::randomize_params (context.state, std::span { entries.data(), page_params.size() }, title);
}

void Calibration_Section::reset_to_defaults()
{
    // Page parameters are reset first. On a reverb page the list holds both pre-delays, so both
    // return to their defaults whatever the sync shows.
    for (auto* param : page_params)
        param->setValueNotifyingHost (param->getDefaultValue());
    for (auto& group : view->params.current_groups())
        if (group.switch_parameter != nullptr)
            {
            // The switch parameter is reached through the `juce::AudioProcessorParameter`
            // interface to get its default value and tell the host of the change.
            auto& sync = static_cast<juce::AudioProcessorParameter&> (*group.switch_parameter);
            sync.setValueNotifyingHost (sync.getDefaultValue());
        }
}

void Calibration_Section::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    g.setColour (calibration_section_text_colour);
    g.setFont (juce::Font (context.font).withHeight (calibration_section_title_font_height));
    // The title is drawn lower-cased and centred in the 56-pixel header band, cut to the
    // component's height when that is smaller.
    g.drawText (juce::String (title).toLowerCase(), 0, 0, getWidth(), std::min (getHeight(), header_height), juce::Justification::centred, true);

    g.setColour (top_line_colour);
    // Both lines are 6 pixels thick and centred on their y: a faint white line at the top and the
    // title line under the header.
    g.drawLine (0.0f, top_line_y, width, top_line_y, line_thickness);

    const auto on_voice_page = context.calibration_page == calibration_page::voice_synthesis
                               || context.calibration_page == calibration_page::voice_effects;
    // Voice pages take the edited voice's colour for the title line; master pages use the text
    // colour.
    g.setColour (on_voice_page ? constants::voice_colour (voice_index (context.edit_voice->get())) : calibration_section_text_colour);
    g.drawLine (0.0f, title_line_y, width, title_line_y, line_thickness);
}

void Calibration_Section::resized()
{
    close_button->setBounds (21, 21, 14, 14);
    random_button->setBounds (490, 18, 20, 20);
    reset_button->setBounds (520, 18, 20, 20);
    // When the height is less than the header, `t` equals the height, so the view gets zero height
    // rather than a negative one.
    const auto t = std::min (getHeight(), header_height);
    view->setBounds (0, t, getWidth(), getHeight() - t);
}
} // namespace vamba::gui
