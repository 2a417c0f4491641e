# cmake -DPROGRAM=<runner> -DMODULES=<module|module...> -DOUTPUT=<manifest> -P RuntimeLibraries.cmake
# Writes the manifest of the shared libraries a made program needs beside it: the modules it may
# open and the whole closure of shared libraries of the runner and the modules (the libraries' own
# needs included), one absolute path a line, without the base system every target has (the C and
# C++ runtimes and the loader).
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM linux+elf)
string(REPLACE "|" ";" MODULES "${MODULES}")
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
    "^libgcc_s\\.so\\.[0-9]+$")
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${PROGRAM}
    MODULES ${MODULES}
    RESOLVED_DEPENDENCIES_VAR libraries
    UNRESOLVED_DEPENDENCIES_VAR missing
    PRE_EXCLUDE_REGEXES ${base_system})
if(missing)
    message(FATAL_ERROR "The runner needs libraries that are not found: ${missing}")
endif()
list(APPEND libraries ${MODULES})
list(SORT libraries)
list(JOIN libraries "\n" text)
file(WRITE ${OUTPUT}.new "${text}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT})
file(REMOVE ${OUTPUT}.new)
