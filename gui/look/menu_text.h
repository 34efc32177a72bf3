#pragma once

#include <string_view>

#include <juce_core/juce_core.h>

namespace vamba::gui
{
/** A static UTF-8 text of the menus as a JUCE string. */
inline juce::String menu_text (std::string_view text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
} // namespace vamba::gui
