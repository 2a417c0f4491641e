#pragma once

#include "platform/files/Files.h"

#include <cstddef>

namespace Platform {

// Rewrites the open file in place with `size` bytes, for when no new file can be made beside it.
// The space for the new content is reserved first (fallocate(2), mode 0, over the new length; the
// old content is not cut short before), so a full disk refuses the rewrite before the first byte
// of the old content is overwritten. Where space cannot be reserved for an overwrite (a file
// system without fallocate, or one that copies on write and needs new space for every block
// written) it refuses with ERROR_NOT_SUPPORTED and leaves the file as it was.
bool RewriteWithReservedSpace(const FileHandle& file, const void* data, size_t size);

} // namespace Platform
