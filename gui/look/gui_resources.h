#pragma once

#include "gui/look/resource_set.h"

namespace vamba::gui
{
/** The editor's files: skin images, icons, logos and fonts. */
extern const Resource_Set gui_resources;

/** The preset browser's files: its single-colour icons and the stock pack image. */
extern const Resource_Set presets_gui_resources;
} // namespace vamba::gui
