# A program that starts for every scheduled run (the job program) or as a made program (the runner)
# spends most of a trivial run in the loader and the kernel: mapping shared libraries, binding their
# symbols, writing the addresses of its own data into its pages, and starting the runtimes.
#
# Such a program links the C++ runtime statically, so that it maps only the C library, the math
# library and the compiler's support library, and binds about a hundred symbols instead of several
# thousand. A family module that needs POCO brings the shared C++ runtime in with it; the two keep
# one unwinder (the shared support library), so exceptions pass between them, and the calls
# between them keep to the program's own classes. The sanitizer builds keep the shared runtime,
# whose allocation functions the sanitizers replace.
#
# The program's own relocations are packed (DT_RELR): the loader reads a few kilobytes instead of
# half a megabyte of relocation entries. The program stays position-independent: linked at a fixed
# address it would start about a tenth faster still, but lose address-space randomisation. GNU ld
# packs them; Debian's lld (14) does not know the option, so these two programs link with GNU ld.
#
# Only the shared libraries the program calls are named in it (--as-needed): the libraries' link
# interfaces also name those that only the families' modules use (POCO, Xerces-C).
#
# Sections nothing reaches are left out (--gc-sections): whatever the static archives bring that the
# program never calls, its code and above all its tables of addresses, which the loader would
# otherwise relocate page by page at every start. What the modules take from the program stays, as
# the symbols it exports for them are kept as roots.
#
# The interpreter asks ICU which characters are letters and digits: those few functions and their
# compiled-in tables come from ICU's archive, so that the program maps neither the shared ICU nor its
# 30 MB of data (which the module of the Xml family maps when a script calls into it).
find_library(LARKWHEEL_ICUUC_STATIC libicuuc.a REQUIRED)

function(larkwheel_start_quickly target)
    target_link_libraries(${target} PRIVATE ${LARKWHEEL_ICUUC_STATIC})
    if(NOT LARKWHEEL_SANITIZE)
        target_link_options(${target} PRIVATE -static-libstdc++)
    endif()
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs -Wl,--gc-sections
                                             -Wl,--as-needed)
endfunction()
