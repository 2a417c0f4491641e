/*
 * Finds the first loaded object whose last path component equals the given file name, by walking
 * the loader's list with dl_iterate_phdr; Visit stores the full path in Search and returns 1 to
 * stop the walk. Entries with an empty name are skipped.
 */
#include "platform/processes/LoadedLibraries.h"

#include <link.h>

namespace Platform {

namespace {

struct Search {
    std::string_view fileName;
    std::string path;
};

int Visit(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    std::string_view path = info->dlpi_name ? info->dlpi_name : "";
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!path.empty() && name == search->fileName) {
        search->path = std::string(path);
        return 1; // stops the walk
    }
    return 0;
}

} // namespace

std::string LoadedLibraryPath(std::string_view fileName) {
    Search search{fileName, {}};
    if (!fileName.empty()) {
        dl_iterate_phdr(Visit, &search);
    }
    return search.path;
}

} // namespace Platform
