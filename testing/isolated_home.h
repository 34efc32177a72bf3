#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace vamba::test
{
/** The XDG variables and the folders under the home they point at. */
inline constexpr std::pair<const char*, const char*> xdg_folders[] = {
    { "XDG_DATA_HOME", ".local/share" },
    { "XDG_STATE_HOME", ".local/state" },
    { "XDG_CONFIG_HOME", ".config" },
    { "XDG_CACHE_HOME", ".cache" },
};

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
        for (auto [variable, folder] : xdg_folders)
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

    /** Empties the home again, keeping its XDG folders: the next program started finds a fresh
        machine, whatever an earlier one of the same test process left there. */
    static void empty()
    {
        const char* home = std::getenv ("HOME");
        if (home == nullptr)
            return;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator (home, ignored))
            std::filesystem::remove_all (entry.path(), ignored);
        for (auto [variable, folder] : xdg_folders)
            std::filesystem::create_directories (std::filesystem::path (home) / folder, ignored);
    }

    std::filesystem::path root;
};
} // namespace vamba::test
