/*
 * Builds the root group, parenting each child group to it, then registers them in host order.
 */
#include "core/params_state.h"

namespace vamba::state
{
ParamsState::ParamsState()
    : chowdsp::ParamHolder (nullptr, {}, true),
      drum_voices (this),
      humanizer (this),
      swing (this),
      mixer (this)
{
    add (drum_voices, humanizer, swing, mixer);
}

ParamsState::~ParamsState() = default;
} // namespace vamba::state
