/*
 * Records parameter values into three typed lists and, in the destructor, writes each one back
 * through set_if_different; a group is walked with doForAllParameters, so each member lands in the
 * list of its own type.
 */
#include "core/scoped_param_save.h"

#include "framework/param_access.h"

namespace vamba::state
{
void Scoped_Param_Save::record (chowdsp::FloatParameter* param)
{
    // A null pointer records nothing, so there is nothing to restore for it.
    if (param != nullptr)
        floats.emplace_back (param, param->get());
}

void Scoped_Param_Save::record (chowdsp::ChoiceParameter* param)
{
    if (param != nullptr)
        choices.emplace_back (param, param->getIndex());
}

void Scoped_Param_Save::record (chowdsp::BoolParameter* param)
{
    if (param != nullptr)
        bools.emplace_back (param, param->get());
}

void Scoped_Param_Save::record (chowdsp::ParamHolder& group)
{
    group.doForAllParameters ([this] (auto& param, size_t) { record (&param); });
}

Scoped_Param_Save::~Scoped_Param_Save()
{
    for (auto [param, value] : floats)
        chowdsp::set_if_different (*param, value);

    for (auto [param, index] : choices)
        chowdsp::set_if_different (*param, index);

    for (auto [param, state] : bools)
        chowdsp::set_if_different (*param, state);
}
} // namespace vamba::state
