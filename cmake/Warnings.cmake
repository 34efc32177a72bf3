# Warnings for the project's own sources (JUCE's module sources keep their own settings).
add_library(vamba_warnings INTERFACE)
target_compile_options(vamba_warnings INTERFACE -Wall -Wextra)
