#pragma once

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

// A folder that refuses new entries while the object lives, while its files stay writable: by its
// permissions, or for root, whom permissions do not stop, by the file system's immutable attribute.
class FolderWithoutNewEntries {
public:
    explicit FolderWithoutNewEntries(const std::string& path) : path_(path) {
        if (geteuid() != 0) {
            std::filesystem::permissions(path_, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
            locked_ = true;
            return;
        }
        locked_ = SetImmutable(true);
    }
    ~FolderWithoutNewEntries() {
        if (geteuid() != 0) {
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
        } else if (locked_) {
            SetImmutable(false);
        }
    }
    FolderWithoutNewEntries(const FolderWithoutNewEntries&) = delete;
    FolderWithoutNewEntries& operator=(const FolderWithoutNewEntries&) = delete;

    bool Locked() const { return locked_; }

private:
    bool SetImmutable(bool on) {
        int descriptor = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            return false;
        }
        int flags = 0;
        bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        close(descriptor);
        return done;
    }

    std::string path_;
    bool locked_ = false;
};
