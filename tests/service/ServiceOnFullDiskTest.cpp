// The real service on a real file system that runs full: a small tmpfs of the test's own, mounted in
// a mount namespace of the test process (the service it starts shares it; the machine sees nothing).
#include "service/ChannelExchange.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A tmpfs of `size` at `folder`, unmounted when the object goes. Mounting needs CAP_SYS_ADMIN:
// Available() is false (with the reason) where the test may not mount.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& folder, const std::string& size) : folder_(folder) {
        fs::create_directory(folder);
        if (unshare(CLONE_NEWNS) != 0) {
            failure_ = std::string("cannot make a mount namespace: ") + std::strerror(errno);
            return;
        }
        // Mounts made from here on stay in this namespace.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                  ("size=" + size + ",mode=0700").c_str()) != 0) {
            failure_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Available() const { return mounted_; }
    const std::string& Failure() const { return failure_; }

    // Writes `name` until the file system has no block left; answers whether it got there.
    bool Fill(const std::string& name) const {
        const int file =
            open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (file < 0) {
            return false;
        }
        const std::string block(4096, 'x');
        while (write(file, block.data(), block.size()) > 0) {
        }
        const bool full = errno == ENOSPC;
        close(file);
        return full && FreeBytes() == 0;
    }

    unsigned long long FreeBytes() const {
        struct statvfs info {};
        statvfs(folder_.c_str(), &info);
        return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    }

private:
    std::string folder_;
    std::string failure_;
    bool mounted_ = false;
};

const std::string kStoredGroup = "<request><statement>INSERT INTO JobGroups(JobGroupID,JobGroupName) VALUES "
                                 "('G1','Stored before the disk ran full')</statement></request>";
const std::string kReadGroups =
    "<request><statement>SELECT JobGroupName FROM JobGroups</statement></request>";
const std::string kAddGroup = "<request><statement>INSERT INTO JobGroups(JobGroupID,JobGroupName) VALUES "
                              "('G2','Added on the full disk')</statement></request>";
const std::string kReadLog = "<request><statement>SELECT SimpleLogType,SimpleLogEntry FROM SimpleLog WHERE "
                             "SimpleLogGroup='Scheduler'</statement></request>";

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(ServiceOnFullDisk, StartsServesWhatIsStoredRefusesChangesAndLosesNothing) {
    TempFolder temp;
    SmallFileSystem disk(temp / "disk", "4m");
    if (!disk.Available()) {
        GTEST_SKIP() << disk.Failure();
    }
    const std::string folder = temp / "disk/data";
    const std::string instance = ServiceProcess::UniqueInstance();
    {
        ServiceProcess service(folder, instance);
        ASSERT_TRUE(Holds(Exchange(instance, kStoredGroup), "status=\"success\""));
        EXPECT_EQ(service.Stop(), 0);
    }
    ASSERT_EQ(fs::file_size(folder + "/Larkwheel.reserve"), 1024u * 1024u) << "no room was kept aside";

    // The disk runs full while the service is away; without the room kept aside SQLite could not
    // even open the databases (it needs new blocks for their shared-memory indexes).
    ASSERT_TRUE(disk.Fill("filler-1"));
    {
        ServiceProcess service(folder, instance);
        const std::string stored = Exchange(instance, kReadGroups);
        EXPECT_TRUE(Holds(stored, "Stored before the disk ran full")) << stored;
        const std::string log = Exchange(instance, kReadLog, true);
        EXPECT_TRUE(Holds(log, "The disk of the data folder '" + folder + "' is full")) << log;
        EXPECT_TRUE(Holds(log, "serves what is stored")) << log;

        // The room given back used up as well: a change is refused, in words that say why.
        ASSERT_TRUE(disk.Fill("filler-2"));
        const std::string refused = Exchange(instance, kAddGroup);
        EXPECT_TRUE(Holds(refused, "<ErrorCode>13</ErrorCode>")) << refused; // SQLITE_FULL
        EXPECT_TRUE(Holds(refused, "The disk that holds '" + folder +
                                       "/Larkwheel.sqlite' is full: nothing was "
                                       "changed. Free space on it and try again"))
            << refused;
        // Reading goes on.
        EXPECT_TRUE(Holds(Exchange(instance, kReadGroups), "Stored before the disk ran full"));
        EXPECT_EQ(service.Stop(), 0);
    }

    // Room again: everything stored is there, the refused change is not, and the reserve is back.
    fs::remove(temp / "disk/filler-1");
    fs::remove(temp / "disk/filler-2");
    ServiceProcess service(folder, instance);
    const std::string after = Exchange(instance, kReadGroups);
    EXPECT_TRUE(Holds(after, "Stored before the disk ran full")) << after;
    EXPECT_FALSE(Holds(after, "Added on the full disk")) << after;
    EXPECT_TRUE(Holds(Exchange(instance, kAddGroup), "status=\"success\""));
    EXPECT_EQ(service.Stop(), 0);
    EXPECT_EQ(fs::file_size(folder + "/Larkwheel.reserve"), 1024u * 1024u);
}
