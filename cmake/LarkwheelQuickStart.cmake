# A program that starts for every scheduled run (the job program) or as a made program (the runner)
# spends most of a trivial run in the loader and the kernel: mapping shared libraries, binding their
# symbols and starting their runtimes. Such a program links the C++ runtime and the compiler's
# support library statically (those of the target machine stay the C library and the loader), so
# that it maps only the C library and the math library; a family module that needs POCO brings the
# shared C++ runtime in with it, and calls between the two keep to the program's own classes. The
# sanitizer builds keep the shared runtime, whose allocation functions the sanitizers replace.
function(larkwheel_start_quickly target)
    if(NOT LARKWHEEL_SANITIZE)
        target_link_options(${target} PRIVATE -static-libstdc++)
    endif()
endfunction()
