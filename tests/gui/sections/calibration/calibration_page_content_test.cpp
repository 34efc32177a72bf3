/*
 * Tests what each calibration page shows. For every voice's synthesis and effects page it checks
 * the group titles, knob counts, labels, parameter IDs and bindings in order. It also checks that
 * the page's parameter list is exactly the shown knobs' parameters, and for each master group its
 * knobs and whether it shows dice. Further tests require every page's parameter count to fit the
 * section's fixed-capacity list, and a page larger than that list to be cut at its end. Expected
 * content lives in the Voice_Page and Master_Case tables, and expect_voice_page compares one open
 * voice page against its entry.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "dsp/params/voice.h"
#include "tests/gui/sections/calibration/calibration_rig.h"

namespace vamba::test
{
namespace calibration_page_content_test
{
    // One expected group: its title and how many knobs it shows.
    struct Group
    {
        std::string_view title;
        size_t knobs;
    };

    // One voice's expected groups, in the order the page shows them.
    struct Voice_Page
    {
        Voice voice;
        std::vector<Group> groups;
    };

    /** The voices' synthesis groups, in page order. */
    const std::vector<Voice_Page> synthesis_pages {
        { Voice::Kick_A, { { "resonator drive", 3 }, { "resonator", 2 } } },
        { Voice::Kick_B, { { "pulse", 2 }, { "pitch mod", 2 }, { "resonator", 2 } } },
        { Voice::Snare_A, { { "noise", 4 }, { "low modes", 4 }, { "high modes", 4 } } },
        { Voice::Snare_B, { { "noise", 4 }, { "pulse", 3 }, { "pitch mod", 2 }, { "tone", 2 } } },
        { Voice::High_Hat_Closed_A, { { "resonator", 2 } } },
        { Voice::High_Hat_Closed_B, { { "metal", 4 }, { "pulse", 2 }, { "resonator", 2 } } },
        { Voice::High_Hat_Open, { { "metal", 4 }, { "pulse", 2 }, { "resonator", 2 }, { "balance", 3 } } },
        { Voice::Tom_Low, { { "pitch", 2 }, { "rumble", 3 }, { "pulse", 2 }, { "makeup", 2 } } },
        { Voice::Tom_High, { { "pitch", 2 }, { "rumble", 3 }, { "pulse", 2 }, { "makeup", 2 } } },
        { Voice::Clap, { { "resonator", 2 }, { "hands", 4 }, { "envelope", 2 } } },
        { Voice::Rimshot, { { "resonator 1", 4 }, { "resonator 2", 4 }, { "feedback", 2 }, { "balance", 2 } } },
        { Voice::Conga_Low, { { "pitch", 2 }, { "resonator", 1 }, { "pulse", 2 } } },
        { Voice::Conga_High, { { "pitch", 2 }, { "resonator", 1 }, { "pulse", 2 } } },
        { Voice::Ride, { { "bell", 2 }, { "noise", 3 } } },
        { Voice::Tonal, { { "modes", 3 }, { "tone", 1 } } },
        { Voice::Cowbell, { { "pitch", 2 }, { "balance", 1 } } },
        { Voice::Block, { { "pulse", 1 } } },
        { Voice::Crash, { { "pulse", 2 }, { "noise", 2 } } },
    };

    /** The effect chains' groups, in chain order, one per effect with calibration parameters. */
    const std::vector<Group> kick_chain { { "Subharmonics", 6 }, { "Exciter", 2 }, { "Tilt", 2 }, { "Saturation", 2 }, { "Transient Shaper", 3 }, { "Filter", 3 } };
    // Shared by the snares, the clap, the rimshot and the block in effects_pages below.
    const std::vector<Group> snare_clap_chain { { "Dispersion", 2 }, { "Exciter", 2 }, { "Saturation", 2 }, { "Transient Shaper", 3 }, { "Compressor", 2 }, { "Filter", 3 } };
    const std::vector<Group> hat_chain { { "Ring Mod", 3 }, { "Exciter", 2 }, { "Tilt", 2 }, { "Saturation", 2 }, { "Transient Shaper", 3 }, { "Filter", 3 } };
    const std::vector<Group> cymbal_chain { { "Ring Mod", 3 }, { "Tilt", 2 }, { "Shape", 3 }, { "Saturation", 2 }, { "Transient Shaper", 3 }, { "Filter", 3 } };
    const std::vector<Group> tonal_chain { { "Exciter", 2 }, { "Saturation", 2 }, { "Transient Shaper", 3 }, { "Compressor", 2 }, { "Filter", 3 } };

    // Each voice maps to one of the five chains above, so voices sharing a chain expect the same
    // groups.
    const std::vector<Voice_Page> effects_pages {
        { Voice::Kick_A, kick_chain },
        { Voice::Kick_B, kick_chain },
        { Voice::Snare_A, snare_clap_chain },
        { Voice::Snare_B, snare_clap_chain },
        { Voice::High_Hat_Closed_A, hat_chain },
        { Voice::High_Hat_Closed_B, hat_chain },
        { Voice::High_Hat_Open, hat_chain },
        { Voice::Tom_Low, tonal_chain },
        { Voice::Tom_High, tonal_chain },
        { Voice::Clap, snare_clap_chain },
        { Voice::Rimshot, snare_clap_chain },
        { Voice::Conga_Low, tonal_chain },
        { Voice::Conga_High, tonal_chain },
        { Voice::Ride, cymbal_chain },
        { Voice::Tonal, tonal_chain },
        { Voice::Cowbell, cymbal_chain },
        { Voice::Block, snare_clap_chain },
        { Voice::Crash, cymbal_chain },
    };

    std::string lower (std::string_view text)
    {
        // The length comes from the string_view, since its data need not end in a null.
        return juce::String (text.data(), text.size()).toLowerCase().toStdString();
    }

    /** Checks the open voice page against `expected`: the groups shown, their titles and knob
        counts, each knob's label (the parameter's display name after "<voice> <group> ") and that
        the page lists exactly the shown knobs' parameters, in order. */
    void expect_voice_page (Calibration_Rig& page, const Voice_Page& expected, std::string_view title_format)
    {
        // The voice's index into the constants' name, display-name and prefix tables.
        const auto v = voice_index (expected.voice);
        const auto voice_name = std::string (constants::voice_display_names[v]);
        SCOPED_TRACE (voice_name);

        // The title fills the format's one placeholder with voice_names, not the display name;
        // fmt::runtime is needed because the format is a run-time string.
        EXPECT_EQ (page.section().get_title(), fmt::format (fmt::runtime (title_format), constants::voice_names[v]));
        EXPECT_TRUE (page.section().isVisible());

        const auto groups = page.shown_groups();
        ASSERT_EQ (groups.size(), expected.groups.size());

        std::vector<chowdsp::FloatParameter*> shown_params;
        for (size_t g = 0; g < groups.size(); ++g)
        {
            auto& group = *groups[g];
            EXPECT_EQ (group.title, expected.groups[g].title);
            const auto knobs = Calibration_Rig::shown_knobs (group);
            ASSERT_EQ (knobs.size(), expected.groups[g].knobs) << group.title;

            // The label is the display name after "<voice> <group title> "; the compressor's names
            // say "compression" for its "Compressor" group, so its cut is one blank short.
            const auto cut = voice_name.size() + 1 + group.title.size() + 1;
            for (auto* knob : knobs)
            {
                auto* parameter = knob->get_parameter();
                ASSERT_NE (parameter, nullptr);
                const auto display_name = parameter->name.toStdString();
                // Every display name must begin with the voice name and a blank, or the cut would
                // be meaningless.
                ASSERT_EQ (display_name.rfind (voice_name + " ", 0), 0u) << display_name;
                auto expected_label = display_name.substr (cut);
                if (group.title == "Compressor")
                    expected_label = display_name.substr (cut + 1);
                else
                    EXPECT_EQ (lower (display_name).rfind (voice_name + " " + lower (group.title) + " ", 0), 0u) << display_name;
                EXPECT_EQ (knob->label, expected_label) << display_name;
                // Each parameter ID must begin with the voice's prefix.
                EXPECT_EQ (id_of (*parameter).rfind (std::string (constants::voice_param_prefixes[v]), 0), 0u) << id_of (*parameter);
                // The context must bind this knob to the same parameter the knob reports.
                EXPECT_EQ (page.context().parameter_bindings[knob], parameter);
                shown_params.push_back (parameter);
            }
        }

        const auto& listed = page.section().get_page_params();
        // For voice pages the list holds exactly the shown parameters, in display order, with no
        // extras.
        EXPECT_EQ (std::vector<chowdsp::FloatParameter*> (listed.begin(), listed.end()), shown_params);
    }

TEST (CalibrationPages, VoicePagesShowTheirGroupsAndKnobsInOrder)
{
    struct Kind
    {
        uint32_t page;
        const std::vector<Voice_Page>* pages;
        std::string_view title_format;
    };
    const Kind kinds[] = { { gui::calibration_page::voice_synthesis, &synthesis_pages, "{} synthesis calibration" },
                           { gui::calibration_page::voice_effects, &effects_pages, "{} effects calibration" } };

    Calibration_Rig page;
    for (const auto& kind : kinds)
    {
        for (const auto& expected : *kind.pages)
        {
            page.open_voice_page (expected.voice, kind.page);
            expect_voice_page (page, expected, kind.title_format);
            // Closing between pages makes each one open from the closed state.
            gui::close_calibration_page (page.context());
        }
    }
}

TEST (CalibrationPages, TheCompressorsKnobsReadEnvAndRatio)
{
    Calibration_Rig page;
    page.open_voice_page (Voice::Clap, gui::calibration_page::voice_effects);
    const auto groups = page.shown_groups();
    ASSERT_EQ (groups.size(), 6u);
    ASSERT_EQ (groups[4]->title, "Compressor");
    const auto knobs = Calibration_Rig::shown_knobs (*groups[4]);
    ASSERT_EQ (knobs.size(), 2u);
    EXPECT_EQ (knobs[0]->label, "env");
    // The "env" knob is bound to the compressor's speed parameter.
    EXPECT_EQ (id_of (*knobs[0]->get_parameter()), "clap_compressor_speed");
    EXPECT_EQ (knobs[1]->label, "ratio");
    EXPECT_EQ (id_of (*knobs[1]->get_parameter()), "clap_compressor_ratio");
}

TEST (CalibrationPages, TheCowbellsPitchKnobsAreItsTwoOscillators)
{
    Calibration_Rig page;
    page.open_voice_page (Voice::Cowbell, gui::calibration_page::voice_synthesis);
    const auto knobs = Calibration_Rig::shown_knobs (*page.shown_groups().at (0));
    ASSERT_EQ (knobs.size(), 2u);
    EXPECT_EQ (knobs[0]->label, "osc 1");
    EXPECT_EQ (id_of (*knobs[0]->get_parameter()), "cowbell_pitch_osc1");
    EXPECT_EQ (knobs[1]->label, "osc 2");
    EXPECT_EQ (id_of (*knobs[1]->get_parameter()), "cowbell_pitch_osc2");
}

struct Master_Case
{
    gui::Master_Calibrate group;
    std::string_view title;
    // Pairs of knob label and parameter ID, in display order.
    std::vector<std::pair<std::string_view, std::string_view>> knobs; // label, parameter id
    // Whether the group's dice button is visible.
    bool random_shown;
};

// Reverb expects its first knob on reverb_send_predelay, the delay parameter shown while sync is
// off in a fresh rig.
const std::vector<Master_Case> master_cases {
    { gui::Master_Calibrate::Reverb,
      "Reverb",
      { { "pre", "reverb_send_predelay" },
        { "decay", "reverb_send_decay" },
        { "size", "reverb_send_size" },
        { "mod", "reverb_mod_amount" },
        { "damp", "reverb_damp_amount" },
        { "low cut", "send_low_cut" },
        { "high cut", "send_high_cut" },
        { "crossover", "reverb_trans_freq" },
        { "width", "reverb_damp_width" },
        { "level", "reverb_level" } },
      true },
    { gui::Master_Calibrate::Limit,
      "Limit",
      { { "limit rel", "master_limiter_release" },
        { "limit drive", "master_limiter_drive_offset" },
        { "limit knee", "master_limiter_knee" },
        { "limit hpf", "master_limiter_hpf" } },
      false },
    { gui::Master_Calibrate::Human,
      "Human",
      { { "params", "humanize_params_x" }, { "time", "humanize_time_x" }, { "accent", "humanize_accent_x" } },
      true },
    { gui::Master_Calibrate::Other,
      "Other",
      { { "velo low", "velocity_low_trigger" },
        { "clip ceil", "master_clipper_ceiling" },
        { "filter q", "master_filter_resonance" },
        { "duck rel", "duck_release" } },
      false },
};

TEST (CalibrationPages, EachMasterGroupShowsItsParameters)
{
    Calibration_Rig page;
    for (const auto& expected : master_cases)
    {
        SCOPED_TRACE (std::string (expected.title));
        page.open_master_page (expected.group);
        EXPECT_EQ (page.section().get_title(), "master calibration");
        EXPECT_EQ (page.context().calibration_page, gui::calibration_page::master);

        const auto groups = page.shown_groups();
        ASSERT_EQ (groups.size(), 1u);
        EXPECT_EQ (groups[0]->title, expected.title);
        const auto knobs = Calibration_Rig::shown_knobs (*groups[0]);
        ASSERT_EQ (knobs.size(), expected.knobs.size());
        for (size_t k = 0; k < knobs.size(); ++k)
        {
            EXPECT_EQ (knobs[k]->label, expected.knobs[k].first);
            ASSERT_NE (knobs[k]->get_parameter(), nullptr);
            EXPECT_EQ (id_of (*knobs[k]->get_parameter()), expected.knobs[k].second);
        }
        // Limit and Other show no dice; Reverb and Human do.
        EXPECT_EQ (page.section().random_button->isVisible(), expected.random_shown);
    }
}

/** The page's list of parameters: every page of the instrument fits, the reverb's adding its
    hidden pre-delay; a page larger than the list stops at the list's end. */
TEST (CalibrationPages, EveryPagesParametersFitTheList)
{
    Calibration_Rig page;
    const auto capacity = gui::Calibration_Section::max_page_params;
    // Sums the expected knob counts of a page's groups.
    const auto total = [] (const std::vector<Group>& groups) {
        size_t sum = 0;
        for (const auto& group : groups)
            sum += group.knobs;
        return sum;
    };

    for (const auto* pages : { &synthesis_pages, &effects_pages })
    {
        // The table tells which page kind to open.
        const auto kind = pages == &synthesis_pages ? gui::calibration_page::voice_synthesis : gui::calibration_page::voice_effects;
        for (const auto& expected : *pages)
        {
            page.open_voice_page (expected.voice, kind);
            // The expected count must fit the list before the page's actual count is compared.
            EXPECT_LE (total (expected.groups), capacity);
            EXPECT_EQ (page.section().get_page_params().size(), total (expected.groups)) << enum_name (expected.voice);
            gui::close_calibration_page (page.context());
        }
    }

    for (const auto& expected : master_cases)
    {
        page.open_master_page (expected.group);
        // Reverb lists one more parameter than it shows, because both pre-delay parameters are
        // listed.
        const auto listed = expected.knobs.size() + (expected.group == gui::Master_Calibrate::Reverb ? 1 : 0);
        EXPECT_LE (listed, capacity);
        EXPECT_EQ (page.section().get_page_params().size(), listed) << expected.title;
    }
}

TEST (CalibrationPages, APageLargerThanTheListStopsAtItsEnd)
{
    Calibration_Rig page;
    // All four master groups at once: 11 + 4 + 3 + 4 parameters, more than the list holds.
    page.context().calibration_page = gui::calibration_page::master;
    page.context().master_calibrate_pages.set();
    page.section().update();

    const auto& listed = page.section().get_page_params();
    // Groups are listed in order: Reverb at 0 to 10 with the rhythm pre-delay second, Limit from
    // 11 and Human from 15. So the parameters that are cut come from Other, the last group.
    ASSERT_EQ (listed.size(), gui::Calibration_Section::max_page_params);
    EXPECT_EQ (id_of (*listed[0]), "reverb_send_predelay");
    EXPECT_EQ (id_of (*listed[1]), "reverb_send_predelay_rhythm");
    EXPECT_EQ (id_of (*listed[10]), "reverb_level");
    EXPECT_EQ (id_of (*listed[11]), "master_limiter_release");
    EXPECT_EQ (id_of (*listed[15]), "humanize_params_x");
    EXPECT_EQ (id_of (*listed[17]), "humanize_accent_x");
    // All four groups are still shown even though their list is cut.
    EXPECT_EQ (page.shown_groups().size(), 4u);
}
} // namespace calibration_page_content_test
} // namespace vamba::test
