#pragma once

#include <string>

// File copies with the original's results and error codes. Paths are UTF-8.
namespace Platform {

enum class ExistingTarget {
    Replace, // an existing file of the target's name is replaced
    Fail,    // an existing entry is kept and the copy refused with ERROR_FILE_EXISTS
};

enum class SourceLink {
    Follow,     // a link is copied as the file it points to
    CopyAsLink, // a link is copied as a link with the same text (walks over folder trees)
};

// Copies a file with its content, its permissions and its last access and write times (to the
// nanosecond), so a later comparison of write times sees the two as equal. The copy is written
// beside the target and then takes its place in one step: a copy that fails leaves an existing
// target as it was, and a link in the target's place is replaced, never written through.
// Refusals, as on the original: a source that is a folder, or a target that is a folder or a
// read-only file: ERROR_ACCESS_DENIED; a source or target held by a writer, or a copy of a file
// onto itself (also through another link to it): ERROR_SHARING_VIOLATION; a source that is no
// regular file (a pipe or a device): ERROR_NOT_SUPPORTED. While the copy runs, writers of the
// source are refused.
bool CopyFile(const std::string& from, const std::string& to, ExistingTarget existing,
              SourceLink link = SourceLink::Follow);

// As CopyFile (following links), from the file open at the descriptor `from` rather than from a
// name: for a file examined through that descriptor (platform/processes/ExaminedCode.h), so that
// what is copied is what was examined. The descriptor stays open.
bool CopyOpenFile(int from, const std::string& to, ExistingTarget existing);

// Moves a file as the original's MoveFile does: a rename within one file system (MoveFile in
// platform/files/Files.h, with its refusals); to another file system a copy keeping the times (a link
// stays a link) followed by the removal of the source, undone when that removal fails. An existing
// target is kept and refused with ERROR_ALREADY_EXISTS. Folders move only within one file system
// (ERROR_NOT_SAME_DEVICE).
bool MoveFileAllowingCopy(const std::string& from, const std::string& to);

} // namespace Platform
