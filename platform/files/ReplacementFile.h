#pragma once

#include "platform/files/Files.h"

#include <string>

namespace Platform {

// A new file (or link) that takes the place of a target in one step, a rename within the target's
// folder, so a copy or a write that fails half way never leaves an existing target emptied or cut
// short: until the commit, the target is untouched. The new entry gets a fresh hidden name in the
// target's folder, created exclusively, and is removed again unless it is committed.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates an empty file beside `target`, open for writing, readable and writable by its owner
    // only until the caller sets the mode it wants. A missing folder gives ERROR_PATH_NOT_FOUND.
    bool Create(const std::string& target);
    // Creates a symbolic link holding `linkText` beside `target`.
    bool CreateLink(const std::string& target, const std::string& linkText);

    const FileHandle& Handle() const { return handle_; }
    const std::string& Path() const { return path_; }

    // Puts the new entry in the target's place. With `replaceExisting` false an entry of the target's
    // name is kept and refused with ERROR_ALREADY_EXISTS. Closes the handle first.
    bool Commit(bool replaceExisting);

private:
    template <class MakeEntry>
    bool CreateWith(const std::string& target, MakeEntry makeEntry);
    void Discard();

    std::string target_;
    std::string path_;
    FileHandle handle_;
};

} // namespace Platform
