/*
 * Compares two paths after normalising both with std::filesystem. Each path is made absolute, then
 * weakly_canonical resolves links and dot elements in the part that exists, and a trailing empty
 * element is dropped. The relation follows from comparing the path elements as a prefix.
 */
#include "helpers/FolderNesting.h"

#include "helpers/TextConversion.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Larkwheel::Helper {

namespace {

namespace fs = std::filesystem;

bool Resolve(const std::u16string& path, fs::path& resolved) {
    std::error_code failure;
    // The error_code overloads keep both steps from throwing; a failure in either makes Resolve
    // answer false, which RelationOf treats as apart.
    fs::path absolute = fs::absolute(fs::path(WideToUtf8(path)), failure);
    if (!failure) {
        resolved = fs::weakly_canonical(absolute, failure);
    }
    if (failure) {
        return false;
    }
    // "a/b/" and "a/b" are one folder: drop the empty last element a final separator leaves.
    if (!resolved.empty() && !resolved.has_filename() && resolved.has_parent_path() &&
        resolved != resolved.root_path()) {
        resolved = resolved.parent_path();
    }
    return true;
}

} // namespace

FolderRelation RelationOf(const std::u16string& folder, const std::u16string& tree) {
    fs::path inner;
    fs::path outer;
    if (!Resolve(folder, inner) || !Resolve(tree, outer)) {
        return FolderRelation::Apart;
    }
    // Tree /a/b against /a/b/c uses up the tree and stops at "c", so the result is Inside. Against
    // /a/bc, the elements differ at "b", so the result is Apart, and a shared name prefix is never
    // taken as nesting.
    auto [treeStop, innerStop] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    if (treeStop != outer.end()) {
        return FolderRelation::Apart;
    }
    return innerStop == inner.end() ? FolderRelation::Same : FolderRelation::Inside;
}

} // namespace Larkwheel::Helper
