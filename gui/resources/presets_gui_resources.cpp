/*
 * Binds `presets_gui_resources` to its generated data's names, file names, count and lookup, at
 * constant initialisation.
 */
#include "gui/resources/gui_resources.h"

#include <presets_gui_resource_data.h>

namespace vamba::gui
{
namespace data = presets_gui_resource_data;

constinit const Resource_Set presets_gui_resources { data::namedResourceList, data::originalFilenames, data::namedResourceListSize, &data::getNamedResource };
} // namespace vamba::gui
