/*
 * Defines ParseContext's destructor and merges dependency names into its ordered set, where a
 * repeated name is kept once.
 */
#include "interpreter/ParseContext.h"

namespace Larkwheel {

ParseContext::~ParseContext() = default;

void ParseContext::AddDependencyDlls(const std::vector<std::u16string>& names) {
    dependencyDlls.insert(names.begin(), names.end());
}

} // namespace Larkwheel
