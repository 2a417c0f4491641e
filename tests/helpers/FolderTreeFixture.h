#pragma once

#include "helpers/TextConversion.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

// Folder trees on disk for the tests of the tree operations: a source and a destination below one
// temporary folder, written from and read back into maps of relative path to content, where a
// folder is a path ending in "/" with no content.
class FolderTreeFixture {
public:
    using Tree = std::map<std::string, std::string>;

    FolderTreeFixture() { std::filesystem::create_directories(root_.Path() / "source"); }

    std::string Path(const std::string& below) const { return root_ / below; }
    std::u16string Wide(const std::string& below) const { return Larkwheel::Helper::Utf8ToWide(Path(below)); }

    // `folder` "" writes right into the temporary folder.
    void Write(const std::string& folder, const Tree& tree) const {
        for (const auto& [path, content] : tree) {
            std::string below = folder.empty() ? path : folder + "/" + path;
            if (path.back() == '/') {
                std::filesystem::create_directories(Path(below));
            } else {
                root_.Write(below, content);
            }
        }
    }

    // Every entry below the folder; links appear as "-> target".
    Tree Read(const std::string& folder) const {
        Tree tree;
        std::filesystem::path base = Path(folder);
        for (auto it = std::filesystem::recursive_directory_iterator(base);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            std::string relative = it->path().lexically_relative(base).string();
            if (it->is_symlink()) {
                tree[relative] = "-> " + std::filesystem::read_symlink(it->path()).string();
            } else if (it->is_directory()) {
                tree[relative + "/"] = "";
            } else {
                tree[relative] = TempFolder::Read(it->path().string());
            }
        }
        return tree;
    }

    // Moves the write time of a file back by whole hours, so copies and originals can be told apart.
    void Age(const std::string& below, int hours) const {
        auto path = Path(below);
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) - std::chrono::hours(hours));
    }

    void MakeReadOnly(const std::string& below) const {
        std::filesystem::permissions(Path(below),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }

private:
    TempFolder root_;
};
