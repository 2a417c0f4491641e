/*
 * Reads a file's size or last write time through the platform attribute query, returning 0
 * whenever the query fails instead of throwing.
 */
#include "helpers/FileAttributes.h"

#include "helpers/TextConversion.h"
#include "platform/files/FileAttributes.h"

namespace Larkwheel::Helper {

uint64_t GetFileSize(const std::u16string& path) {
    Platform::FileAttributes attributes;
    return Platform::GetFileAttributes(WideToUtf8(path), attributes) ? attributes.size : 0;
}

int64_t GetLastModifiedTime(const std::u16string& path) {
    Platform::FileAttributes attributes;
    return Platform::GetFileAttributes(WideToUtf8(path), attributes) ? attributes.lastWriteTime : 0;
}

} // namespace Larkwheel::Helper
