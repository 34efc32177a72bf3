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
