# One static library holds all of the system's code and the JUCE modules, compiled once;
# the application, the tests and the benchmarks link it.
file(GLOB_RECURSE VAMBA_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/*.cpp
    ${CMAKE_SOURCE_DIR}/framework/*.cpp
    ${CMAKE_SOURCE_DIR}/core/*.cpp
    ${CMAKE_SOURCE_DIR}/app/*.cpp
    ${CMAKE_SOURCE_DIR}/dsp/*.cpp
    ${CMAKE_SOURCE_DIR}/presets/*.cpp
    ${CMAKE_SOURCE_DIR}/instrument/*.cpp
    ${CMAKE_SOURCE_DIR}/gui/*.cpp)
list(FILTER VAMBA_SOURCES EXCLUDE REGEX "/app/main\\.cpp$")

add_library(vamba STATIC ${VAMBA_SOURCES})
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
        juce::juce_recommended_config_flags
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

# The per-sample DSP code gains from the optimiser's loop transformations (unrolling, vectorising
# the block loops); the rest of the program does not need them.
file(GLOB_RECURSE vamba_dsp_units CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dsp/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.cpp)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    set_source_files_properties(${vamba_dsp_units} TARGET_DIRECTORY vamba PROPERTIES COMPILE_OPTIONS "-O3")
endif()
