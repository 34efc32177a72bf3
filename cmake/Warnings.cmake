# Warnings for the project's own sources (JUCE's module sources keep their own settings).
# -Winvalid-pch: a precompiled header that cannot be used is said, not silently parsed again.
add_library(vamba_warnings INTERFACE)
target_compile_options(vamba_warnings INTERFACE -Wall -Wextra -Winvalid-pch)
