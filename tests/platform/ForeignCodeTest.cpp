#include "platform/processes/ForeignCode.h"

#include "support/OtherAccount.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each case lays out files below its own folder and answers the path to examine; the fault must
// start with `fault` (empty: none).
struct ForeignCodeCase {
    const char* what;
    std::function<std::string(const fs::path& folder)> arrange;
    std::string fault;
};

std::string Code(const fs::path& file, fs::perms mode = fs::perms(0755)) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "code";
    fs::permissions(file, mode);
    return file.string();
}

TEST(ForeignCode, IsFoundInTheFileAndOnEveryFolderAndLinkOnTheWayToIt) {
    TempFolder temp;
    const std::string uid = std::to_string(geteuid());
    const ForeignCodeCase cases[] = {
        {"the user's own file", [](const fs::path& f) { return Code(f / "lib.so"); }, ""},
        {"through the user's own link, and '..' from where the link leads",
         [](const fs::path& f) {
             Code(f / "real/lib.so");
             fs::create_directories(f / "real/sub");
             fs::create_directory_symlink(f / "real/sub", f / "link");
             return (f / "link/../lib.so").string();
         },
         ""},
        {"in a sticky folder others may write to",
         [](const fs::path& f) {
             fs::create_directories(f / "shared");
             fs::permissions(f / "shared", fs::perms::all | fs::perms::sticky_bit);
             return Code(f / "shared/lib.so");
         },
         ""},
        {"a file group may write", [](const fs::path& f) { return Code(f / "lib.so", fs::perms(0775)); },
         "may be written by group or others (mode 0775)"},
        {"in a folder others may write to, not sticky",
         [](const fs::path& f) {
             fs::create_directories(f / "open");
             fs::permissions(f / "open", fs::perms::all);
             return Code(f / "open/lib.so");
         },
         "lies in '"},
        {"a folder",
         [](const fs::path& f) {
             fs::create_directories(f / "lib.so");
             return (f / "lib.so").string();
         },
         "is not a regular file"},
        {"missing",
         [](const fs::path& f) {
             fs::create_directories(f);
             return (f / "lib.so").string();
         },
         "cannot be examined (No such file or directory)"},
        {"below a missing folder", [](const fs::path& f) { return (f / "none/lib.so").string(); },
         "is reached through '"},
        {"through a loop of links",
         [](const fs::path& f) {
             fs::create_directories(f);
             fs::create_symlink(f / "b", f / "a");
             fs::create_symlink(f / "a", f / "b");
             return (f / "a").string();
         },
         "is reached through too many links"},
        {"a relative path", [](const fs::path&) { return std::string("lib.so"); }, "is not an absolute path"},
    };
    int index = 0;
    for (const ForeignCodeCase& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string path = test.arrange(temp.Path() / std::to_string(++index));
        const std::string fault = Platform::ForeignCodeFault(path);
        if (test.fault.empty()) {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_EQ(fault.rfind(test.fault, 0), 0u) << fault;
        }
    }
}

TEST(ForeignCode, IsAFileOrLinkOfAnotherAccount) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempFolder temp;
    const std::string other = std::to_string(OtherAccount::Uid());
    const std::string file = Code(temp.Path() / "theirs.so");
    ASSERT_EQ(lchown(file.c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
    EXPECT_EQ(Platform::ForeignCodeFault(file), "belongs to another user (uid " + other + ")");

    const std::string own = Code(temp.Path() / "own.so");
    const fs::path link = temp.Path() / "link.so";
    fs::create_symlink(own, link);
    ASSERT_EQ(lchown(link.c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
    EXPECT_EQ(Platform::ForeignCodeFault(link.string()), "is reached through the link '" + link.string() +
                                                             "', which another user owns (uid " + other +
                                                             ")");
    EXPECT_EQ(Platform::ForeignCodeFault(own), "");
}

} // namespace
