// The real service on a real file system that runs full: a small tmpfs of the test's own, mounted in
// a mount namespace of the test process (the service it starts shares it; the machine sees nothing).
#include "DueJobs.h"
#include "SchedulerFixture.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/Transaction.h"
#include "data/complex/JobCpx.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/JobInstance.h"
#include "helpers/TextConversion.h"
#include "service/ChannelExchange.h"
#include "service/core/SqliteConnection.h"
#include "service/schedule/SqlStatement.h"
#include "support/ServiceProcess.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

    // Writes `name` until the file system has at most `bytes` free; answers whether it got there.
    bool FillLeaving(const std::string& name, unsigned long long bytes) const {
        const int file =
            open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (file < 0) {
            return false;
        }
        const std::string block(4096, 'x');
        while (FreeBytes() > bytes && write(file, block.data(), block.size()) > 0) {
        }
        close(file);
        return FreeBytes() <= bytes && FreeBytes() + 64 * 1024 > bytes;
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

namespace {

// The service program started on a full disk, run to its end (or ended after a minute, times the
// build's time factor, should it serve instead).
std::string StartOnFullDisk(const std::string& folder, int& exitCode) {
    ShellCommand run = ServiceProcess::RunToItsEnd(folder, ServiceProcess::UniqueInstance());
    exitCode = run.exitCode;
    return run.output;
}

// The scheduler's log entries that tell a failed pass.
std::vector<std::string> FailedPassEntries(const std::string& logDatabase) {
    SchedulerService::SqliteConnection reader(logDatabase);
    SchedulerService::SqlStatement query(reader,
                                         "SELECT SimpleLogEntry FROM SimpleLog WHERE SimpleLogEntry LIKE "
                                         "'The scheduler could not do its work%' ORDER BY rowid");
    std::vector<std::string> entries;
    while (query.Step()) {
        entries.push_back(query.Text(0));
    }
    return entries;
}

// Polls the condition until it holds or a minute (times the build's time factor) is up.
bool HoldsWithinAMinute(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(60));
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

size_t CountLinesHolding(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

} // namespace

TEST(ServiceOnFullDisk, TheFirstStartOnAFullDiskSaysItCannotStartAndWhy) {
    TempFolder temp;
    SmallFileSystem disk(temp / "disk", "4m");
    if (!disk.Available()) {
        GTEST_SKIP() << disk.Failure();
    }
    ASSERT_TRUE(disk.Fill("filler"));
    const std::string folder = temp / "disk/data";
    int exitCode = -1;
    const std::string output = StartOnFullDisk(folder, exitCode);
    EXPECT_EQ(exitCode, 3);
    EXPECT_TRUE(
        Holds(output, "The service cannot start: the database '" + folder +
                          "/Larkwheel.sqlite' cannot be opened or created, because the disk of the data "
                          "folder '" +
                          folder + "' is full. Free space on that disk, then start the service again."))
        << output;
    EXPECT_FALSE(Holds(output, "serves what is stored")) << output;
}

// A failure that lasts (the disk full, here for every run's claim file, each time another) fails
// every pass of the scheduler: it is told once, not every second, in the log or, once the log's
// disk is full too, on standard error.
TEST(ServiceOnFullDisk, AFailureThatLastsIsToldOnceAMinuteWhateverItsWords) {
    TempFolder temp;
    SmallFileSystem disk(temp / "disk", "8m");
    if (!disk.Available()) {
        GTEST_SKIP() << disk.Failure();
    }
    const std::string folder = temp / "disk/data";
    const std::string instance = ServiceProcess::UniqueInstance();
    {
        ServiceProcess service(folder, instance, {"--no-jobs"});
        ASSERT_TRUE(Holds(Exchange(instance, kReadGroups), "status=\"success\""));
        AddJobJustDue(*ConnectTo(instance), "$a = 1\r\n", u"Due on a full disk");
        ASSERT_EQ(service.Stop(), 0);
    }
    // The runs' folder on a file system without room for one more file.
    const std::string runs = folder + "/runs";
    fs::create_directory(runs);
    ASSERT_EQ(mount("tmpfs", runs.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,nr_inodes=1,mode=0700"),
              0)
        << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{runs};

    const std::string errors = temp / "stderr.txt";
    {
        ServiceProcess service(folder, instance, {}, errors);
        const std::string logDatabase = folder + "/LarkwheelLog.sqlite";
        ASSERT_TRUE(HoldsWithinAMinute([&] { return !FailedPassEntries(logDatabase).empty(); }))
            << "the claims did not fail";
        EXPECT_TRUE(Holds(FailedPassEntries(logDatabase)[0],
                          "The claim of the run cannot be written to '" + runs + "/"))
            << FailedPassEntries(logDatabase)[0];
        ASSERT_TRUE(disk.Fill("filler")); // now the log cannot be written either
        // Time for what must not happen, which leaves no sign to wait for: the scheduler looks again
        // every second while its passes fail, and a few seconds hold several that must tell nothing.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        EXPECT_EQ(FailedPassEntries(logDatabase).size(), 1u);
        EXPECT_EQ(service.Stop(), 0);
    }
    const std::string told = TempFolder::Read(errors);
    EXPECT_EQ(CountLinesHolding(told, "could not do its work"), 0u) << told;
}

namespace {

// The job's one run as the service answers for it: "<status>|<id>", or "" without one.
std::string RunOnFullDisk(const std::string& instance, const std::string& jobId) {
    const std::string answer =
        Exchange(instance, "<request><statement>SELECT JobInstanceStatus || '|' || JobInstanceID AS Run FROM "
                           "JobInstances WHERE JobID='" +
                               jobId + "'</statement></request>");
    const std::string open = "<Run><![CDATA[";
    const size_t at = answer.find(open);
    return at == std::string::npos
               ? ""
               : answer.substr(at + open.size(), answer.find("]]>", at) - at - open.size());
}

std::string RunDescriptionOnFullDisk(const std::string& instance, const std::string& jobId) {
    const std::string answer =
        Exchange(instance, "<request><statement>SELECT JobInstanceStatusDescription AS Text FROM "
                           "JobInstances WHERE JobID='" +
                               jobId + "'</statement></request>");
    const std::string open = "<Text><![CDATA[";
    const size_t at = answer.find(open);
    return at == std::string::npos
               ? ""
               : answer.substr(at + open.size(), answer.find("]]>", at) - at - open.size());
}

// Saves a job whose run fills the data folder's disk and goes on trying to write, waits until it has
// filled the disk, asks for the run's abort and checks that the run ends and is recorded as aborted
// once the filler is removed.
void AbortTheRunThatFillsTheDisk(const SmallFileSystem& disk, const std::string& instance,
                                 DataManager::SharedMemSqliteConnection& client, const std::string& filler,
                                 const std::u16string& name) {
    const std::string job =
        AddJobJustDue(client,
                      "$chunk = String.Replace(\"aaaaaaaaaaaaaaaa\", \"a\", \"" + std::string(4096, 'x') +
                          "\")\r\nWhile (true) {\r\n File.AppendAnsi(\"" + filler + "\", $chunk)\r\n}\r\n",
                      name);
    std::string run;
    ASSERT_TRUE(HoldsWithinAMinute([&] { return (run = RunOnFullDisk(instance, job)).rfind("6|", 0) == 0; }))
        << run;
    ASSERT_TRUE(HoldsWithinAMinute([&] { return disk.FreeBytes() == 0; }))
        << "the script did not fill the disk";
    // "Running as process N."
    std::string running = RunDescriptionOnFullDisk(instance, job);
    const std::string jobProgram = "/proc/" + running.substr(19, running.size() - 20);
    ASSERT_TRUE(fs::exists(jobProgram)) << jobProgram;

    std::unique_ptr<DataManager::Transaction> transaction(client.BeginTransaction());
    transaction->Begin();
    Scheduler::Db::JobInstance::RequestAbortIfRunning(Utf8ToWide(run.substr(2)), client);
    ASSERT_NO_THROW(transaction->Commit());
    // The job program ends at once; its end is recorded as soon as the disk has room for it.
    EXPECT_TRUE(HoldsWithinAMinute([&] { return !fs::exists(jobProgram); }))
        << "the run that fills the disk goes on";
    const std::string stopped = RunOnFullDisk(instance, job);
    EXPECT_TRUE(stopped.rfind("9|", 0) == 0 || stopped.rfind("10|", 0) == 0) << stopped;
    fs::remove(filler);
    EXPECT_TRUE(HoldsWithinAMinute([&] { return RunOnFullDisk(instance, job).rfind("10|", 0) == 0; }))
        << RunOnFullDisk(instance, job);
    EXPECT_EQ(RunDescriptionOnFullDisk(instance, job), "Aborted on request.");
}

} // namespace

// A run whose script fills the data folder's disk and goes on trying to write is ended by an abort:
// the abort is taken while the disk is full, and the job program is signalled before anything is
// written.
TEST(ServiceOnFullDisk, AnAbortEndsARunThatFillsTheDisk) {
    TempFolder temp;
    SmallFileSystem disk(temp / "disk", "16m");
    if (!disk.Available()) {
        GTEST_SKIP() << disk.Failure();
    }
    const std::string folder = temp / "disk/data";
    const std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess service(folder, instance);
    std::unique_ptr<DataManager::SharedMemSqliteConnection> connection = ConnectTo(instance);
    AbortTheRunThatFillsTheDisk(disk, instance, *connection, temp / "disk/filler", u"Fills");
    EXPECT_EQ(service.Stop(), 0);
}

// A service started on a disk with too little room to keep any aside says so; an abort of the run
// that then fills the disk is refused by the database, and still ends the run: the job program ends,
// and the run is recorded as aborted once the disk has room again.
TEST(ServiceOnFullDisk, AnAbortEndsARunThatFillsTheDiskWhenNoRoomCouldBeKeptAside) {
    TempFolder temp;
    SmallFileSystem disk(temp / "disk", "16m");
    if (!disk.Available()) {
        GTEST_SKIP() << disk.Failure();
    }
    const std::string folder = temp / "disk/data";
    const std::string instance = ServiceProcess::UniqueInstance();
    {
        ServiceProcess service(folder, instance);
        ASSERT_TRUE(Holds(Exchange(instance, kReadGroups), "status=\"success\""));
        EXPECT_EQ(service.Stop(), 0);
    }
    fs::remove(folder + "/Larkwheel.reserve");
    ASSERT_TRUE(disk.FillLeaving("nearly-full", 1536 * 1024)) << disk.FreeBytes();
    const std::string errors = temp / "stderr.txt";
    ServiceProcess service(folder, instance, {}, errors);
    std::unique_ptr<DataManager::SharedMemSqliteConnection> client = ConnectTo(instance);
    EXPECT_FALSE(fs::exists(folder + "/Larkwheel.reserve"));
    EXPECT_TRUE(Holds(TempFolder::Read(errors), "too little to keep 1024 KiB aside for a full disk"))
        << TempFolder::Read(errors);

    const std::string filler = temp / "disk/filler";
    const std::string job =
        AddJobJustDue(*client,
                      "$chunk = String.Replace(\"aaaaaaaaaaaaaaaa\", \"a\", \"" + std::string(4096, 'x') +
                          "\")\r\nWhile (true) {\r\n File.AppendAnsi(\"" + filler + "\", $chunk)\r\n}\r\n",
                      u"Fills a nearly full disk");
    std::string run;
    ASSERT_TRUE(HoldsWithinAMinute([&] { return (run = RunOnFullDisk(instance, job)).rfind("6|", 0) == 0; }))
        << run;
    ASSERT_TRUE(HoldsWithinAMinute([&] { return disk.FreeBytes() == 0; }))
        << "the script did not fill the disk";
    const std::string running = RunDescriptionOnFullDisk(instance, job);
    const std::string jobProgram = "/proc/" + running.substr(19, running.size() - 20);
    ASSERT_TRUE(fs::exists(jobProgram)) << jobProgram;

    // No room to make for it: the database refuses the abort (the front end then says so).
    try {
        std::unique_ptr<DataManager::Transaction> transaction(client->BeginTransaction());
        transaction->Begin();
        Scheduler::Db::JobInstance::RequestAbortIfRunning(Utf8ToWide(run.substr(2)), *client);
        transaction->Commit();
    } catch (...) {
        // Refused, as it must be: nothing could be written.
    }
    // Ended: gone, or a zombie that the service reaps once it can record the run's end.
    EXPECT_TRUE(HoldsWithinAMinute([&] {
        return !fs::exists(jobProgram) || Holds(TempFolder::Read(jobProgram + "/status"), "State:\tZ");
    })) << "the run that fills the disk goes on";
    fs::remove(filler);
    EXPECT_TRUE(HoldsWithinAMinute([&] { return RunOnFullDisk(instance, job).rfind("10|", 0) == 0; }))
        << RunOnFullDisk(instance, job);
    // Ended at once, or killed after its grace period (a job program on a full disk may not get to
    // its end in time).
    EXPECT_EQ(RunDescriptionOnFullDisk(instance, job).rfind("Aborted on request", 0), 0u)
        << RunDescriptionOnFullDisk(instance, job);
    EXPECT_EQ(service.Stop(), 0);
}

// The room kept aside for the full disk is kept again once the disk has room: the disk filled a
// second time in the same life of the service takes an abort as the first time did.
TEST(ServiceOnFullDisk, AnAbortEndsARunThatFillsTheDiskEachTimeItFills) {
    TempFolder temp;
    SmallFileSystem disk(temp / "disk", "16m");
    if (!disk.Available()) {
        GTEST_SKIP() << disk.Failure();
    }
    const std::string folder = temp / "disk/data";
    const std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess service(folder, instance);
    std::unique_ptr<DataManager::SharedMemSqliteConnection> connection = ConnectTo(instance);
    AbortTheRunThatFillsTheDisk(disk, instance, *connection, temp / "disk/filler", u"Fills");
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(HoldsWithinAMinute([&] { return fs::exists(folder + "/Larkwheel.reserve"); }))
        << "the room is not kept aside again";
    AbortTheRunThatFillsTheDisk(disk, instance, *connection, temp / "disk/filler", u"FillsAgain");
    EXPECT_EQ(service.Stop(), 0);
}
