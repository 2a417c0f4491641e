#pragma once

#include "interpreter/Entity.h"

#include <string_view>

// Text tests the token kinds match entities with.
namespace Larkwheel::TokenMatching {

// The entity's text is exactly `text`.
inline bool Is(const Entity* entity, std::u16string_view text) {
    return entity != nullptr && entity->View() == text;
}

// The entity's text folded to lower case is `word` (given in lower case).
bool IsWordNoCase(const Entity* entity, std::u16string_view word);

// Equal texts with the ASCII letters folded.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

} // namespace Larkwheel::TokenMatching
