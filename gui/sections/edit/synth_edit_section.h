#pragma once

#include "gui/sections/edit/voice_edit_page.h"

namespace vamba::gui
{
/** The "synthesize" page: the edited voice's five main sound parameters. */
class Synth_Edit_Section : public Voice_Edit_Page
{
public:
    static const Voice_Edit_Page_Design design;

    explicit Synth_Edit_Section (Context& context) : Voice_Edit_Page (context, design) {}
};
} // namespace vamba::gui
