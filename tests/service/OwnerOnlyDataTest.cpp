// The service trusts only a data folder, runs folder, databases and settings file that are the
// user's own: anything another account could write is refused at start, with the path and the fault.
#include "ChannelExchange.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/KernelObjectFolder.h"
#include "platform/kernel_objects/SharedObjectName.h"
#include "support/MadeAccounts.h"
#include "support/OtherAccount.h"
#include "support/ServiceProcess.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Starts the service on the folder to its end: it must refuse at once.
ShellCommand StartRefused(const std::string& folder) {
    return ServiceProcess::RunToItsEnd(folder, ServiceProcess::UniqueInstance());
}

// A folder in the temporary folder that every account may write in, with that mode (01777: sticky,
// as /tmp, so that no one renames or removes another's entries); "" when the mode cannot be set.
// Every account may pass through the temporary folder to it, whatever the umask made that.
std::string FolderOpenToAll(const TempFolder& temp, mode_t mode) {
    const std::string shared = temp / "shared";
    fs::create_directory(shared);
    return chmod(temp.Path().c_str(), 0711) == 0 && chmod(shared.c_str(), mode) == 0 ? shared : "";
}

enum class Change { OtherOwner, GroupWritable, OtherWritable, GroupReadable, OtherReadable, Link, None };

struct TrustCase {
    const char* name;
    const char* what;  // as the refusal names it
    const char* entry; // below the data folder; "" for the folder itself
    bool folder;
    Change change;
    bool made = false; // the test makes the entry (a journal that a clean stop leaves none of)
};

// The mode the change gives.
mode_t ModeOf(const TrustCase& trust) {
    switch (trust.change) {
    case Change::GroupWritable:
        return trust.folder ? 0770 : 0660;
    case Change::OtherWritable:
        return trust.folder ? 0703 : 0602;
    case Change::GroupReadable:
        return trust.folder ? 0750 : 0640;
    case Change::OtherReadable:
        return trust.folder ? 0705 : 0604;
    default:
        return 0;
    }
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

// Who besides the user the change lets in, as the refusal names them: the group the change gives
// the entry, which another account is in, or others.
std::string TrustedOnesLetIn(const TrustCase& trust, const std::string& mode) {
    const bool group = trust.change == Change::GroupWritable || trust.change == Change::GroupReadable;
    return (group ? "the group '" + std::string(getgrgid(OtherAccount::Gid())->gr_name) +
                        "', not the owner's alone"
                  : std::string("others")) +
           " (mode " + mode + ")";
}

// The fault as the refusal words it, with the chmod that mends it where one does.
std::string FaultText(const TrustCase& trust, const std::string& path, uid_t stranger) {
    const std::string mend =
        std::string(" To mend it: chmod ") + (trust.folder ? "700" : "600") + " '" + path + "'";
    const std::string rule =
        "; the service uses only folders and files that belong to the user and that no one "
        "else may read or write.";
    const std::string mode = ModeText(ModeOf(trust));
    switch (trust.change) {
    case Change::OtherOwner:
        return "belongs to another user (uid " + std::to_string(stranger) + ")" + rule;
    case Change::GroupWritable:
    case Change::OtherWritable:
        return "may be written by " + TrustedOnesLetIn(trust, mode) + rule + mend;
    case Change::GroupReadable:
    case Change::OtherReadable:
        return std::string(trust.folder ? "may be listed or entered" : "may be read") + " by " +
               TrustedOnesLetIn(trust, mode) + rule + mend;
    case Change::Link:
        return "is a symbolic link" + rule;
    case Change::None:
        break;
    }
    return "";
}

// Makes the change; false when this machine does not allow it.
bool Apply(const TrustCase& trust, const std::string& path, uid_t stranger) {
    switch (trust.change) {
    case Change::OtherOwner:
        return chown(path.c_str(), stranger, stranger) == 0;
    case Change::GroupWritable:
    case Change::GroupReadable:
        // A group another account is in: the other account's primary group.
        return chown(path.c_str(), static_cast<uid_t>(-1), OtherAccount::Gid()) == 0 &&
               chmod(path.c_str(), ModeOf(trust)) == 0;
    case Change::OtherWritable:
    case Change::OtherReadable:
        return chmod(path.c_str(), ModeOf(trust)) == 0;
    case Change::Link:
        // The same file, reached through a link.
        fs::rename(path, path + ".real");
        fs::create_symlink(path + ".real", path);
        return true;
    case Change::None:
        break;
    }
    return true;
}

class OwnerOnlyData : public testing::TestWithParam<TrustCase> {
protected:
    // A data folder as a service leaves it: databases, settings file and runs folder.
    static void SetUpTestSuite() {
        templateFolder_ = new TempFolder;
        std::string instance = ServiceProcess::UniqueInstance();
        ServiceProcess service(*templateFolder_ / "data", instance);
        AwaitService(instance);
        ASSERT_EQ(service.Stop(), 0);
    }
    static void TearDownTestSuite() {
        delete templateFolder_;
        templateFolder_ = nullptr;
    }

    static TempFolder* templateFolder_;
};

TempFolder* OwnerOnlyData::templateFolder_ = nullptr;

TEST_P(OwnerOnlyData, IsRefusedUnlessItIsTheUsersOwn) {
    const TrustCase& trust = GetParam();
    TempFolder temp;
    const std::string folder = temp / "data";
    fs::copy(*templateFolder_ / "data", folder, fs::copy_options::recursive);
    const std::string path = *trust.entry ? folder + "/" + trust.entry : folder;
    if (trust.made) {
        fs::permissions(temp.Write(std::string("data/") + trust.entry, ""),
                        fs::perms::owner_read | fs::perms::owner_write);
    }
    const uid_t stranger = geteuid() + 4242;
    if (!Apply(trust, path, stranger)) {
        GTEST_SKIP() << "only root can give a file to another user here";
    }
    if (trust.change == Change::None) {
        std::string instance = ServiceProcess::UniqueInstance();
        ServiceProcess service(folder, instance);
        AwaitService(instance);
        EXPECT_EQ(service.Stop(), 0);
        return;
    }
    ShellCommand refused = StartRefused(folder);
    EXPECT_EQ(refused.exitCode, 3) << refused.output;
    EXPECT_NE(
        refused.output.find(std::string(trust.what) + " '" + path + "' " + FaultText(trust, path, stranger)),
        std::string::npos)
        << refused.output;
}

std::vector<TrustCase> Cases() {
    struct Target {
        const char* name;
        const char* what;
        const char* entry;
        bool folder;
        bool made;
    };
    const Target targets[] = {
        {"DataFolder", "The data folder", "", true, false},
        {"RunsFolder", "The runs folder", "runs", true, false},
        {"MainDatabase", "The database file", "Larkwheel.sqlite", false, false},
        {"LogDatabase", "The database file", "LarkwheelLog.sqlite", false, false},
        {"Journal", "The database's journal file", "Larkwheel.sqlite-journal", false, true},
        {"WriteAheadLog", "The database's journal file", "LarkwheelLog.sqlite-wal", false, true},
        {"SettingsFile", "The settings file", "Settings.xml", false, false}};
    const std::pair<const char*, Change> changes[] = {
        {"OfAnotherOwner", Change::OtherOwner},   {"GroupWritable", Change::GroupWritable},
        {"OtherWritable", Change::OtherWritable}, {"GroupReadable", Change::GroupReadable},
        {"OtherReadable", Change::OtherReadable}, {"ALink", Change::Link}};
    static std::vector<std::string> names;
    // The data folder as a service left it, which the service takes.
    std::vector<TrustCase> cases{{"AllTheUsersOwn", "", "", true, Change::None}};
    names.reserve(std::size(targets) * std::size(changes));
    for (const Target& target : targets) {
        for (const auto& [changeName, change] : changes) {
            // A data folder reached through a link of the user's own is served (LinkedDataFolder).
            if (target.folder && *target.entry == '\0' && change == Change::Link) {
                continue;
            }
            names.push_back(std::string(target.name) + changeName);
            cases.push_back(
                {names.back().c_str(), target.what, target.entry, target.folder, change, target.made});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnerOnlyData, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OwnerOnlyDataFolder, IsRefusedInAFolderThatOthersMayChange) {
    TempFolder temp;
    const std::string shared = FolderOpenToAll(temp, 0777);
    ASSERT_FALSE(shared.empty());
    ShellCommand refused = StartRefused(shared + "/data");
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.output.find("The data folder '" + shared + "/data' lies in '" + shared +
                                  "', which may be changed by "),
              std::string::npos)
        << refused.output;
    EXPECT_NE(refused.output.find("others (mode 0777; to mend it: chmod "), std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(shared + "/data")) << "the refused service made its folder there first";
    // A sticky folder such as /tmp lets no one rename or remove another's entries.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess service(shared + "/data", instance);
    AwaitService(instance);
    EXPECT_EQ(service.Stop(), 0);
}

// A user with a group of their own and a umask of 002 has a home and a ~/.local/share that the
// group may write (0775), and may have given the group the data itself: what only that group may
// use is the user's own, and the service serves the default data folder there. Through a group
// another account is in, it refuses, naming the group and the chmod that mends it.
TEST(OwnerOnlyDataFolder, IsServedWhereOnlyTheUsersOwnGroupMayWrite) {
    if (std::string why = MadeAccounts::Unavailable() + OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string me = getpwuid(geteuid())->pw_name;
    MadeAccounts::Group own("do", me);
    MadeAccounts::Group shared("ds", me + "," + getpwuid(OtherAccount::Uid())->pw_name);
    ASSERT_TRUE(own.Made()) << own.Failure();
    ASSERT_TRUE(shared.Made()) << shared.Failure();
    TempFolder temp;
    const fs::path home = temp.Path() / "home";
    const fs::path share = home / ".local/share";
    fs::create_directories(share);
    const auto giveToGroup = [](const fs::path& path, gid_t group, mode_t mode) {
        return chown(path.c_str(), geteuid(), group) == 0 && chmod(path.c_str(), mode) == 0;
    };
    for (const fs::path& folder : {home, home / ".local", share}) {
        ASSERT_TRUE(giveToGroup(folder, own.Gid(), 0775));
    }
    const std::string folder = (share / "Larkwheel").string();
    {
        std::string instance = ServiceProcess::UniqueInstance();
        ServiceProcess service(folder, instance);
        AwaitService(instance);
        EXPECT_EQ(service.Stop(), 0);
    }
    // The data, too, the group's to use.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        ASSERT_TRUE(giveToGroup(entry.path(), own.Gid(), entry.is_directory() ? 0770 : 0660));
    }
    ASSERT_TRUE(giveToGroup(folder, own.Gid(), 0770));
    {
        std::string instance = ServiceProcess::UniqueInstance();
        ServiceProcess service(folder, instance);
        AwaitService(instance);
        EXPECT_EQ(service.Stop(), 0);
    }
    ASSERT_TRUE(giveToGroup(share, shared.Gid(), 0775));
    ShellCommand refused = StartRefused(folder);
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.output.find("The data folder '" + folder + "' lies in '" + share.string() +
                                  "', which may be changed by the group '" + shared.Name() +
                                  "', not the owner's alone (mode 0775; to mend it: chmod g-w '" +
                                  share.string() + "')"),
              std::string::npos)
        << refused.output;
}

TEST(OwnerOnlyDataFolder, ADataFolderAnotherAccountPreparedIsRefusedAndLeftAlone) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempFolder temp;
    // A shared folder such as /tmp, in which the other account makes the data folder first, open to
    // all, with a database of its own that would run its jobs as this user.
    const std::string shared = FolderOpenToAll(temp, 01777);
    ASSERT_FALSE(shared.empty());
    const std::string folder = shared + "/data";
    ASSERT_EQ(OtherAccount::Run([&] {
                  if (mkdir(folder.c_str(), 0777) != 0 || chmod(folder.c_str(), 0777) != 0) {
                      return 1;
                  }
                  std::ofstream(folder + "/Larkwheel.sqlite") << "planted";
                  return 0;
              }),
              0);
    ShellCommand refused = StartRefused(folder);
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.output.find("The data folder '" + folder + "' belongs to another user (uid " +
                                  std::to_string(OtherAccount::Uid()) + ")"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(TempFolder::Read(folder + "/Larkwheel.sqlite"), "planted");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        entries.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{"Larkwheel.sqlite"}) << "the refused service wrote in it";
}

// A data folder to be made below another account's folder, which that account may change, is
// refused before anything is made there.
TEST(OwnerOnlyDataFolder, NothingIsMadeBelowAnotherAccountsFolder) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempFolder temp;
    const std::string shared = FolderOpenToAll(temp, 01777);
    ASSERT_FALSE(shared.empty());
    const std::string theirs = shared + "/theirs";
    ASSERT_EQ(OtherAccount::Run([&] {
                  return mkdir(theirs.c_str(), 0777) == 0 && chmod(theirs.c_str(), 0777) == 0 ? 0 : 1;
              }),
              0);
    ShellCommand refused = StartRefused(theirs + "/a/data");
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.output.find("The data folder '" + theirs + "/a/data' lies in '" + theirs +
                                  "', which another user may change (owner uid " +
                                  std::to_string(OtherAccount::Uid()) + ", mode 0777)"),
              std::string::npos)
        << refused.output;
    EXPECT_TRUE(fs::is_empty(theirs)) << "the refused service made folders there";
}

// What the service makes is the user's alone, whatever the umask: folders 0700, files 0600, and
// another account reads none of it.
TEST(OwnerOnlyDataFolder, NothingTheServiceMadeIsOpenToAnotherAccount) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const mode_t umaskBefore = umask(0);
    {
        std::string instance = ServiceProcess::UniqueInstance();
        ServiceProcess service(folder, instance);
        AwaitService(instance);
        umask(umaskBefore);
        std::vector<std::string> paths{folder};
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            paths.push_back(entry.path().string());
        }
        ASSERT_GE(paths.size(), 4u);
        for (const std::string& path : paths) {
            struct stat info {};
            ASSERT_EQ(lstat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, S_ISDIR(info.st_mode) ? 0700u : 0600u) << path;
        }
        if (OtherAccount::Unavailable().empty()) {
            EXPECT_EQ(OtherAccount::Run([&] {
                          const int file = open((folder + "/Larkwheel.sqlite").c_str(), O_RDONLY);
                          return file < 0 && errno == EACCES ? 0 : 1;
                      }),
                      0)
                << "another account read the database";
        }
        EXPECT_EQ(service.Stop(), 0);
    }
    umask(umaskBefore);
}

// A data folder reached through links of the user's own (a home in a linked folder of homes, a
// data folder moved to another disk and linked back) is served, by its resolved path.
TEST(LinkedDataFolder, IsServedByItsResolvedPath) {
    TempFolder temp;
    fs::create_directories(temp / "disk/homes/user/moved");
    fs::permissions(temp / "disk/homes/user/moved", fs::perms::owner_all);
    fs::create_directory_symlink(temp / "disk/homes", temp / "homes");
    fs::create_directory_symlink(temp / "disk/homes/user/moved", temp / "homes/user/data-link");
    const std::pair<std::string, std::string> cases[] = {
        {temp / "homes/user/data", temp / "disk/homes/user/data"},
        {temp / "homes/user/data-link", temp / "disk/homes/user/moved"},
    };
    for (const auto& [given, resolved] : cases) {
        SCOPED_TRACE(given);
        std::string instance = ServiceProcess::UniqueInstance();
        ServiceProcess service(given, instance);
        AwaitService(instance);
        EXPECT_NE(
            TempFolder::Read(resolved + "/Settings.xml")
                .find("<SqliteMainDatabasePath>" + resolved + "/Larkwheel.sqlite</SqliteMainDatabasePath>"),
            std::string::npos);
        EXPECT_EQ(service.Stop(), 0);
    }
}

// A link that another account made on the way (in a shared sticky folder, where the user's data
// folder was to be) leads nowhere: the service refuses before it makes anything through it.
TEST(LinkedDataFolder, ALinkOfAnotherAccountIsRefusedAndNothingIsMadeThroughIt) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempFolder temp;
    const std::string shared = FolderOpenToAll(temp, 01777);
    ASSERT_FALSE(shared.empty());
    const std::string mine = temp / "mine";
    fs::create_directory(mine);
    fs::permissions(mine, fs::perms::owner_all);
    ASSERT_EQ(
        OtherAccount::Run([&] { return symlink(mine.c_str(), (shared + "/data").c_str()) == 0 ? 0 : 1; }), 0);
    ShellCommand refused = StartRefused(shared + "/data");
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.output.find("The data folder '" + shared +
                                  "/data' is reached through the symbolic link '" + shared +
                                  "/data' of another user (uid " + std::to_string(OtherAccount::Uid()) + ")"),
              std::string::npos)
        << refused.output;
    EXPECT_TRUE(fs::is_empty(mine)) << "the refused service made files through the link";
}

TEST(KernelObjectNames, PlantedByAnotherAccountBlockNeitherTheServiceNorItsClients) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string instance = ServiceProcess::UniqueInstance();
    std::vector<std::string> names;
    for (const auto& channel : {Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(instance)),
                                Scheduler::SharedMem::LogDatabaseChannel(Utf8ToWide(instance))}) {
        for (const std::u16string* name :
             {&channel.semaphore, &channel.mapping, &channel.serverEvent, &channel.clientEvent}) {
            names.push_back(*Platform::SharedObjectName(WideToUtf8(*name)));
        }
    }
    ASSERT_GE(Platform::KernelObjectFolder(), 0);
    const std::string folder = Platform::KernelObjectFolderPath();
    // The other account takes every name of the service's channels where earlier builds kept them
    // (a shared sticky folder, where the user could not remove them) and tries the user's folder.
    std::vector<std::string> planted;
    for (const std::string& name : names) {
        planted.push_back("/dev/shm/larkwheel." + std::to_string(geteuid()) + "." + name);
    }
    EXPECT_EQ(OtherAccount::Run([&] {
                  for (size_t i = 0; i < names.size(); ++i) {
                      open(planted[i].c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
                      if (open((folder + "/" + names[i]).c_str(), O_RDWR | O_CREAT | O_EXCL, 0666) >= 0) {
                          return 1;
                      }
                  }
                  return 0;
              }),
              0)
        << "the other account made a name in the user's folder";
    TempFolder temp;
    ServiceProcess service(temp / "data", instance);
    AwaitService(instance);
    EXPECT_EQ(service.Stop(), 0);
    for (const std::string& path : planted) {
        unlink(path.c_str());
    }
}

} // namespace
