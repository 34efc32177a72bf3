/*
 * Loads a just-saved preset back through the normal loader; a failed load becomes a reason worked
 * out against the preset size limit.
 */
#include "presets/preset_read_back.h"

#include "core/file_limits.h"
#include "presets/preset_loader.h"
#include "presets/user_files.h"

namespace vamba::presets
{
juce::String read_back_saved_preset (state::State& state, const juce::File& file)
{
    if (loadPreset (state, file))
        return {};
    return reason_file_did_not_load (file, file_limits::preset_bytes);
}
} // namespace vamba::presets
