/*
 * Tests the mix page's duck menu by driving a Mix_Page_Rig. Each test picks an edited voice, opens
 * the menu through its button when needed, and presses rows by mapping a row's centre onto the
 * canvas and clicking the editor there. The checks cover which rows are listed and in what order,
 * which duck switch parameter each row attaches to, the summary text, the gestures the host sees,
 * closing on presses outside, and rebuilding when the edited voice changes. The helpers keep no
 * state of their own: each one reads the rig's current page afresh.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/sections/mix_page/mix_page_rig.h"

namespace vamba::test
{
namespace duck_menu_test
{
    using Names = std::vector<std::string>;

    // Copies each entry of row_names into a std::string, so the listed rows compare with EXPECT_EQ
    // against a vector of literals.
    Names listed_rows (gui::Duck_Menu& menu)
    {
        Names names;
        for (auto name : menu.row_names)
            names.emplace_back (name);
        return names;
    }

    /** The source voice of the row that names it. */
    size_t row_of (gui::Duck_Menu& menu, std::string_view name)
    {
        // Finds the row by exact name. An unknown name records a non-fatal failure and returns row
        // 0, so the test goes on and the press lands on the first row.
        for (size_t row = 0; row < menu.row_names.size(); ++row)
            if (menu.row_names[row] == name)
                return row;
        ADD_FAILURE() << "no row " << name;
        return 0;
    }

    /** A press (and release) on a row's middle, or on the panel at a point of its own. */
    void press_menu (Mix_Page_Rig& rig, juce::Point<float> local)
    {
        // click_canvas takes canvas coordinates, so the menu-local point is first mapped through
        // the root editor. The press then goes to whatever lies at that canvas point.
        click_canvas (*rig.editor, rig.on_canvas (*rig.page->duck_menu, local));
    }

    void press_row (Mix_Page_Rig& rig, std::string_view name)
    {
        auto& menu = *rig.page->duck_menu;
        // row_areas runs in the same order as row_names, so the index of a name also picks that
        // row's area.
        press_menu (rig, menu.row_areas[row_of (menu, name)].getCentre());
    }

    void open_menu (Mix_Page_Rig& rig)
    {
        // The button toggles the menu, so clicking it while the menu is open would close it. The
        // visibility check makes repeated calls harmless. ASSERT_TRUE here returns only from this
        // helper, not from the test.
        if (! rig.page->duck_menu->isVisible())
            rig.click (*rig.page->duck_menu_button);
        ASSERT_TRUE (rig.page->duck_menu->isVisible());
    }

    std::string duck_switch_id (Voice edited, Voice source)
    {
        // The identifier is the edited voice's prefix, then "mixer_dk", then the source voice's
        // enum name with every underscore removed.
        std::string source_name { enum_name (source) };
        std::erase (source_name, '_');
        return std::string (constants::voice_param_prefixes[voice_index (edited)]) + "mixer_dk" + source_name;
    }

TEST (DuckMenu, ListsEveryOtherVoiceInVoiceOrderThenClear)
{
    // The three cases cover the first voice, the last voice (Crash) and a middle one (Clap). In
    // each case the edited voice is missing from the list and "clear" comes last.
    struct Case
    {
        Voice edited;
        Names rows;
    };
    const Case cases[] = {
        { Voice::Kick_A,
          { "kick b", "snare a", "snare b", "hat a", "hat b", "hat op", "tom l", "tom h", "clap", "rimshot", "conga l", "conga h", "ride", "tonal", "cowbell", "block", "crash", "clear" } },
        { Voice::Crash,
          { "kick a", "kick b", "snare a", "snare b", "hat a", "hat b", "hat op", "tom l", "tom h", "clap", "rimshot", "conga l", "conga h", "ride", "tonal", "cowbell", "block", "clear" } },
        { Voice::Clap,
          { "kick a", "kick b", "snare a", "snare b", "hat a", "hat b", "hat op", "tom l", "tom h", "rimshot", "conga l", "conga h", "ride", "tonal", "cowbell", "block", "crash", "clear" } },
    };

    // One rig serves all cases, so each edit must rebuild the rows of the same menu.
    Mix_Page_Rig rig;
    for (const auto& [edited, rows] : cases)
    {
        rig.edit (edited);
        EXPECT_EQ (listed_rows (*rig.page->duck_menu), rows) << voice_index (edited);
    }
}

TEST (DuckMenu, EveryRowBindsTheEditedVoicesSwitchForItsSource)
{
    Mix_Page_Rig rig;
    for (size_t v = 0; v < num_voices; ++v)
    {
        const auto edited = static_cast<Voice> (v);
        rig.edit (edited);
        // row advances only for sources that are kept, so row k must bind the k-th voice other
        // than the edited one. For example, editing voice 2 maps rows 0, 1 and 2 to sources 0, 1
        // and 3.
        size_t row = 0;
        for (size_t s = 0; s < num_voices; ++s)
        {
            if (s == v)
                continue;
            const auto& attachment = rig.page->duck_menu->row_attachments[row++];
            // Attachments are optional; an empty one ends the test here.
            ASSERT_TRUE (attachment.has_value());
            EXPECT_EQ (attachment->param.getParameterID().toStdString(), duck_switch_id (edited, static_cast<Voice> (s))) << v << " " << s;
        }
    }
}

TEST (DuckMenu, PressingRowsTicksSourcesAndTheSummaryNamesTheFirstInVoiceOrder)
{
    struct Case
    {
        Voice edited;
        Names presses;
        const char* summary;
    };
    // The summary is "none" when nothing is ticked. Otherwise it names the first ticked source in
    // voice order, whatever the press order, then adds ", +N" for the N others. Pressing "snare a"
    // twice unticks it and leaves only "clap". The last case ticks all 17 other voices, which
    // gives "kick b, +16".
    const Case cases[] = {
        { Voice::Kick_A, {}, "none" },
        { Voice::Kick_A, { "snare a" }, "snare a" },
        { Voice::Kick_A, { "clap", "snare a" }, "snare a, +1" },
        { Voice::Kick_A, { "ride", "clap", "snare a" }, "snare a, +2" },
        { Voice::Kick_A, { "snare a", "clap", "snare a" }, "clap" },
        { Voice::Crash, { "block", "kick a" }, "kick a, +1" },
        { Voice::Kick_A,
          { "kick b", "snare a", "snare b", "hat a", "hat b", "hat op", "tom l", "tom h", "clap", "rimshot", "conga l", "conga h", "ride", "tonal", "cowbell", "block", "crash" },
          "kick b, +16" },
    };

    for (const auto& [edited, presses, summary] : cases)
    {
        // Each case gets a fresh rig so no ticks carry over from the case before.
        Mix_Page_Rig rig;
        rig.edit (edited);
        open_menu (rig);
        for (const auto& name : presses)
            press_row (rig, name);

        EXPECT_EQ (rig.page->duck_menu->summary(), summary);
        EXPECT_TRUE (rig.page->duck_menu->isVisible()) << summary;
    }
}

TEST (DuckMenu, ARowPressIsOneGestureOnTheSwitchTheHostSees)
{
    Mix_Page_Rig rig;
    rig.edit (Voice::Snare_B);
    open_menu (rig);
    // The counter is made after open_menu, so only the row presses are counted.
    Gesture_Counter gestures { rig.rig.processor };
    const auto id = duck_switch_id (Voice::Snare_B, Voice::Kick_A);
    auto& parameter = rig.host_parameter (id);

    press_row (rig, "kick a");
    EXPECT_EQ (parameter.getValue(), 1.0f);
    EXPECT_EQ (gestures.begins[id], 1);
    EXPECT_EQ (gestures.ends[id], 1);

    press_row (rig, "kick a");
    EXPECT_EQ (parameter.getValue(), 0.0f);
    // The second press starts a second gesture and turns the switch back off.
    EXPECT_EQ (gestures.begins[id], 2);
}

TEST (DuckMenu, ClearTurnsEveryTickedSourceOffEachAsItsOwnGesture)
{
    struct Case
    {
        Names ticked;
    };
    // The cases tick no source, one source and three sources.
    const Case cases[] = { { {} }, { { "hat a" } }, { { "tom l", "conga h", "cowbell" } } };

    for (const auto& [ticked] : cases)
    {
        Mix_Page_Rig rig;
        rig.edit (Voice::Ride);
        open_menu (rig);
        for (const auto& name : ticked)
            press_row (rig, name);

        // The counter is made after the ticking presses, so it counts only what "clear" does.
        Gesture_Counter gestures { rig.rig.processor };
        press_row (rig, "clear");

        EXPECT_EQ (rig.page->duck_menu->summary(), "none") << ticked.size();
        int begun = 0;
        // Each switch must see exactly one begin, and the total must equal the number ticked. So
        // clear touches only switches that were on, and with none ticked it starts no gesture at
        // all.
        for (const auto& [id, count] : gestures.begins)
        {
            EXPECT_EQ (count, 1) << id;
            begun += count;
        }
        EXPECT_EQ (begun, (int) ticked.size());
        // Every switch of Ride's strip is read back off, including Ride's own entry.
        for (size_t s = 0; s < num_voices; ++s)
            EXPECT_EQ (rig.strip (Voice::Ride).duck.switches[s]->get(), false) << s;
    }
}

TEST (DuckMenu, TheSummaryFollowsASwitchChangedByTheHostWhileTheMenuIsClosed)
{
    Mix_Page_Rig rig;
    rig.edit (Voice::Tonal);
    ASSERT_FALSE (rig.page->duck_menu->isVisible());

    struct Step
    {
        Voice source;
        float value;
        const char* summary;
    };
    // High_Hat_Open comes before Cowbell in voice order, so once both are on, it is the one the
    // summary names.
    const Step steps[] = {
        { Voice::Cowbell, 1.0f, "cowbell" },
        { Voice::High_Hat_Open, 1.0f, "hat op, +1" },
        { Voice::Cowbell, 0.0f, "hat op" },
        { Voice::High_Hat_Open, 0.0f, "none" },
    };
    for (const auto& step : steps)
    {
        rig.host_parameter (duck_switch_id (Voice::Tonal, step.source)).setValueNotifyingHost (step.value);
        // The summary updates through the message loop, so messages are pumped until it matches;
        // the EXPECT then reports any mismatch.
        run_messages_until ([&] { return rig.page->duck_menu->summary() == step.summary; });
        EXPECT_EQ (rig.page->duck_menu->summary(), step.summary);
    }
}

TEST (DuckMenu, ItsButtonOpensAndClosesItAndAPressElsewhereClosesIt)
{
    Mix_Page_Rig rig;
    auto& menu = *rig.page->duck_menu;
    const auto canvas_centre = [&] (juce::Component& c) { return rig.centre_of (c); };

    open_menu (rig);
    // The root's last child is painted in front of the others.
    EXPECT_EQ (rig.root().getChildComponent (rig.root().getNumChildComponents() - 1), &menu) << "brought to the front";

    // Presses on the menu, its rows or its margins keep it open.
    press_menu (rig, { 90.0f, 3.0f });
    EXPECT_TRUE (menu.isVisible()) << "top margin";
    press_menu (rig, { 90.0f, menu.row_areas[5].getCentreY() });
    EXPECT_TRUE (menu.isVisible()) << "a row";
    press_menu (rig, { 90.0f, (float) menu.getHeight() - 4.0f });
    EXPECT_TRUE (menu.isVisible()) << "bottom margin";

    // Anywhere else closes it (the open menu covers the solo and mute buttons and the duck knob).
    for (auto* elsewhere : { static_cast<juce::Component*> (rig.page->level_knob), static_cast<juce::Component*> (rig.page->pan_knob),
                             child_named (rig.root(), "Pads_Section"), child_named (rig.root(), "Master_Section") })
    {
        // Each press elsewhere closes the menu, so it is reopened before every target.
        open_menu (rig);
        click_canvas (*rig.editor, canvas_centre (*elsewhere));
        EXPECT_FALSE (menu.isVisible()) << elsewhere->getName();
    }

    // Its button toggles it.
    rig.click (*rig.page->duck_menu_button);
    EXPECT_TRUE (menu.isVisible());
    rig.click (*rig.page->duck_menu_button);
    EXPECT_FALSE (menu.isVisible());
}

TEST (DuckMenu, AVoiceChangeWhileOpenRebuildsTheRowsAndLeavesItOpen)
{
    Mix_Page_Rig rig;
    rig.edit (Voice::Kick_A);
    open_menu (rig);
    press_row (rig, "crash");
    ASSERT_EQ (rig.page->duck_menu->summary(), "crash");

    // The rows are rebuilt for Crash, so its first row is "kick a". The summary reads "none"
    // because Crash's own switches were never set.
    rig.edit (Voice::Crash);
    EXPECT_TRUE (rig.page->duck_menu->isVisible());
    EXPECT_EQ (rig.page->duck_menu->summary(), "none");
    EXPECT_EQ (rig.page->duck_menu->row_names[0], "kick a");

    rig.edit (Voice::Kick_A);
    // Ticks live in each edited voice's parameters rather than in the menu, so the tick on Kick_A
    // is still there on return.
    EXPECT_EQ (rig.page->duck_menu->summary(), "crash");
}

TEST (DuckMenu, HoveringItsButtonShowsTheDuckingTooltip)
{
    Mix_Page_Rig rig;
    auto& button = *rig.page->duck_menu_button;
    // The pointer moves twice within the button, the second time 2 units to the right of its
    // centre.
    pointer::move (button, pointer::centre_of (button));
    pointer::move (button, pointer::centre_of (button) + juce::Point<float> { 2.0f, 0.0f });
    EXPECT_EQ (rig.context().current_tooltip, gui::Tooltip_Id::Duck_Inputs);

    // The bare canvas beside the bypass button: no control there shows a tooltip of its own.
    pointer::move (rig.root(), { 1300.0f, 700.0f });
    EXPECT_EQ (rig.context().current_tooltip, gui::Tooltip_Id::None);
}
} // namespace duck_menu_test
} // namespace vamba::test
