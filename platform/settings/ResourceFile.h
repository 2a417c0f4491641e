#pragma once

#include "platform/settings/ResourceTable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Reading and replacing the resources of program files. Every failure returns nullopt or false
// and sets the thread's last error: the errno of the failing call for files that cannot be
// read or written, kErrorInvalidData for a damaged table, the kErrorResource* codes for a
// resource that is not there.
namespace Platform {

// Every resource of the file, in table order; an empty list when the file carries no table.
std::optional<std::vector<Resource>> ReadResources(const std::filesystem::path& path);

// The bytes of the first resource of the file with that type and name, whatever its language.
std::optional<std::string> FindResource(const std::filesystem::path& path, const ResourceId& type,
                                        const ResourceId& name);

// The same, in the file open at `descriptor` (read at explicit offsets: its position stays).
std::optional<std::string> FindResource(int descriptor, const ResourceId& type, const ResourceId& name);

// The same, in the file of the running program.
std::optional<std::string> FindOwnResource(const ResourceId& type, const ResourceId& name);

// Replaces all resources of the program file with `resources` (an empty list leaves it with
// none). The new program is written to a temporary file in the same folder, given the old
// file's permissions and renamed over it, so a failure leaves the old file as it was. A file
// whose table is damaged is refused, since where its program ends cannot be told.
bool ReplaceResources(const std::filesystem::path& path, const std::vector<Resource>& resources);

} // namespace Platform
