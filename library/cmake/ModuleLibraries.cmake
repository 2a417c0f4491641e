# cmake -DMODULE=<family module> -DOUTPUT=<list> -P ModuleLibraries.cmake
# Writes the list of the shared libraries a family's module needs beyond the base system every
# target has (the C and C++ runtimes and the loader): the whole closure, the libraries' own needs
# included, one absolute path a line as found here, least dependent first. The programs open them
# in this order by their full paths before the module, so that the loader never has to look one up
# by name; "Make an EXE" copies them beside a made program.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM linux+elf)
# The same set the made-program test accepts as the target's own (tests/app/StandAloneProgramTest.cpp).
set(base_system
    "^ld-linux.*\\.so\\.[0-9]+$"
    "^libc\\.so\\.[0-9]+$"
    "^libm\\.so\\.[0-9]+$"
    "^libmvec\\.so\\.[0-9]+$"
    "^libdl\\.so\\.[0-9]+$"
    "^libpthread\\.so\\.[0-9]+$"
    "^librt\\.so\\.[0-9]+$"
    "^libstdc\\+\\+\\.so\\.[0-9]+$"
    "^libgcc_s\\.so\\.[0-9]+$"
    # The sanitizers' runtimes: a sanitizer build's programs need them themselves, like the C++
    # runtime, so they count as that build's base system.
    "^libasan\\.so\\.[0-9]+$"
    "^libubsan\\.so\\.[0-9]+$")

# The closure of the shared object `file` (itself not included) into `result`.
function(needed_closure kind file result)
    file(GET_RUNTIME_DEPENDENCIES
        ${kind} ${file}
        RESOLVED_DEPENDENCIES_VAR libraries
        UNRESOLVED_DEPENDENCIES_VAR missing
        PRE_EXCLUDE_REGEXES ${base_system})
    if(missing)
        message(FATAL_ERROR "${file} needs libraries that are not found: ${missing}")
    endif()
    set(${result} ${libraries} PARENT_SCOPE)
endfunction()

needed_closure(MODULES ${MODULE} libraries)
# A library needed by another has a smaller closure than that one: ordered by the size of their
# closures (then by name, for a stable list), each library comes after all it needs.
set(keyed)
foreach(library IN LISTS libraries)
    needed_closure(LIBRARIES ${library} own)
    list(LENGTH own count)
    list(APPEND keyed "${count}|${library}")
endforeach()
list(SORT keyed COMPARE NATURAL)
set(ordered)
foreach(entry IN LISTS keyed)
    string(REGEX REPLACE "^[0-9]+\\|" "" library "${entry}")
    list(APPEND ordered ${library})
endforeach()
list(JOIN ordered "\n" text)
if(ordered)
    string(APPEND text "\n")
endif()
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT})
file(REMOVE ${OUTPUT}.new)
