#pragma once

#include "interpreter/Entity.h"
#include "interpreter/TextCase.h"

#include <string_view>

// Text tests the token kinds match entities with. Every entity of a script meets most of them, so
// they are inline.
namespace Larkwheel::TokenMatching {

// The entity's text is exactly `text`.
inline bool Is(const Entity* entity, std::u16string_view text) {
    return entity != nullptr && entity->View() == text;
}

// Equal texts with the ASCII letters folded.
inline bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// The entity's text folded to lower case is `word` (given in lower case).
inline bool IsWordNoCase(const Entity* entity, std::u16string_view word) {
    return entity != nullptr && EqualsNoCase(entity->View(), word);
}

} // namespace Larkwheel::TokenMatching
