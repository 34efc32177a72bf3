#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/vertical_slider.h"
#include "gui/sections/calibration/calibrate_button.h"
#include "gui/sections/master/lpf_hpf_slider.h"
#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/master/master_rig.h"
#include "testing/pictures.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace master_section_test
{
    struct Fader_Case
    {
        int index; // 1 human, 2 limit, 3 clip, 4 level
        const char* label;
        const char* parameter_id;
    };

    constexpr Fader_Case faders[] {
        { 1, "human", "humanize" },
        { 2, "limit", "master_limiter_drive" },
        { 3, "clip", "master_clipper_gain" },
        { 4, "level", "master_gain" },
    };

    gui::Vertical_Slider& fader (gui::Master_Section& master, int index)
    {
        gui::Vertical_Slider* sliders[] { nullptr, master.human_slider, master.limit_slider, master.clip_slider, master.level_slider };
        return *sliders[index];
    }

    float plain_value (const chowdsp::FloatParameter* parameter) { return parameter->get(); }

    /** Sets a plain value as a host automates it: notified, no gesture. */
    void automate (chowdsp::FloatParameter* parameter, float plain) { parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain)); }

    /** Both master-filter cutoffs, the low-pass one first. */
    void automate_cutoffs (gui::LPF_HPF_Slider& pair, float low_pass_hz, float high_pass_hz)
    {
        automate (pair.lpf_slider.get_parameter(), low_pass_hz);
        automate (pair.hpf_slider.get_parameter(), high_pass_hz);
    }

    /** The canvas point at the middle of the Reverb, Limit, Human or Other button (1 to 4), or of
        the mixer-view button (0). */
    juce::Point<float> button_centre (gui::Master_Section& master, size_t index)
    {
        return master.getPosition().toFloat() + master.buttons[index].getBounds().getCentre().toFloat();
    }

TEST_F (Master_Editor, PlacesItsFadersAndButtonsAndBindsEachFaderToItsParameter)
{
    auto& section = master();
    EXPECT_EQ (section.getBounds(), juce::Rectangle<int> (1252, 724, 560, 365));
    EXPECT_TRUE (section.isVisible());
    EXPECT_EQ (section.lpf_hpf_slider->getBounds(), juce::Rectangle<int> (148, 78, 75, 275));

    for (auto [index, label, id] : faders)
    {
        auto& slider = fader (section, index);
        EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (gui::Master_Section::slider_xs[(size_t) index], 78, 75, 275)) << label;
        EXPECT_EQ (std::string (slider.label), label);
        EXPECT_EQ (slider.colour, juce::Colour (0xFFE5E5E5u)) << label;
        ASSERT_NE (slider.get_parameter(), nullptr) << label;
        EXPECT_EQ (slider.get_parameter()->paramID, id);
        EXPECT_EQ (context().parameter_bindings.at (&slider), slider.get_parameter()) << label;
    }

    ASSERT_EQ (section.buttons.size(), 5u);
    constexpr int button_ys[] { 76, 122, 168, 214, 260 };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (section.buttons[i].getBounds(), juce::Rectangle<int> (33, button_ys[i], 96, 46)) << i;
        EXPECT_FALSE (section.buttons[i].getToggleState()) << i;
        EXPECT_NE (section.buttons[i].image, nullptr) << i;
    }
    EXPECT_EQ (section.buttons[0].tooltip_id, gui::Tooltip_Id::Mixer_View);
    EXPECT_EQ (section.buttons[1].tooltip_id, gui::Tooltip_Id::None);

    auto& pair = *section.lpf_hpf_slider;
    EXPECT_EQ (pair.lpf_slider.get_parameter()->paramID, "master_filter_lpf_freq_hz");
    EXPECT_EQ (pair.hpf_slider.get_parameter()->paramID, "master_filter_hpf_freq_hz");
    EXPECT_EQ (context().parameter_bindings.at (&pair.lpf_slider), pair.lpf_slider.get_parameter());
    EXPECT_EQ (context().parameter_bindings.at (&pair.hpf_slider), pair.hpf_slider.get_parameter());
}

TEST_F (Master_Editor, DraggingTheLevelFaderReachesItsFloorAndItsTop)
{
    auto* parameter = fader (master(), 4).get_parameter();
    // The cap follows the mouse: below its lowest centre (214) is the floor, above its highest (22) the top.
    drag_canvas (on_master (468.0f + 40.0f, 78.0f + 100.0f), on_master (468.0f + 40.0f, 78.0f + 300.0f));
    EXPECT_FLOAT_EQ (plain_value (parameter), -25.0f);
    drag_canvas (on_master (468.0f + 40.0f, 78.0f + 200.0f), on_master (468.0f + 40.0f, 78.0f - 40.0f));
    EXPECT_FLOAT_EQ (plain_value (parameter), 6.0f);
}

TEST_F (Master_Editor, TheMixerViewButtonFlipsMixModeAndItsLightFollowsMixMode)
{
    auto& button = master().buttons[0];
    click_canvas (*editor, button_centre (master(), 0));
    EXPECT_TRUE (context().mix_mode.get());
    EXPECT_TRUE (button.getToggleState());

    click_canvas (*editor, button_centre (master(), 0));
    EXPECT_FALSE (context().mix_mode.get());
    EXPECT_FALSE (button.getToggleState());

    // Changed from elsewhere, the light follows too.
    context().mix_mode.set (true);
    EXPECT_TRUE (button.getToggleState());
}

TEST_F (Master_Editor, PageButtonsOpenSwitchAndCloseTheMasterCalibrationPage)
{
    LogCapture log;
    auto& section = master();
    auto* visualiser = child_named (root(), "Visualizer");
    auto* page = child_named (root(), "Calibration_Section");
    ASSERT_NE (visualiser, nullptr);
    ASSERT_NE (page, nullptr);

    struct Step
    {
        size_t button; // 1 Reverb, 2 Limit, 3 Human, 4 Other
        uint32_t page;
        unsigned long bits;
    };
    // Reverb opens page 3 with its group, Limit switches straight to its group, Limit again closes.
    constexpr Step steps[] { { 1, 3, 0b0001 }, { 2, 3, 0b0010 }, { 2, 0, 0b0000 } };
    for (auto [button, expected_page, bits] : steps)
    {
        click_canvas (*editor, button_centre (section, button));
        EXPECT_EQ (context().calibration_page, expected_page) << button;
        EXPECT_EQ (context().master_calibrate_pages.to_ulong(), bits) << button;
        EXPECT_EQ (page->isVisible(), expected_page != 0) << button;
        EXPECT_EQ (visualiser->isVisible(), expected_page == 0) << button;
        for (size_t i = 1; i <= 4; ++i)
            EXPECT_EQ (section.buttons[i].getToggleState(), ((bits >> (i - 1)) & 1u) != 0) << button << " " << i;
    }
    EXPECT_EQ (log.starting_with ("Closing calibration page: "), (std::vector<std::string> { "Closing calibration page: master calibration" }));
}

TEST_F (Master_Editor, AVoicePageOpenedElsewhereTurnsEveryPageButtonOff)
{
    auto& section = master();
    click_canvas (*editor, button_centre (section, 3));
    ASSERT_TRUE (section.buttons[3].getToggleState());

    // As the synthesis page's calibrate button does it.
    context().master_calibrate_pages.reset();
    context().calibration_page = 1;
    context().on_calibration_changed();
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_FALSE (section.buttons[i].getToggleState()) << i;
}

struct Reach_Case
{
    float low_pass_hz, high_pass_hz;
    bool drag_low_pass; // else the high-pass thumb
    float expected_hz;  // where the dragged thumb stops
};

// The thumbs never cross: the low-pass thumb dragged down to the floor stops at the high-pass
// cutoff (or 20.1 Hz), the high-pass thumb dragged up to the top stops at the low-pass cutoff (or
// 19999.9 Hz).
TEST_F (Master_Editor, TheCutoffThumbsCannotCross)
{
    constexpr Reach_Case cases[] {
        { 20000.0f, 500.0f, true, 500.0f },
        { 20000.0f, 20.0f, true, 20.1f },
        { 2000.0f, 20.0f, false, 2000.0f },
        { 20000.0f, 20.0f, false, 19999.9f },
    };
    auto& pair = *master().lpf_hpf_slider;
    auto* low_pass = pair.lpf_slider.get_parameter();
    auto* high_pass = pair.hpf_slider.get_parameter();
    const auto pair_origin = pair.getBounds().getPosition().toFloat();

    for (auto [lpf, hpf, drag_low_pass, expected] : cases)
    {
        // As the host would move them: the reach follows, the other value stays.
        automate_cutoffs (pair, lpf, hpf);

        auto& thumb = drag_low_pass ? pair.lpf_slider : pair.hpf_slider;
        const auto grab = pair_origin + thumb.get_thumb_rect() + juce::Point<float> { 22.0f, 22.0f };
        const auto to = pair_origin + juce::Point<float> { 40.0f, drag_low_pass ? 330.0f : -60.0f };
        drag_canvas (on_master (grab.x, grab.y), on_master (to.x, to.y));

        const auto* dragged = drag_low_pass ? low_pass : high_pass;
        EXPECT_NEAR (plain_value (dragged), expected, 0.01f) << lpf << " " << hpf;
        EXPECT_FLOAT_EQ (plain_value (drag_low_pass ? high_pass : low_pass), drag_low_pass ? hpf : lpf);
    }
}

TEST_F (Master_Editor, HostAutomationNarrowsTheOtherThumbsReachWithoutMovingIt)
{
    auto& pair = *master().lpf_hpf_slider;
    auto* low_pass = pair.lpf_slider.get_parameter();
    auto* high_pass = pair.hpf_slider.get_parameter();
    automate_cutoffs (pair, 3000.0f, 5000.0f);

    EXPECT_NEAR (pair.lpf_slider.getMinimum(), 5000.0, 0.01);
    EXPECT_NEAR (pair.hpf_slider.getMaximum(), 3000.0, 0.01);
    EXPECT_NEAR (plain_value (low_pass), 3000.0f, 0.01f);
    EXPECT_NEAR (plain_value (high_pass), 5000.0f, 0.01f);
}

// The one label under the pair reads "cutoff", or the value of the thumb under the pointer.
TEST_F (Master_Editor, TheCutoffLabelShowsTheHoveredThumbsValue)
{
    auto& pair = *master().lpf_hpf_slider;
    auto* low_pass = pair.lpf_slider.get_parameter();
    auto* high_pass = pair.hpf_slider.get_parameter();
    automate_cutoffs (pair, 8000.0f, 200.0f);

    const auto origin = pair.getBounds().getPosition().toFloat();
    const auto centre_of = [&] (gui::LPF_HPF_Slider::Cutoff_Slider& thumb) {
        const auto p = origin + thumb.get_thumb_rect() + juce::Point<float> { 22.0f, 22.0f };
        return on_master (p.x, p.y);
    };

    hover_canvas (on_master (20.0f, 20.0f));
    EXPECT_EQ (pair.label_text(), "cutoff");
    hover_canvas (centre_of (pair.lpf_slider));
    EXPECT_EQ (pair.label_text(), low_pass->getCurrentValueAsText());
    hover_canvas (centre_of (pair.hpf_slider));
    EXPECT_EQ (pair.label_text(), high_pass->getCurrentValueAsText());
    // Between the thumbs the pointer is over neither.
    hover_canvas (on_master (148.0f + 40.0f, 78.0f + 120.0f));
    EXPECT_EQ (pair.label_text(), "cutoff");
}

TEST_F (Master_Editor, TheBareTrackBetweenTheThumbsTakesNoClick)
{
    auto& pair = *master().lpf_hpf_slider;
    const auto before_low = plain_value (pair.lpf_slider.get_parameter());
    const auto before_high = plain_value (pair.hpf_slider.get_parameter());
    click_canvas (*editor, on_master (148.0f + 40.0f, 78.0f + 120.0f));
    EXPECT_EQ (plain_value (pair.lpf_slider.get_parameter()), before_low);
    EXPECT_EQ (plain_value (pair.hpf_slider.get_parameter()), before_high);
}

// Under the title runs a straight line across the whole width, 6 units thick, square at both ends
// (not a rounded band).
TEST_F (Master_Editor, DrawsAStraightSixUnitRuleUnderTheTitle)
{
    auto& section = master();
    const auto picture = section.createComponentSnapshot (section.getLocalBounds(), true, 1.0f);
    const auto light = juce::Colour (0xFFE5E5E5u);
    const auto last = picture.getWidth() - 1;
    // The line spans y 49 to 55: its first and last rows, at both ends and in the middle.
    for (int x : { 0, 1, 280, last - 1, last })
        for (int y : { 49, 52, 54 })
            EXPECT_EQ (picture.getPixelAt (x, y), light) << x << ", " << y;
    for (int x : { 0, 280, last })
    {
        EXPECT_EQ (picture.getPixelAt (x, 48).getAlpha(), 0) << x;
        EXPECT_EQ (picture.getPixelAt (x, 55).getAlpha(), 0) << x;
    }
}

TEST_F (Master_Editor, Snapshots)
{
    auto& section = master();
    ASSERT_TRUE (settle (context()));
    EXPECT_TRUE (matches_reference (picture_of (root(), section.getBounds()), "master_section"));

    // Cutoffs at 200 Hz and 8 kHz, the level pulled down, the Limit page open and the mixer view on.
    auto& pair = *section.lpf_hpf_slider;
    automate_cutoffs (pair, 8000.0f, 200.0f);
    automate (section.level_slider->get_parameter(), -12.0f);
    click_canvas (*editor, button_centre (section, 2));
    click_canvas (*editor, button_centre (section, 0));
    EXPECT_TRUE (section.buttons[2].getToggleState());
    EXPECT_TRUE (context().mix_mode.get());
    EXPECT_FLOAT_EQ (plain_value (section.level_slider->get_parameter()), -12.0f);
    pair.lpf_slider.hovered = true;
    ASSERT_TRUE (settle (context()));
    EXPECT_TRUE (matches_reference (picture_of (root(), section.getBounds()), "master_section_in_use"));
    EXPECT_TRUE (matches_reference (picture_of (root()), "master_section_in_editor"));
}

    /** What an ideal shrink of `frame` to `width` x `height` pixels shows: each pixel the mean of
        the frame's pixels whose centres lie under it. */
    juce::Colour area_mean (const juce::Image& frame, int x, int y, float frame_pixels_per_pixel)
    {
        const auto first_x = (int) std::ceil ((float) x * frame_pixels_per_pixel - 0.5f);
        const auto end_x = (int) std::ceil ((float) (x + 1) * frame_pixels_per_pixel - 0.5f);
        const auto first_y = (int) std::ceil ((float) y * frame_pixels_per_pixel - 0.5f);
        const auto end_y = (int) std::ceil ((float) (y + 1) * frame_pixels_per_pixel - 0.5f);
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int fy = first_y; fy < std::min (end_y, frame.getHeight()); ++fy)
            for (int fx = first_x; fx < std::min (end_x, frame.getWidth()); ++fx, ++n)
            {
                const auto c = frame.getPixelAt (fx, fy);
                r += c.getRed();
                g += c.getGreen();
                b += c.getBlue();
            }
        return n == 0 ? juce::Colour() : juce::Colour ((juce::uint8) std::lround (r / n), (juce::uint8) std::lround (g / n), (juce::uint8) std::lround (b / n));
    }

TEST_F (Master_Editor, TheButtonLabelsStayLegibleAtTheSmallestEditorSize)
{
    auto& section = master();
    ASSERT_TRUE (settle (context()));
    // The smallest window, 364 x 219, shows the canvas at this scale.
    constexpr float smallest = 364.0f / 1822.0f;
    save_picture (picture_of (root(), section.getBounds(), smallest), "master_section_smallest");
    save_picture (picture_of (root(), section.getBounds(), 1.0f), "master_section_scale_1");

    for (size_t i = 0; i < section.buttons.size(); ++i)
    {
        auto& button = section.buttons[i];
        ASSERT_NE (button.image, nullptr);
        ASSERT_TRUE (button.image->isValid());
        const auto frame_height = button.image->getHeight() / gui::Calibrate_Button::num_frames;
        const auto frame = button.image->getClippedImage ({ 0, 0, button.image->getWidth(), frame_height });
        const auto picture = picture_of (root(), button.getBounds() + section.getPosition(), smallest);
        const auto frame_pixels_per_pixel = (float) button.image->getWidth() / ((float) button.getWidth() * smallest);

        // The label lies inside the frame's rounded border: two pixels in from every edge.
        double difference = 0;
        int count = 0;
        for (int y = 2; y < picture.getHeight() - 2; ++y)
            for (int x = 2; x < picture.getWidth() - 2; ++x, ++count)
            {
                const auto shown = picture.getPixelAt (x, y);
                const auto ideal = area_mean (frame, x, y, frame_pixels_per_pixel);
                difference += std::abs (shown.getRed() - ideal.getRed()) + std::abs (shown.getGreen() - ideal.getGreen())
                            + std::abs (shown.getBlue() - ideal.getBlue());
            }
        ASSERT_GT (count, 40) << i;
        // A single resampling of the frame strays about 15 to 20 from it, breaking the label up.
        EXPECT_LT (difference / (3.0 * count), 11.0) << "button " << i << ": the label's pixels stray from the image's own";
    }
}
} // namespace master_section_test
} // namespace vamba::test
