#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
/** Points HOME and the XDG folders at a fresh temporary folder, so no test touches a real user's files. */
struct IsolatedHome
{
    IsolatedHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vamba-test-XXXXXX").string();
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
} // namespace

int main (int argc, char** argv)
{
    IsolatedHome home;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
