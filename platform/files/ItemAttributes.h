#pragma once

#include <cstdint>
#include <string>

namespace Platform {

enum class ItemKind {
    File,      // a regular file
    Directory, // a folder itself
    Link,      // a symbolic link, whatever it points to
    Other,     // a pipe, socket or device
};

// One entry of a folder as it is, a link not followed.
struct ItemAttributes {
    ItemKind kind = ItemKind::File;
    bool readOnly = false;     // see IsReadOnlyMode; a link never is
    int64_t lastWriteTime = 0; // whole seconds since 1970 (UTC), of the link itself for a link
};

// The attributes of the entry that the path names, a link at its end not followed (as always, a
// path ending in "/" names what such a link points to). False with the last error when there is no
// such entry.
bool GetItemAttributes(const std::string& path, ItemAttributes& attributes);

} // namespace Platform
