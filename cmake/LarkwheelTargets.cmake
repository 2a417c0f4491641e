# Headers precompiled once per target instead of parsed again for every file: wx's, which make most
# of the compile time of each window's file, and GoogleTest's for the tests.
set(LARKWHEEL_WX_PRECOMPILED <wx/wx.h> <wx/docview.h> <wx/treectrl.h> <wx/aui/aui.h>)
set(LARKWHEEL_TEST_PRECOMPILED <gtest/gtest.h>)

# larkwheel_library(<name> [DEPS <targets...>])
# One static library per subsystem folder, built from every .cpp below the folder.
# The repository root is the include root, so code includes "helpers/Exception.h".
function(larkwheel_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# larkwheel_test(<folder> [SEPARATE_FILES] [DEPS <targets...>] [PROPERTIES <ctest properties...>])
# One GoogleTest executable per tests/<folder>, from every .cpp in it, each test case registered
# with CTest as a test of its own; PROPERTIES are set on each (FIXTURES_REQUIRED, RESOURCE_LOCK ...).
# Deadlines scale with LARKWHEEL_TEST_TIME_FACTOR (tests/support/TimeFactor.h).
# The files are compiled eight to a unit (a unity build): each test file parses the same large
# headers (wx, POCO, the fixtures) and loads the same precompiled header, which made up half of
# its compile time. A file's own helpers in an unnamed namespace therefore need names of their own
# within their unit; SEPARATE_FILES compiles a folder whose files' using-directives would clash
# file by file. A fixture in a file's unnamed namespace keeps its tests in there too: GCC takes an
# included file for a header and warns of a class outside that namespace derived from one inside it.
function(larkwheel_test folder)
    cmake_parse_arguments(ARG "SEPARATE_FILES" "" "DEPS;PROPERTIES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    set(target ${folder}_tests)
    string(REPLACE "/" "_" target ${target})
    add_executable(${target} ${sources})
    if(NOT ARG_SEPARATE_FILES)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_precompile_headers(${target} PRIVATE ${LARKWHEEL_TEST_PRECOMPILED})
    # The code under test keeps the build's optimisation; the tests' own code, mostly GoogleTest's
    # macros, is optimised less, which halves its compile time with the sanitizers on and cuts it by
    # a tenth to two fifths in Release.
    if(LARKWHEEL_SANITIZE)
        target_compile_options(${target} PRIVATE -O0)
    else()
        target_compile_options(${target} PRIVATE -O1)
    endif()
    target_compile_definitions(${target} PRIVATE
        LARKWHEEL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        LARKWHEEL_BINARY_DIR="${PROJECT_BINARY_DIR}"
        LARKWHEEL_TEST_TIME_FACTOR=${LARKWHEEL_TEST_TIME_FACTOR})
    # Each test case is a CTest test of its own, run in a process of its own. They run in the build
    # folder, where the compiler ran: with ccache's base folder set, __FILE__ is relative to it.
    math(EXPR timeout "120 * ${LARKWHEEL_TEST_TIME_FACTOR}")
    set(sanitizer_environment)
    if(LARKWHEEL_SANITIZE)
        # The sanitizer runtime of this compiler works out where a dynamic TLS block (the
        # thread_local variables of a module opened with dlopen, such as the Email module) begins and
        # ends from its address: a block that lands 16 bytes into a page is read as glibc 2.19's
        # header, and the leak check at exit then scans from a garbage address and crashes ("Tracer
        # caught signal 11") after the test has passed. Without the interception the blocks are
        # still found, as heap memory reachable from the thread's own TLS. Appended to the caller's
        # ASAN_OPTIONS (the value begins with the options' separator).
        set(sanitizer_environment
            ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::intercept_tls_get_addr=0")
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${timeout}
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        PROPERTIES TIMEOUT ${timeout} LABELS ${folder} ${sanitizer_environment} ${ARG_PROPERTIES})
endfunction()
