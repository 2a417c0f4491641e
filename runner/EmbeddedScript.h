#pragma once

#include <string>

namespace Vantrell {

// The script stored in the running program: the resource "LARKWHEEL"/130 in any language, read as
// UTF-8 up to its first NUL. "" when the resource is missing, cannot be read (a damaged resource
// table included) or holds no text.
std::u16string LoadEmbeddedScript();

} // namespace Vantrell
