#pragma once

#include <string>
#include <vector>

// What the three tree operations (FolderCopy.h, FolderSync.h, FolderDelete.h) share: the list of
// the items that failed and the steps on single items that add to it.
namespace Larkwheel::Helper {

// One message per failed item, in the order of the failures; each ends with the system text of
// the failure and its "\r\n".
using FailureList = std::vector<std::u16string>;

// One walk over a folder tree. It appends to the caller's list and tells when the first failure
// must end the whole walk (cancelOnFirstError).
class FolderTreeWalk {
public:
    FolderTreeWalk(bool cancelOnFirstError, FailureList& failures)
        : cancelOnFirstError_(cancelOnFirstError), failures_(failures), failuresBefore_(failures.size()) {}

    // A failure was recorded and cancelOnFirstError is set: every level returns false at once.
    bool MustStop() const { return cancelOnFirstError_ && HasFailures(); }
    bool HasFailures() const { return failures_.size() > failuresBefore_; }

    // Creates the destination folder of a copy (with the folders above it); records
    // "Create of '<folder>' failed: <system text>".
    bool CreateDestination(const std::u16string& folder);
    // Copies one file over any existing target, keeping its times; a link is copied as a link.
    // Records "Copying of '<source>' to '<target>' failed: <system text>".
    bool CopyItem(const std::u16string& source, const std::u16string& target);
    // Deletes one file; a link is deleted itself. Records "Deleting of '<path>' failed: <system text>".
    bool DeleteItem(const std::u16string& path);
    // Removes an emptied folder (a link to a folder itself); records as DeleteItem does.
    bool RemoveFolder(const std::u16string& folder);
    // Deletes a link that stands where a folder of the tree is to be filled, so nothing is ever
    // written through it; false when the link stays (its failure recorded).
    bool ClearLinkAt(const std::u16string& folder);

    // The end of an operation: a walk without failures leaves no stale last error behind, so the
    // script function that called it does not fail on a code of a step that went well.
    bool Finish(bool result) const;

private:
    void Record(std::u16string message);

    bool cancelOnFirstError_;
    FailureList& failures_;
    size_t failuresBefore_;
};

// The path of the entry `name` in `folder`: the folder, one separator, the name.
std::u16string PathInFolder(const std::u16string& folder, const std::u16string& name);

// A folder path without its final separators (the root stays the root).
std::u16string WithoutFinalSeparators(const std::u16string& folder);

// Whether the path names a link itself (to a folder or anything else).
bool IsLink(const std::u16string& path);

} // namespace Larkwheel::Helper
