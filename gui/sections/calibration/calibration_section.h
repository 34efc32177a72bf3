#pragma once

#include <string>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/array.h"

namespace chowdsp
{
class FloatParameter;
}

namespace vamba::gui
{
class Context;
class Icon_Button;
class Calibration_Params_View;
class Calibration_Slider;
class Calibration_Params_Section;

/** The calibration page: the detailed parameters of the edited voice's model, of its effect chain
    or of one master group, as ring knobs in titled groups under a title line, with close, random
    and reset buttons. One per editor, built once over the visualiser's place and hidden until a
    page opens; every page reuses the same pool of groups and knobs. Message thread. */
class Calibration_Section : public juce::Component
{
public:
    /** The largest page, the effects page of a kick, shows 18 parameters. */
    static constexpr size_t max_page_params = 18;
    using Page_Params = Array<chowdsp::FloatParameter*, max_page_params>;

    explicit Calibration_Section (Context& context);
    ~Calibration_Section() override;

    /** Rebuilds the page for the context's `calibration_page` (and master bits), lays it out, logs
        it and fires `on_calibration_changed`. It never shows the section: openers set the state and
        fire `on_calibration_opening`, on which the section calls this, then shows itself. A voice
        page without groups hides the section. */
    void update();

    /** The close button's action: see `close_calibration_page`. */
    void close();

    /** The random button's action: every page parameter, marked as calibration, with the title as
        the log text. */
    void randomise();

    /** The reset button's action: every page parameter, then every shown group switch's parameter,
        back to its default, the host told of each. */
    void reset_to_defaults();

    void paint (juce::Graphics& g) override;
    void resized() override;

    const std::string& get_title() const noexcept { return title; }
    const Page_Params& get_page_params() const noexcept { return page_params; }

    /** Appends a parameter the page shows. The list stops at its capacity (a debug build asserts):
        a page larger than any the instrument has is cut, never written past. */
    bool add_page_param (chowdsp::FloatParameter* param) noexcept;

    Context& context;
    Icon_Button* close_button = nullptr;
    Icon_Button* random_button = nullptr;
    Icon_Button* reset_button = nullptr;
    Calibration_Params_View* view = nullptr;
    /** The master `Other` group's "velo low" knob while it is shown, else null. */
    Calibration_Slider* velocity_low_knob = nullptr;

private:
    void build_master_page();
    void build_voice_page (bool effects);
    /** Resets a group slot for reuse and shows it with its title and number of knobs. */
    void start_group (Calibration_Params_Section& group, std::string_view group_title, size_t num_knobs);
    /** Shows, enables, labels and binds one knob, and lists its parameter. */
    void show_knob (Calibration_Slider& knob, chowdsp::FloatParameter& parameter, std::string_view label);

    std::string title { "calibration" };
    Page_Params page_params;

    JUCE_DECLARE_NON_COPYABLE (Calibration_Section)
};
} // namespace vamba::gui
