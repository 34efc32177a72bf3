#pragma once

#include <array>
#include <string_view>

namespace vamba::gui
{
/** The typefaces the editor and the preset browser draw their texts in, by what they are for. */
enum class Font_Role
{
    Editor_Text,     // every label and value of the editor
    Preset_Name,     // the loaded preset's name in the preset bar
    Browser_Regular, // the preset browser's search field, labels and panels
    Browser_Medium,  // the preset browser's list rows
};

struct Font_Role_File
{
    Font_Role role;
    std::string_view file; // in the editor's resource set
};

/** The one place that says which embedded font file serves each role. All four are freely licensed
    (SIL Open Font License); their licences lie in resources/fonts/LICENSES, with the fallback's. */
inline constexpr std::array<Font_Role_File, 4> font_role_files { {
    { Font_Role::Editor_Text, "Inter-Medium.otf" },
    { Font_Role::Preset_Name, "Manrope-SemiBold.ttf" },
    { Font_Role::Browser_Regular, "Manrope-Regular.ttf" },
    { Font_Role::Browser_Medium, "Manrope-Medium.ttf" },
} };

static_assert ([] {
    for (size_t i = 0; i < font_role_files.size(); ++i)
        if (static_cast<size_t> (font_role_files[i].role) != i)
            return false;
    return true;
}(), "font_role_files lists the roles in their enumeration order");

/** Draws what a role's font lacks (symbols such as "✓" typed into a name): DejaVu Sans, freely
    licensed (Bitstream Vera licence, DejaVu changes in the public domain), from fonts-dejavu-core. */
inline constexpr std::string_view fallback_font_file = "DejaVuSans.ttf";

constexpr std::string_view font_file (Font_Role role) noexcept
{
    return font_role_files[static_cast<size_t> (role)].file;
}
} // namespace vamba::gui
