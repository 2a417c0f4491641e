/*
 * Splits XML selection paths into element names.
 */
#include "helpers/XmlCore.h"

namespace Larkwheel::Helper::XmlCore {

std::vector<std::u16string> SplitXmlPath(std::u16string_view path) {
    std::vector<std::u16string> pieces;
    size_t start = 0;
    // For "a//b/" the pieces are "a" and "b", and an empty path gives none.
    while (start <= path.size()) {
        size_t end = path.find(u'/', start);
        if (end == std::u16string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            pieces.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

} // namespace Larkwheel::Helper::XmlCore
