# Links Xerces-C, the ICU it transcodes with and libb64 statically into a program that runs scripts,
# with a no-network stand-in for the libcurl entry points Xerces-C's network accessor calls (see
# runner/NoNetworkCurl.cpp). Such a program then maps none of curl's tree (GnuTLS, Kerberos, LDAP
# ...) nor shared ICU: a made program needs fewer libraries beside it, and a scheduled job's program
# starts in a fraction of the time. The archives come after the project's libraries, and --as-needed
# drops the shared Xerces-C and libb64 that the libraries' own link interfaces still name.
find_library(LARKWHEEL_XERCES_STATIC libxerces-c.a REQUIRED)
find_library(LARKWHEEL_ICUUC_STATIC libicuuc.a REQUIRED)
find_library(LARKWHEEL_ICUDATA_STATIC libicudata.a REQUIRED)
find_library(LARKWHEEL_B64_STATIC libb64.a REQUIRED)

function(larkwheel_link_xml_statically target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/runner/NoNetworkCurl.cpp)
    target_link_libraries(${target} PRIVATE ${LARKWHEEL_XERCES_STATIC} ${LARKWHEEL_ICUUC_STATIC}
        ${LARKWHEEL_ICUDATA_STATIC} ${LARKWHEEL_B64_STATIC} ${CMAKE_DL_LIBS})
    target_link_options(${target} PRIVATE -Wl,--as-needed)
endfunction()
