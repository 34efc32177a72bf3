#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "framework/attachments/button_attachment.h"
#include "gui/controls/icon_button.h"
#include "gui/sections/calibration/calibration_slider.h"
#include "platform/signals.h"

namespace vamba::gui
{
class Context;

/** One titled group of a calibration page: up to ten ring knobs in rows of four, and a switch that
    a few groups use (the reverb's pre-delay sync beside its "pre" knob, the cowbell's notes/Hz
    beside its "pitch" title). Its slot is reset and refilled by every page. */
class Calibration_Params_Section : public juce::Component
{
public:
    static constexpr size_t max_knobs = 10;
    static constexpr size_t knobs_per_row = 4;
    static constexpr int knob_width = 108;
    static constexpr int knob_height = 140;

    explicit Calibration_Params_Section (Context& context);
    ~Calibration_Params_Section() override;

    /** Builds the ten knobs in the arena and adds them hidden. */
    void build_knobs();

    /** Before reuse: forgets the switchable knob, the pitch switch, the switch's click action, its
        connection and its attachment. */
    void reset_slot();

    /** The knob that follows the switch; it is marked so its label leaves room for the switch. */
    void set_switch_knob (Calibration_Slider* knob);

    /** Binds the switch to a bool parameter of the plug-in state. */
    void attach_switch (chowdsp::BoolParameter& parameter);

    /** The x of each knob of a row of `k` knobs (1 to 4): every row is centred on x = 278. */
    static std::span<const int> row_positions (size_t k) noexcept;

    /** The knobs in use. */
    std::span<Calibration_Slider> current_knobs() const noexcept { return knobs.first (knob_count); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    Context& context;
    std::string_view title { "reverb" };
    std::span<Calibration_Slider> knobs;
    size_t knob_count = max_knobs;
    Icon_Button switch_button;
    std::optional<chowdsp::ButtonAttachment> switch_attachment;
    /** The bool parameter the switch is bound to while attached (reset acts on it too). */
    chowdsp::BoolParameter* switch_parameter = nullptr;
    Calibration_Slider* switch_knob = nullptr;
    std::optional<rocket::scoped_connection> switch_connection;
    /** The switch flips the cowbell's pitch-snap bit (placed right of the title). */
    bool pitch_switch = false;
    /** What a click on the switch does besides toggling it (none while bound to a parameter). */
    std::function<void()> switch_action;
};
} // namespace vamba::gui
