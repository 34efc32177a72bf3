#pragma once

#include <array>
#include <span>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Context;
class LPF_HPF_Slider;
class Vertical_Slider;
class Calibrate_Button;
enum class Master_Calibrate : uint32_t;

/** The main output's shared controls at the foot of the right column: the master filter's cutoff
    pair, the humaniser amount, the master limiter's drive, the master clipper's gain and the master
    level as faders, and a column of image buttons: the mixer-view toggle and the four buttons that
    open and close the master calibration page with one of its groups. The buttons' lights follow
    "mix_mode" and the calibration page, whoever changes them. Message thread. */
class Master_Section : public juce::Component
{
public:
    /** Left edges of the cutoff pair and the human, limit, clip and level faders. */
    static constexpr std::array<int, 5> slider_xs { 148, 228, 308, 388, 468 };
    static constexpr int slider_y = 78, slider_width = 75, slider_height = 275;
    /** Tops of the mixer-view button and the Reverb, Limit, Human and Other page buttons. */
    static constexpr std::array<int, 5> button_ys { 76, 122, 168, 214, 260 };
    static constexpr int button_x = 33, button_width = 96, button_height = 46;
    /** The rule under the title: a straight line across the whole width. */
    static constexpr float rule_y = 52.0f, rule_thickness = 6.0f;

    explicit Master_Section (Context& context);
    ~Master_Section() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    Context& context;
    LPF_HPF_Slider* lpf_hpf_slider = nullptr;
    Vertical_Slider* human_slider = nullptr;
    Vertical_Slider* limit_slider = nullptr;
    Vertical_Slider* clip_slider = nullptr;
    Vertical_Slider* level_slider = nullptr;
    /** 0 the mixer view, 1 to 4 the master calibration groups Reverb, Limit, Human and Other. */
    std::span<Calibrate_Button> buttons;

private:
    void build_faders();
    void build_buttons();
    void click_master_page (Master_Calibrate group);
    /** Sets a button's light without running its click action. */
    void show_button_state (Calibrate_Button& button, bool on);

    /** Set while the section itself sets the buttons' lights: clicks are ignored meanwhile. */
    bool updating_buttons = false;
};
} // namespace vamba::gui
