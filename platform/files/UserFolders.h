#pragma once

#include <string>

namespace Platform {

// The user's documents folder, as the desktop names it (the XDG user folders): the
// XDG_DOCUMENTS_DIR line of "user-dirs.dirs" in the configuration folder ($XDG_CONFIG_HOME, else
// ~/.config), with "$HOME" at its start replaced; when no such line names an existing folder,
// ~/Documents when it exists, else the home folder itself. UTF-8; "" without a home folder.
std::string DocumentsFolder();

} // namespace Platform
