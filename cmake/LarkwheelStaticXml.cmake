# Links Xerces-C statically into the module of the Xml family (larkwheel-xml.so), with a no-network
# stand-in for the libcurl entry points Xerces-C's network accessor calls (see
# runner/NoNetworkCurl.cpp) and the C library's `stderr` (runner/XercesStandardError.cpp): the
# module then maps none of curl's tree (GnuTLS, Kerberos, LDAP ...), and a made program carries
# none of it beside itself. The module's version script keeps this copy
# of Xerces-C its own, also in a program that maps the shared one.
#
# The ICU that Xerces-C transcodes with stays shared: Debian's ICU archive is not
# position-independent code, which a module must be. A program maps it only when its script calls
# into the Xml family.
find_library(LARKWHEEL_XERCES_STATIC libxerces-c.a REQUIRED)
find_library(LARKWHEEL_ICUUC_SHARED NAMES libicuuc.so REQUIRED)

function(larkwheel_link_xml_statically target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/runner/NoNetworkCurl.cpp
                                     ${PROJECT_SOURCE_DIR}/runner/XercesStandardError.cpp)
    target_link_libraries(${target} PRIVATE ${LARKWHEEL_XERCES_STATIC} ${LARKWHEEL_ICUUC_SHARED}
                                            ${CMAKE_DL_LIBS})
endfunction()
