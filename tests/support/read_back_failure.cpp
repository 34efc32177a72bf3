#include "tests/support/read_back_failure.h"

#include <atomic>

#include "platform/file_errors.h"
#include "presets/preset_read_back.h"

// The linker sends every call of the read-back from another object to the wrapper below
// ("__wrap_" and the read-back's symbol), and "__real_" and the symbol to the read-back itself.
// VAMBA_READ_BACK_SYMBOL, the read-back's mangled name, comes from tests/CMakeLists.txt, which
// links with the same name; a name that no longer matches leaves "__real_" undefined and fails the link.

juce::String real_read_back (vamba::state::State& state, const juce::File& file) __asm__ ("__real_" VAMBA_READ_BACK_SYMBOL);
juce::String wrapped_read_back (vamba::state::State& state, const juce::File& file) __asm__ ("__wrap_" VAMBA_READ_BACK_SYMBOL);

juce::String wrapped_read_back (vamba::state::State& state, const juce::File& file)
{
    if (const auto error = vamba::test::read_back_failing_error().load(); error != 0)
        return vamba::file_errors::reason_for (error);
    return real_read_back (state, file);
}

namespace vamba::test
{
std::atomic<int>& read_back_failing_error()
{
    static std::atomic<int> error { 0 };
    return error;
}
} // namespace vamba::test
