# Writes the build-info header (cmake -P, at every build). The file is rewritten only when its text
# changes, so an unchanged revision recompiles nothing.
set(commit "")
set(branch "")
find_package(Git QUIET)
if(GIT_FOUND)
    # Only the source tree's own history counts, not that of a checkout the tree was unpacked into.
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
        OUTPUT_VARIABLE top_level RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed)
        file(REAL_PATH "${top_level}" top_level)
        file(REAL_PATH "${SOURCE_DIR}" source_dir)
    endif()
    if(NOT failed AND top_level STREQUAL source_dir)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short HEAD
            OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --abbrev-ref HEAD
            OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # A checkout of a bare revision (as a CI job makes) is on no branch.
        if(branch STREQUAL "HEAD")
            set(branch "")
        endif()
    endif()
endif()

# Quotes in a branch name must not end the C string.
string(REPLACE "\"" "\\\"" branch "${branch}")

set(text "// Written by cmake/WriteBuildInfo.cmake at every build.
#pragma once

#define VAMBA_BUILD_COMMIT \"${commit}\"
#define VAMBA_BUILD_BRANCH \"${branch}\"
#define VAMBA_BUILD_SYSTEM \"${BUILD_SYSTEM}\"
#define VAMBA_BUILD_COMPILER \"${COMPILER}\"
#define VAMBA_BUILD_COMPILER_VERSION \"${COMPILER_VERSION}\"
")
set(old "")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
    file(WRITE ${OUTPUT} "${text}")
endif()
