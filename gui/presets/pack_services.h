#pragma once

#include "presets/pack_requests.h"

namespace vamba::gui::presets
{
class PresetsUIState;

/** What the preset library's pack operations need, taken from the browser: its confirm panel for
    questions and notices, the native file chooser (kept in the browser state until it answers,
    with the editor as parent), the rescan (which follows the browsers' picked files where the
    operation moved them), the shared database and the go-to-pack signal. */
vamba::presets::PackServices packServicesFor (PresetsUIState& state);
} // namespace vamba::gui::presets
