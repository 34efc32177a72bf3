# The build's own facts for the diagnostics in every log: the source revision and branch (asked of
# git at each build, so a commit shows without a new configure), the machine's system and the
# compiler. A source tree without git history (an unpacked archive) leaves the revision unknown and
# still builds; the diagnostics then leave those words out.
set(VAMBA_BUILD_INFO_DIR ${CMAKE_BINARY_DIR}/build_info)
add_custom_target(vamba_build_info
    COMMAND ${CMAKE_COMMAND}
        -D SOURCE_DIR=${CMAKE_SOURCE_DIR}
        -D OUTPUT=${VAMBA_BUILD_INFO_DIR}/vamba_build_info.h
        -D BUILD_SYSTEM=${CMAKE_HOST_SYSTEM_NAME}
        -D COMPILER=${CMAKE_CXX_COMPILER_ID}
        -D COMPILER_VERSION=${CMAKE_CXX_COMPILER_VERSION}
        -P ${CMAKE_SOURCE_DIR}/cmake/WriteBuildInfo.cmake
    BYPRODUCTS ${VAMBA_BUILD_INFO_DIR}/vamba_build_info.h
    COMMENT "Reading the source revision"
    VERBATIM)
