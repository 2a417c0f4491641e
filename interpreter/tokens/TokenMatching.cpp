/*
 * Defines the case-folding comparisons: texts of different lengths differ at once; otherwise each
 * pair of code units is compared after ToLowerAscii, so IF equals if.
 */
#include "interpreter/tokens/TokenMatching.h"

#include "interpreter/TextCase.h"

namespace Larkwheel::TokenMatching {

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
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

bool IsWordNoCase(const Entity* entity, std::u16string_view word) {
    return entity != nullptr && EqualsNoCase(entity->View(), word);
}

} // namespace Larkwheel::TokenMatching
