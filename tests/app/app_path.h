#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vamba::test
{
/** The built application's path: from the build (VAMBA_APP_PATH), else from the environment
    variable VAMBA_APP; empty when neither says. */
inline juce::String app_path()
{
#ifdef VAMBA_APP_PATH
    return VAMBA_APP_PATH;
#else
    if (const char* path = std::getenv ("VAMBA_APP"))
        return path;
    return {};
#endif
}
} // namespace vamba::test
