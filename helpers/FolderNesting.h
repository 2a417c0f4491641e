#pragma once

#include <string>

namespace Larkwheel::Helper {

enum class FolderRelation {
    Apart,  // neither path lies in the other
    Same,   // both name one folder
    Inside, // the first lies below the second
};

// Where `folder` lies against `tree`, after both are made absolute, their links resolved as far as
// they exist and "." and ".." taken out, so another spelling or a link cannot hide that a copy's
// destination lies in its own source. Paths that cannot be resolved count as apart.
FolderRelation RelationOf(const std::u16string& folder, const std::u16string& tree);

} // namespace Larkwheel::Helper
