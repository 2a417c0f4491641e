# Every library the project links comes from a Debian package (scripts/packages.txt).
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

find_package(Poco REQUIRED COMPONENTS Foundation Util XML Net NetSSL Crypto Zip)
find_package(XercesC REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(Boost REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)

# libb64 ships neither a CMake package nor a pkg-config file.
find_path(B64_INCLUDE_DIR b64/encode.h REQUIRED)
find_library(B64_LIBRARY b64 REQUIRED)
add_library(b64::b64 UNKNOWN IMPORTED)
set_target_properties(b64::b64 PROPERTIES IMPORTED_LOCATION ${B64_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${B64_INCLUDE_DIR})

# The project version stands in for a version resource.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${PROJECT_BINARY_DIR}/generated/platform/Version.h @ONLY)
