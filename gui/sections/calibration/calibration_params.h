#pragma once

#include <span>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Context;
class Calibration_Params_Section;

/** The column of groups a calibration page shows, stacked top to bottom with a faint line between
    them. Holds six group slots, built once and reused by every page. */
class Calibration_Params : public juce::Component
{
public:
    static constexpr size_t max_groups = 6;

    explicit Calibration_Params (Context& context);
    ~Calibration_Params() override;

    /** Builds the six group slots (each with its ten knobs) in the arena, hidden. */
    void build_groups();

    /** The height a group of `num_knobs` knobs takes: one row up to four knobs, two up to eight,
        three beyond. */
    static int group_height (size_t num_knobs) noexcept;

    /** The sum of the current groups' heights. */
    int content_height() const noexcept;

    /** The groups of the current page. */
    std::span<Calibration_Params_Section> current_groups() const noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

    Context& context;
    std::span<Calibration_Params_Section> groups;
    size_t group_count = max_groups;
};
} // namespace vamba::gui
