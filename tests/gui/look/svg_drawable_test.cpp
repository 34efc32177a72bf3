/*
 * Checks that parse_svg returns a drawing only for SVG markup, and null for other XML, plain text,
 * empty input and PNG bytes. It also checks that load_svg, given a resource name, returns null for
 * a PNG image and a font file.
 */
#include "gui/look/svg_drawable.h"

#include <gtest/gtest.h>

#include <string_view>

namespace svg_drawable_test
{
struct SvgCase
{
    std::string_view text;
    bool drawing;
    const char* what;
};

constexpr SvgCase cases[] = {
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M4 4h16" stroke="#E5E5E5"/></svg>)", true, "an SVG document" },
    { R"(<html><body/></html>)", false, "XML of another kind" },
    { "not markup at all", false, "plain text" },
    { "", false, "nothing" },
    { "\x89PNG\r\n\x1a\n", false, "the start of a PNG file" },
};

TEST (SvgDrawable, OnlyAnSvgDocumentGivesADrawing)
{
    for (auto [text, drawing, what] : cases)
        EXPECT_EQ (vamba::gui::parse_svg (std::span<const char> (text.data(), text.size())) != nullptr, drawing) << what;
}

TEST (SvgDrawable, AResourceThatIsNotSvgGivesNoDrawing)
{
    EXPECT_EQ (vamba::gui::load_svg ("Vamba_Fader_D.png"), nullptr);
    EXPECT_EQ (vamba::gui::load_svg ("Inter-Medium.otf"), nullptr);
    EXPECT_NE (vamba::gui::load_svg ("Vamba_Icon_Info.svg"), nullptr);
}
} // namespace svg_drawable_test
