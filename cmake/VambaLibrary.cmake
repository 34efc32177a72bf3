# One static library holds all of the system's code and the JUCE modules, compiled once;
# the application, the tests and the benchmarks link it. The DSP and platform units compile in an
# object library of their own at -O3 (below); their objects go into the same archive.
file(GLOB_RECURSE VAMBA_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/framework/*.cpp
    ${CMAKE_SOURCE_DIR}/core/*.cpp
    ${CMAKE_SOURCE_DIR}/app/*.cpp
    ${CMAKE_SOURCE_DIR}/presets/*.cpp
    ${CMAKE_SOURCE_DIR}/instrument/*.cpp
    ${CMAKE_SOURCE_DIR}/gui/*.cpp)
list(FILTER VAMBA_SOURCES EXCLUDE REGEX "/app/main\\.cpp$")
file(GLOB_RECURSE VAMBA_DSP_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/dsp/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/*.cpp)

add_library(vamba STATIC ${VAMBA_SOURCES})
# These bring in the X headers through the framework's, whose macros (None, Bool, Status...) must
# not reach the files a batch would compile after them; the precompiled header would include the
# framework's header before the switch that adds them.
set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/gui/controls/external_file_drag.cpp
    ${CMAKE_SOURCE_DIR}/app/x_event_queue_watch.cpp
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
# The functions the test executables wrap at link time are set apart in units of their own there
# (vamba_wrap_for_tests in tests/CMakeLists.txt): the linker wraps only calls from other objects.
target_include_directories(vamba PUBLIC ${CMAKE_SOURCE_DIR})

target_link_libraries(vamba
    PRIVATE
        vamba_warnings
        juce::juce_core
        juce::juce_data_structures
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        nlohmann_json::nlohmann_json
        fmt::fmt
        spdlog::spdlog
        PkgConfig::CODECS)

target_compile_definitions(vamba
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_ALSA=1
        JUCE_JACK=1
        JUCE_JACK_CLIENT_NAME="Vamba"
        JUCE_APPLICATION_NAME_STRING="Vamba"
        JUCE_APPLICATION_VERSION_STRING="1.0")

# Consumers see the JUCE module headers and definitions without compiling the modules again.
target_include_directories(vamba INTERFACE $<TARGET_PROPERTY:vamba,INCLUDE_DIRECTORIES>)
target_compile_definitions(vamba INTERFACE $<TARGET_PROPERTY:vamba,COMPILE_DEFINITIONS>)

find_package(Threads REQUIRED)
target_link_libraries(vamba PUBLIC Threads::Threads ${CMAKE_DL_LIBS})

# JUCE's module sources are not ours to fix: compile them quietly.
get_target_property(juce_core_path juce::juce_core INTERFACE_JUCE_MODULE_PATH)
file(GLOB juce_module_units ${juce_core_path}/juce_*/juce_*.cpp)
set_source_files_properties(${juce_module_units} TARGET_DIRECTORY vamba PROPERTIES COMPILE_OPTIONS "-w")
# They are whole modules in one unit each, with options of their own: never batched, and compiled
# without the library's precompiled header (built with other options; they include their module first).
set_source_files_properties(${juce_module_units} TARGET_DIRECTORY vamba PROPERTIES
    SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)

# The modules the audio thread never enters (windows, drawing, messages, devices, file formats)
# compile at -O1: they are the largest units of the build and the -O2 passes are most of their
# time. juce_core, juce_audio_basics (buffers, vector operations, MIDI), juce_audio_processors
# (the parameters' range conversions) and juce_dsp serve the audio path and keep the build type's level.
set(juce_modules_off_the_audio_path
    juce_data_structures juce_events juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_devices juce_audio_formats juce_audio_utils)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    foreach(module IN LISTS juce_modules_off_the_audio_path)
        file(GLOB units ${juce_core_path}/${module}/${module}*.cpp)
        set_source_files_properties(${units} TARGET_DIRECTORY vamba PROPERTIES COMPILE_OPTIONS "-w;-O1")
    endforeach()
endif()

# The per-sample DSP code gains from the optimiser's loop transformations (unrolling, vectorising
# the block loops); the rest of the program does not need them. An object library with vamba's
# usage requirements, so the option is the target's and the units can still be batched.
add_library(vamba_dsp OBJECT ${VAMBA_DSP_SOURCES})
target_include_directories(vamba_dsp PRIVATE $<TARGET_PROPERTY:vamba,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(vamba_dsp PRIVATE $<TARGET_PROPERTY:vamba,INTERFACE_COMPILE_DEFINITIONS>)
target_compile_options(vamba_dsp PRIVATE $<TARGET_PROPERTY:vamba,INTERFACE_COMPILE_OPTIONS>)
target_link_libraries(vamba_dsp PRIVATE vamba_warnings)
# A ThreadSanitizer build keeps its -O1 here too: it is built to find races, not to be fast.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT VAMBA_TSAN)
    target_compile_options(vamba_dsp PRIVATE -O3)
endif()
target_sources(vamba PRIVATE $<TARGET_OBJECTS:vamba_dsp>)

# The diagnostics stamp the build's date and time: the compiler cache serves that unit only by its
# source (its preprocessed text differs every minute), and the source of a batch names the
# checkout's absolute path, so it compiles alone to stay a cache hit in a fresh clone.
set_source_files_properties(${CMAKE_SOURCE_DIR}/core/diagnostics.cpp TARGET_DIRECTORY vamba PROPERTIES
    SKIP_UNITY_BUILD_INCLUSION ON)
# They name the source revision, the build machine's system and the compiler (cmake/BuildInfo.cmake).
add_dependencies(vamba vamba_build_info)
set_source_files_properties(${CMAKE_SOURCE_DIR}/core/diagnostics.cpp TARGET_DIRECTORY vamba PROPERTIES
    INCLUDE_DIRECTORIES ${VAMBA_BUILD_INFO_DIR})

vamba_precompile_headers(vamba ${VAMBA_PCH_LIBRARY_HEADERS})
vamba_precompile_headers(vamba_dsp ${VAMBA_PCH_LIBRARY_HEADERS})

# VAMBA_UNITY_BUILD compiles the library's own units in batches of VAMBA_UNITY_BATCH_SIZE, one
# compiler run per batch: each run sets up the headers once for the batch.
option(VAMBA_UNITY_BUILD "Compile the library's units in batches" ON)
set(VAMBA_UNITY_BATCH_SIZE 8 CACHE STRING "Units per batch when VAMBA_UNITY_BUILD is on")
set_target_properties(vamba vamba_dsp PROPERTIES
    UNITY_BUILD ${VAMBA_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${VAMBA_UNITY_BATCH_SIZE})
