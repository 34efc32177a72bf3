#pragma once

#include <optional>

#include "core/state.h"
#include "gui/controls/control_context.h"

namespace vamba::gui
{
/** Binds `control` to `parameter` through the attachment held in `slot`: the same parameter again
    keeps its attachment (no value reset, no gesture); another one replaces it, the old attachment
    going first; null drops the attachment and nothing else. A bound control is entered in the
    context's control-to-parameter table, where the host looks up what a control edits. */
template <typename Attachment, typename Parameter, typename Control>
void attach_in_place (Control_Context& context, std::optional<Attachment>& slot, Parameter*& bound, Parameter* parameter, Control& control)
{
    if (parameter == nullptr)
    {
        slot.reset();
        return;
    }

    if (! slot.has_value() || bound != parameter)
    {
        slot.reset();
        slot.emplace (*parameter, context.state, control);
        bound = parameter;
    }

    context.parameter_bindings.insert_or_assign (&control, parameter);
}
} // namespace vamba::gui
