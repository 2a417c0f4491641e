#pragma once

#include <Poco/StringTokenizer.h>

#include <string>
#include <vector>

namespace Larkwheel::Library {

// The '/'-separated parts of a server path or an archive entry name, empty ones dropped: "a//b/"
// gives "a" and "b", "/" gives none.
inline std::vector<std::string> PathParts(const std::string& path) {
    const Poco::StringTokenizer parts(path, "/", Poco::StringTokenizer::TOK_IGNORE_EMPTY);
    return std::vector<std::string>(parts.begin(), parts.end());
}

} // namespace Larkwheel::Library
