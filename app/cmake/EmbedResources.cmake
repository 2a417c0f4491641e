# Writes a C++ source holding every resource of a manifest as a byte array, so that the program
# (and the tests linked with the same library) carry their menus' images, pictures and the
# editor's language definition inside themselves.
#   cmake -DMANIFEST=<file> -DSOURCE_DIR=<dir> -DOUTPUT=<file.cpp> -P EmbedResources.cmake
# Manifest lines: "<TYPE> <ID> <path relative to SOURCE_DIR>"; lines starting with # are comments.
file(STRINGS ${MANIFEST} lines)
set(arrays "")
set(entries "")
set(index 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
        continue()
    endif()
    string(REGEX MATCH "^([A-Z0-9_]+)[ \t]+([0-9]+)[ \t]+(.+)$" matched "${line}")
    if(NOT matched)
        message(FATAL_ERROR "EmbedResources: cannot read manifest line '${line}'")
    endif()
    set(type ${CMAKE_MATCH_1})
    set(id ${CMAKE_MATCH_2})
    set(path ${SOURCE_DIR}/${CMAKE_MATCH_3})
    file(READ ${path} hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
    string(APPEND arrays "const unsigned char kResource${index}[] = {\n${bytes}0};\n")
    string(APPEND entries "    {u\"${type}\", ${id}, kResource${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from ${MANIFEST}; do not edit.\n"
    "#include \"app/resources/AppResources.h\"\n\n"
    "namespace AppResources {\nnamespace {\n${arrays}} // namespace\n\n"
    "const EmbeddedResource kEmbeddedResources[] = {\n${entries}};\n"
    "const size_t kEmbeddedResourceCount = ${index};\n\n} // namespace AppResources\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
