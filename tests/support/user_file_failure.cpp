#include "tests/support/user_file_failure.h"

#include <atomic>

#include "platform/file_errors.h"
#include "presets/user_files.h"

// The linker sends every call of the two functions from another object to the "__wrap_" functions
// below, and "__real_" and the symbol to the functions themselves. The mangled names come from
// tests/CMakeLists.txt, which links with the same ones; a name that no longer matches leaves
// "__real_" undefined and fails the link.

juce::Result real_write_user_file (const juce::File& file, const void* data, size_t numBytes) __asm__ ("__real_" VAMBA_WRITE_USER_FILE_SYMBOL);
juce::Result wrapped_write_user_file (const juce::File& file, const void* data, size_t numBytes) __asm__ ("__wrap_" VAMBA_WRITE_USER_FILE_SYMBOL);
juce::Result real_delete_user_file (const juce::File& file) __asm__ ("__real_" VAMBA_DELETE_USER_FILE_SYMBOL);
juce::Result wrapped_delete_user_file (const juce::File& file) __asm__ ("__wrap_" VAMBA_DELETE_USER_FILE_SYMBOL);

juce::Result wrapped_write_user_file (const juce::File& file, const void* data, size_t numBytes)
{
    // The write-protection is looked at before the disk is written to, full or not.
    if (const auto error = vamba::test::user_file_failing_error().load(); error != 0 && ! vamba::presets::is_write_protected (file))
        return juce::Result::fail (vamba::file_errors::reason_for (error));
    return real_write_user_file (file, data, numBytes);
}

juce::Result wrapped_delete_user_file (const juce::File& file)
{
    if (const auto error = vamba::test::user_file_failing_error().load(); error != 0)
        return juce::Result::fail (vamba::file_errors::reason_for (error));
    return real_delete_user_file (file);
}

namespace vamba::test
{
std::atomic<int>& user_file_failing_error()
{
    static std::atomic<int> error { 0 };
    return error;
}
} // namespace vamba::test
