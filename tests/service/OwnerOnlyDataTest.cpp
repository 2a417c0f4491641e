// The service trusts only a data folder, runs folder, databases and settings file that are the
// user's own: anything another account could write is refused at start, with the path and the fault.
#include "data/ChannelProtocol.h"
#include "data/SchedulerException.h"
#include "data/SharedMemClient.h"
#include "helpers/TextConversion.h"
#include "platform/KernelObjectFolder.h"
#include "platform/SharedObjectName.h"
#include "support/OtherAccount.h"
#include "support/ServiceProcess.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Waits until the service answers on its main channel (a loaded machine may take longer to start
// it than one exchange waits).
void AwaitService(const std::string& instance) {
    Scheduler::SharedMem::ChannelNames names =
        Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(instance));
    Scheduler::SharedMem::Client client(names.semaphore, names.mapping, names.serverEvent, names.clientEvent);
    std::vector<char> request{'<', 'r', 'e', 'q', 'u', 'e', 's', 't', '/', '>', '\0'};
    std::vector<char> response;
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(60));
    for (;;) {
        try {
            client.Transact(request, response);
            return;
        } catch (const Scheduler::Exception&) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw;
            }
        }
    }
}

// Starts the service on the folder to its end: it must refuse at once.
ShellCommand StartRefused(const std::string& folder) {
    return ShellCommand::Run(ServiceProcess::Program() + " --data-dir '" + folder + "' --instance " +
                             ServiceProcess::UniqueInstance());
}

enum class Change { OtherOwner, GroupWritable, OtherWritable, Link, None };

struct TrustCase {
    const char* name;
    const char* what;  // as the refusal names it
    const char* entry; // below the data folder; "" for the folder itself
    bool folder;
    Change change;
};

// The fault as the refusal words it.
std::string FaultText(const TrustCase& trust, uid_t stranger) {
    switch (trust.change) {
    case Change::OtherOwner:
        return "belongs to another user (uid " + std::to_string(stranger) + ")";
    case Change::GroupWritable:
        return std::string("may be written by group or others (mode ") + (trust.folder ? "0770" : "0660") +
               ")";
    case Change::OtherWritable:
        return std::string("may be written by group or others (mode ") + (trust.folder ? "0703" : "0602") +
               ")";
    case Change::Link:
        return "is a symbolic link";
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
        return chmod(path.c_str(), trust.folder ? 0770 : 0660) == 0;
    case Change::OtherWritable:
        return chmod(path.c_str(), trust.folder ? 0703 : 0602) == 0;
    case Change::Link:
        // The same folder or file, reached through a link.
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
    EXPECT_NE(refused.output.find(std::string(trust.what) + " '" + path + "' " + FaultText(trust, stranger) +
                                  "; the service uses only folders and files that belong to the user"),
              std::string::npos)
        << refused.output;
}

std::vector<TrustCase> Cases() {
    struct Target {
        const char* name;
        const char* what;
        const char* entry;
        bool folder;
    };
    const Target targets[] = {{"DataFolder", "The data folder", "", true},
                              {"RunsFolder", "The runs folder", "runs", true},
                              {"MainDatabase", "The database file", "Larkwheel.sqlite", false},
                              {"LogDatabase", "The database file", "LarkwheelLog.sqlite", false},
                              {"SettingsFile", "The settings file", "Settings.xml", false}};
    const std::pair<const char*, Change> changes[] = {{"OfAnotherOwner", Change::OtherOwner},
                                                      {"GroupWritable", Change::GroupWritable},
                                                      {"OtherWritable", Change::OtherWritable},
                                                      {"ALink", Change::Link}};
    static std::vector<std::string> names;
    // The data folder as a service left it, which the service takes.
    std::vector<TrustCase> cases{{"AllTheUsersOwn", "", "", true, Change::None}};
    names.reserve(std::size(targets) * std::size(changes));
    for (const Target& target : targets) {
        for (const auto& [changeName, change] : changes) {
            names.push_back(std::string(target.name) + changeName);
            cases.push_back({names.back().c_str(), target.what, target.entry, target.folder, change});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnerOnlyData, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OwnerOnlyDataFolder, IsRefusedInAFolderThatOthersMayChange) {
    TempFolder temp;
    const std::string shared = temp / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    ShellCommand refused = StartRefused(shared + "/data");
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.output.find("The data folder '" + shared + "/data' lies in '" + shared +
                                  "', which another user may change (owner uid " + std::to_string(geteuid()) +
                                  ", mode 0777)"),
              std::string::npos)
        << refused.output;
    // A sticky folder such as /tmp lets no one rename or remove another's entries.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess service(shared + "/data", instance);
    AwaitService(instance);
    EXPECT_EQ(service.Stop(), 0);
}

TEST(OwnerOnlyDataFolder, ADataFolderAnotherAccountPreparedIsRefusedAndLeftAlone) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempFolder temp;
    // A shared folder such as /tmp, in which the other account makes the data folder first, open to
    // all, with a database of its own that would run its jobs as this user.
    const std::string shared = temp / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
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
