#pragma once

#include <string>
#include <vector>

namespace vamba::test
{
/** The identifiers of a list of parameters, in order; an empty one where a slot holds none. */
template <typename Parameters>
std::vector<std::string> idsOf (const Parameters& parameters)
{
    std::vector<std::string> ids;
    for (const auto* p : parameters)
        ids.push_back (p != nullptr ? p->paramID.toStdString() : "");
    return ids;
}
} // namespace vamba::test
