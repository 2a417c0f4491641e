#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Larkwheel::ScriptLines {

// The number, from 1, of the line on which `offset` of `text` lies, counting line breaks as the
// lexer cuts them: CR LF is one break, and so is a lone CR or a lone LF (also inside texts and
// comments, as the editor shows them).
int32_t LineAt(std::u16string_view text, size_t offset);

} // namespace Larkwheel::ScriptLines
