# Release is the everyday build (the scripts and CI): -O2 and no debug information, which would
# make every object ten times larger and every unit a quarter slower to compile. The code is the
# same as RelWithDebInfo's (-O2 -g): -g never changes what GCC generates. For a debugger, configure
# with -DCMAKE_BUILD_TYPE=RelWithDebInfo (same code, full debug information) or Debug (-O0 -g).
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release)
endif()

# CMake's Release default is -O3: the DSP units ask for -O3 themselves (VambaLibrary.cmake); for
# the rest -O3 only costs compile time.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
