/*
 * Binds the generated resource tables into the set the editor opens its files through.
 */
#include "gui/look/gui_resources.h"

#include <gui_resource_data.h>

namespace vamba::gui
{
constinit const Resource_Set gui_resources { gui_resource_data::namedResourceList, gui_resource_data::originalFilenames, gui_resource_data::namedResourceListSize, &gui_resource_data::getNamedResource };
} // namespace vamba::gui
