#include "interpreter/ScriptLines.h"

#include <algorithm>

namespace Larkwheel::ScriptLines {

int32_t LineAt(std::u16string_view text, size_t offset) {
    const size_t end = std::min(offset, text.size());
    int32_t line = 1;
    for (size_t at = 0; at < end; ++at) {
        if (text[at] == u'\n') {
            ++line;
        } else if (text[at] == u'\r' && (at + 1 >= text.size() || text[at + 1] != u'\n')) {
            ++line; // a lone CR; the LF of a CR LF counts the pair once
        }
    }
    return line;
}

} // namespace Larkwheel::ScriptLines
