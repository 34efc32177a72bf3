/*
 * Binds the editor's resource set to the generated data's names, file names, count and lookup, at
 * constant initialisation.
 */
#include "gui/resources/gui_resources.h"

#include <gui_resource_data.h>

namespace vamba::gui
{
namespace data = gui_resource_data;

constinit const Resource_Set gui_resources { data::namedResourceList, data::originalFilenames, data::namedResourceListSize, &data::getNamedResource };
} // namespace vamba::gui
