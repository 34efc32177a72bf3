# VAMBA_SANITIZE=ON builds every target with AddressSanitizer (with its leak checker) and
# UndefinedBehaviorSanitizer (scripts/sanitize.sh). Directory-wide options, so the JUCE module
# sources compiled into the vamba library, the tests and the application are all instrumented.
option(VAMBA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(VAMBA_SANITIZE)
    # GCC leaves float-to-int overflow out of -fsanitize=undefined: ask for it by name.
    # Any UB finding aborts the process, so the test fails instead of printing and going on.
    set(VAMBA_SANITIZE_FLAGS
        -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=undefined,float-cast-overflow)
    # -O1 comes after the configuration's -O2 and wins: readable stacks at tolerable speed. The
    # DSP and platform units keep their own -O3 (VambaLibrary.cmake), which comes later still.
    add_compile_options(${VAMBA_SANITIZE_FLAGS} -O1 -g -fno-omit-frame-pointer)
    add_link_options(${VAMBA_SANITIZE_FLAGS})
    # The sanitizers' runtime reports fatal signals itself: the application's crash handler stays out.
    add_compile_definitions(VAMBA_SANITIZED=1)
endif()

# VAMBA_TSAN=ON builds every target with ThreadSanitizer (scripts/tsan.sh, with clang: GCC's
# ThreadSanitizer does not model the stand-alone fences of the lock-free queues and reports races
# that cannot happen). It excludes VAMBA_SANITIZE: the two runtimes cannot share a process.
option(VAMBA_TSAN "Build with ThreadSanitizer" OFF)

if(VAMBA_TSAN)
    if(VAMBA_SANITIZE)
        message(FATAL_ERROR "VAMBA_TSAN and VAMBA_SANITIZE cannot be combined")
    endif()
    # Line tables are all a report's stacks need, at a fraction of full debug information's cost.
    add_compile_options(-fsanitize=thread -O1 -gline-tables-only -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Clang links ThreadSanitizer's operator new and delete whole into every executable, where they
# collide with the test executables' counting replacements (tests/support/alloc_counter.cpp). For
# those, the runtime is linked by hand: its core whole, its C++ part as a plain archive after the
# objects, so the replacements stand and every block still comes from the sanitizer's malloc.
function(vamba_tsan_keep_replaced_new target)
    if(NOT VAMBA_TSAN)
        return()
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.tsan-x86_64.a
                    OUTPUT_VARIABLE tsan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.tsan_cxx-x86_64.a
                    OUTPUT_VARIABLE tsan_cxx_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS "${tsan_runtime}" OR NOT EXISTS "${tsan_cxx_runtime}")
        message(FATAL_ERROR "ThreadSanitizer's runtime archives were not found beside ${CMAKE_CXX_COMPILER}")
    endif()
    target_link_options(${target} PRIVATE -fno-sanitize=thread)
    target_link_libraries(${target} PRIVATE
        -Wl,--whole-archive "${tsan_runtime}" -Wl,--no-whole-archive
        "-Wl,--dynamic-list=${tsan_runtime}.syms"
        "${tsan_cxx_runtime}" -ldl -lrt -lpthread -lm)
endfunction()
