#pragma once

#include <cstddef>
#include <string>

namespace Larkwheel::Helper {

// A UTF-8 text bounded to `limit` bytes where it is stored or logged: a longer text keeps its
// beginning, cut before a whole character, followed by a mark that tells the reader it was cut and
// how long it was ("... [cut: 40900000 bytes in all]"), all within `limit` bytes. A text within
// the limit is answered as it is.
std::string CutToLength(std::string text, size_t limit);

} // namespace Larkwheel::Helper
