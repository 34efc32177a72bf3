#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "framework/bool_parameter.h"
#include "framework/choice_parameter.h"
#include "framework/float_parameter.h"
#include "framework/param_holder.h"

namespace vamba::state
{
/** Keeps chosen parameters across an operation that rewrites many at once: records their values
    when built and, when it goes out of scope (also by an exception), writes back every value the
    operation changed, with the ordinary host notification and no gesture. The parameters must
    outlive the guard. Message thread. */
class Scoped_Param_Save
{
public:
    /** Each item is a pointer to a float parameter, a pointer to a choice parameter, or a parameter
        group (every parameter below it, depth-first in registration order). Recorded in argument order. */
    template <typename... Items>
    explicit Scoped_Param_Save (Items&&... items)
    {
        (record (std::forward<Items> (items)), ...);
    }

    /** Writes back all floats, then all choices, then all bools, each list in recorded order. */
    ~Scoped_Param_Save();

    Scoped_Param_Save (const Scoped_Param_Save&) = delete;
    Scoped_Param_Save& operator= (const Scoped_Param_Save&) = delete;

private:
    void record (chowdsp::FloatParameter* param);
    void record (chowdsp::ChoiceParameter* param);
    void record (chowdsp::BoolParameter* param);
    void record (chowdsp::ParamHolder& group);

    template <typename Param>
        requires std::is_pointer_v<std::remove_cvref_t<Param>>
    void record (Param&& param)
    {
        using Pointee = std::remove_pointer_t<std::remove_cvref_t<Param>>;
        if constexpr (std::is_base_of_v<chowdsp::FloatParameter, Pointee>)
            record (static_cast<chowdsp::FloatParameter*> (param));
        else if constexpr (std::is_base_of_v<chowdsp::ChoiceParameter, Pointee>)
            record (static_cast<chowdsp::ChoiceParameter*> (param));
        else
            static_assert (sizeof (Pointee) == 0, "keep float or choice parameters, or a parameter group");
    }

    std::vector<std::pair<chowdsp::FloatParameter*, float>> floats;
    std::vector<std::pair<chowdsp::ChoiceParameter*, int>> choices;
    std::vector<std::pair<chowdsp::BoolParameter*, bool>> bools;
};
} // namespace vamba::state
