#pragma once

#include "gui/sections/edit/voice_edit_page.h"

namespace vamba::gui
{
/** The "effects" page: the main knobs of the edited voice's effect chain and its reverb send. */
class Effects_Edit_Section : public Voice_Edit_Page
{
public:
    static const Voice_Edit_Page_Design design;

    explicit Effects_Edit_Section (Context& context) : Voice_Edit_Page (context, design) {}
};
} // namespace vamba::gui
