#pragma once

#include "core/state.h"
#include "presets/preset_file.h"
#include "presets/preset_loader.h"

namespace vamba::test
{
/** Every parameter at its default, as the initial preset holds them. A fresh instrument starts on
    the first factory kit; a test about the defaults starts here instead. */
inline void load_parameter_defaults (state::State& state)
{
    presets::loadPreset (state, presets::make_initial_preset_document (state.params));
}
} // namespace vamba::test
