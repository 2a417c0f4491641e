/*
 * Checks Platform::ForeignCodeFault, which returns an empty string for a path it accepts and
 * otherwise a message naming what makes the path unfit. The table test builds each case in its own
 * numbered subfolder and compares only the start of the message. The other two tests need another
 * account, and the last also needs groups created for it; both skip themselves with the reason
 * when these are missing. They expect exact messages, including the chmod that would mend the
 * mode.
 */
#include "platform/processes/ForeignCode.h"

#include "support/MadeAccounts.h"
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

// Writes a small file, creating its folders, then sets the mode explicitly so the bits are exact,
// e.g. 0757 keeps its other-write bit whatever the umask.
std::string Code(const fs::path& file, fs::perms mode = fs::perms(0755)) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "code";
    fs::permissions(file, mode);
    return file.string();
}

TEST(ForeignCode, IsFoundInTheFileAndOnEveryFolderAndLinkOnTheWayToIt) {
    TempFolder temp;
    // Counting up gives each case its own subfolder 1 to 10; several cases use the same name
    // lib.so.
    const std::string uid = std::to_string(geteuid());
    const ForeignCodeCase cases[] = {
        {"the user's own file", [](const fs::path& f) { return Code(f / "lib.so"); }, ""},
        {"through the user's own link, and '..' from where the link leads",
         [](const fs::path& f) {
             Code(f / "real/lib.so");
             fs::create_directories(f / "real/sub");
             // The path "link/../lib.so" only exists if '..' is taken from where the link leads:
             // real/sub/.. is real, giving real/lib.so. A purely textual reading would look for
             // lib.so directly in the case folder, where nothing exists.
             fs::create_directory_symlink(f / "real/sub", f / "link");
             return (f / "link/../lib.so").string();
         },
         ""},
        {"in a sticky folder others may write to",
         [](const fs::path& f) {
             fs::create_directories(f / "shared");
             // 01777 is writable by everyone but sticky, so others cannot rename or delete a file
             // they do not own; the case expects no fault.
             fs::permissions(f / "shared", fs::perms::all | fs::perms::sticky_bit);
             return Code(f / "shared/lib.so");
         },
         ""},
        {"a file others may write", [](const fs::path& f) { return Code(f / "lib.so", fs::perms(0757)); },
         "may be written by others (mode 0757; to mend it: chmod o-w '"},
        {"in a folder others may write to, not sticky",
         [](const fs::path& f) {
             fs::create_directories(f / "open");
             // 0777 without the sticky bit: the fault names the folder, starting "lies in '".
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
             // a leads to b and b to a, so resolution never ends and the fault reports too many
             // links.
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
            // Only a prefix is required; the full message is printed when it differs.
            EXPECT_EQ(fault.rfind(test.fault, 0), 0u) << fault;
        }
    }
}

TEST(ForeignCode, IsAFileOrLinkOfAnotherAccount) {
    // Unavailable returns the reason as text; empty means another account can be used.
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempFolder temp;
    const std::string other = std::to_string(OtherAccount::Uid());
    const std::string file = Code(temp.Path() / "theirs.so");
    // lchown gives the file to the other account, so the fault names that account's uid.
    ASSERT_EQ(lchown(file.c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
    EXPECT_EQ(Platform::ForeignCodeFault(file), "belongs to another user (uid " + other + ")");

    const std::string own = Code(temp.Path() / "own.so");
    const fs::path link = temp.Path() / "link.so";
    fs::create_symlink(own, link);
    // lchown changes the link itself, not own.so behind it, so the path through the link is
    // refused while own.so alone is accepted.
    ASSERT_EQ(lchown(link.c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
    EXPECT_EQ(Platform::ForeignCodeFault(link.string()), "is reached through the link '" + link.string() +
                                                             "', which another user owns (uid " + other +
                                                             ")");
    EXPECT_EQ(Platform::ForeignCodeFault(own), "");
}

// What a group may write is as safe as what only the owner may when the group is the owner's alone
// (a Debian user's own group under umask 002): the file and the folders on the way are taken then,
// and refused, naming the group and the chmod that mends it, when another account is in the group.
TEST(ForeignCode, WrittenByAGroupIsRefusedUnlessTheGroupIsTheOwnersAlone) {
    // The two reasons are joined, so the test runs only when both are empty.
    if (std::string why = MadeAccounts::Unavailable() + OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string me = getpwuid(geteuid())->pw_name;
    const std::string stranger = getpwuid(OtherAccount::Uid())->pw_name;
    // "fo" lists only the current user, while "fs" also lists the other account.
    MadeAccounts::Group own("fo", me);
    MadeAccounts::Group shared("fs", me + "," + stranger);
    ASSERT_TRUE(own.Made()) << own.Failure();
    ASSERT_TRUE(shared.Made()) << shared.Failure();
    const std::string strangersPrimary = getgrgid(OtherAccount::Gid())->gr_name;
    const struct {
        const char* what;
        gid_t group;
        std::string name; // empty: the group is the owner's alone
    } groups[] = {
        {"the owner's own group", own.Gid(), ""},
        {"a group that lists another account", shared.Gid(), shared.Name()},
        {"another account's primary group", OtherAccount::Gid(), strangersPrimary},
    };
    TempFolder temp;
    int index = 0;
    for (const auto& group : groups) {
        SCOPED_TRACE(group.what);
        const fs::path folder = temp.Path() / std::to_string(++index);
        const std::string file = Code(folder / "lib.so", fs::perms(0775));
        // The folder starts at 0755, so the first check concerns only the group-writable file.
        fs::permissions(folder, fs::perms(0755));
        ASSERT_EQ(chown(file.c_str(), geteuid(), group.group), 0);
        // Both chown calls keep the current user as owner and change only the group.
        ASSERT_EQ(chown(folder.c_str(), geteuid(), group.group), 0);
        const std::string byTheGroup = "the group '" + group.name + "', not the owner's alone (mode 0775; ";
        EXPECT_EQ(Platform::ForeignCodeFault(file),
                  group.name.empty()
                      ? ""
                      : "may be written by " + byTheGroup + "to mend it: chmod g-w '" + file + "')");
        // With the folder now group-writable as well, the expected message names the folder, not
        // the file that is still 0775, so the folder on the way is reported first.
        fs::permissions(folder, fs::perms(0775));
        EXPECT_EQ(Platform::ForeignCodeFault(file),
                  group.name.empty() ? ""
                                     : "lies in '" + folder.string() + "', which may be changed by " +
                                           byTheGroup + "to mend it: chmod g-w '" + folder.string() + "')");
    }
    // Others may write too: both are named, and both taken away.
    const std::string file = Code(temp.Path() / "open/lib.so", fs::perms(0777));
    // 0777 in the shared group: the message names both the group and others, and the mend becomes
    // chmod go-w.
    ASSERT_EQ(chown(file.c_str(), geteuid(), shared.Gid()), 0);
    EXPECT_EQ(Platform::ForeignCodeFault(file),
              "may be written by the group '" + shared.Name() +
                  "', not the owner's alone, and others (mode 0777; to mend it: "
                  "chmod go-w '" +
                  file + "')");
}

} // namespace
