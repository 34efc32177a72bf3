#pragma once

#include <span>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/sections/edit/page_parameters.h"
#include "core/voice_randomiser.h"
#include "gui/look/tooltips_map.h"

namespace vamba::gui
{
class Context;
class Icon_Button;
class Vertical_Slider;

/** What tells the synthesis page and the effects page apart: their calibration page, title,
    places, which parameters they show and how their sliders draw them. */
struct Voice_Edit_Page_Design
{
    /** The context's calibration page this page's settings button opens: 1 synthesis, 2 effects. */
    uint32_t calibration_page;
    std::string_view title;
    juce::Rectangle<int> title_area;
    /** Slider i sits at (first_slider_x + 78 i, 80, 75, 275). */
    int first_slider_x;
    juce::Rectangle<int> random_button;
    juce::Rectangle<int> settings_button;
    Tooltip_Id settings_tooltip;
    state::Voice_Random_Set random_set;
    Page_Parameters (*parameters) (const Voice_Parameters&);
    Slider_Flags (*flags) (std::string_view parameter_id) noexcept;
};

/** One page of the edit section: five vertical sliders bound to five parameters of the edited
    voice, a dice that randomises them (Alt also the matching calibration groups) and a settings
    button that opens and closes the page's calibration page. The controls are built once; a voice
    change only rebinds, recolours and relabels them. */
class Voice_Edit_Page : public juce::Component
{
public:
    static constexpr size_t num_sliders = 5;

    Voice_Edit_Page (Context& context, const Voice_Edit_Page_Design& design);
    ~Voice_Edit_Page() override;

    /** Binds the five sliders to the parameters of the voice in "edit_voice", in its colour. */
    void edit_voice_changed();

    void paint (juce::Graphics& g) override;
    void resized() override;

    Context& context;
    const Voice_Edit_Page_Design& design;
    std::span<Vertical_Slider> sliders;
    Icon_Button* random_button = nullptr;
    Icon_Button* settings_button = nullptr;

private:
    void randomise();
    void toggle_calibration_page();
    void show_calibration_page_state();
};
} // namespace vamba::gui
