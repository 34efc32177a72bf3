#pragma once

#include <string_view>

namespace vamba::gui
{
/** The addresses the settings menu's links open. An empty address has no page to open: its row
    shows disabled. */
struct Project_Links
{
    std::string_view latest_version;
    std::string_view suggest_feature;
};

inline constexpr Project_Links project_links { "", "" };
} // namespace vamba::gui
