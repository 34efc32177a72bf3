#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace vamba::test
{
/** Points HOME and the XDG folders at a fresh temporary folder for the life of the object, so
    tests and benchmarks never read or write a real user's logs, settings or presets. */
struct IsolatedHome
{
    explicit IsolatedHome (const char* namePrefix = "vamba-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string (namePrefix) + "-XXXXXX")).string();
        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();
        root = pattern;

        setenv ("HOME", root.c_str(), 1);
        for (auto [variable, folder] : { std::pair { "XDG_DATA_HOME", ".local/share" },
                                         std::pair { "XDG_STATE_HOME", ".local/state" },
                                         std::pair { "XDG_CONFIG_HOME", ".config" },
                                         std::pair { "XDG_CACHE_HOME", ".cache" } })
        {
            const auto path = root / folder;
            std::filesystem::create_directories (path);
            setenv (variable, path.c_str(), 1);
        }
    }

    ~IsolatedHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (root, ignored);
    }

    std::filesystem::path root;
};
} // namespace vamba::test
