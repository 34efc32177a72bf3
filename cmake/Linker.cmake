# LLVM's lld links the test executables and the application several times faster than GNU ld.
# VAMBA_LLD=OFF (or a machine without lld) keeps the system's default linker.
option(VAMBA_LLD "Link with lld when it is installed" ON)

if(VAMBA_LLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" VAMBA_HAS_LLD)
    if(VAMBA_HAS_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
