#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace vamba
{
/** How many hexadecimal digits a random name of the program's own holds. */
inline constexpr size_t random_name_digits = 16;

/** `prefix`, 16 lower-case hexadecimal digits of fresh randomness, `suffix`: a file name no other
    writer, in this process or another, picks at the same moment. */
std::string random_name (std::string_view prefix, std::string_view suffix, std::random_device& random);

/** Whether the name is exactly one that random_name gives for this prefix and suffix: how the
    program tells the files it made from a person's files of a similar name. */
bool is_random_name (std::string_view name, std::string_view prefix, std::string_view suffix);
} // namespace vamba
