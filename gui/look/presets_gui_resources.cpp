/*
 * Binds the presets' compiled resource names, file names, count and lookup function into a
 * Resource_Set that is initialised at compile time.
 */
#include "gui/look/gui_resources.h"

#include <presets_gui_resource_data.h>

namespace vamba::gui
{
constinit const Resource_Set presets_gui_resources { presets_gui_resource_data::namedResourceList, presets_gui_resource_data::originalFilenames, presets_gui_resource_data::namedResourceListSize, &presets_gui_resource_data::getNamedResource };
} // namespace vamba::gui
