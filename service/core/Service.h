#pragma once

#include "service/core/ChannelServer.h"
#include "service/core/DataFolder.h"
#include "service/core/RequestAnswer.h"
#include "service/core/RequestDocument.h"
#include "service/core/SchedulerDatabase.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace SchedulerService {

struct ServiceOptions {
    std::string dataFolder;  // empty: DefaultDataFolder()
    std::u16string instance; // appended to the channel names; empty for the user's own service
};

// The scheduler service: owns both databases in its data folder and serves each over its own
// channel, on a thread of its own, so that a long request on one never holds up the other.
class Service {
public:
    // Takes both channels and then the data folder's lock (before anything else, so that a second
    // service for the same channels or the same folder changes nothing), prepares the data folder,
    // updates "Settings.xml" and opens or creates both databases. On a full disk the room kept aside
    // in the data folder is given back first, so that the databases open; once they are open, the
    // full disk, like a settings file that cannot be rewritten, is reported on standard error and in
    // DiskFullReport(), and the service goes on with what is stored. Throws std::runtime_error
    // (saying that the service cannot start, and why, where a full disk keeps a database from
    // opening) or SqliteError.
    explicit Service(const ServiceOptions& options);
    // Stops the channels if they still run.
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void Start();
    // Ends both channel threads; each notices within a fraction of a second, a statement in progress
    // being interrupted.
    void Stop();
    // True once a channel thread has ended on an error (already reported on standard error).
    bool Failed() const { return failed_.load(); }

    const DataFolder& Data() const { return data_; }
    // Why the data folder's disk was found full at start, for the service's log; empty when it was not.
    const std::string& DiskFullReport() const { return diskFull_; }
    // Called, on a channel's thread, with the answer's message whenever a request failed on a full
    // disk. Set before Start().
    void OnDiskFull(std::function<void(const std::string&)> report) { onDiskFull_ = std::move(report); }
    // Where a request that failed on a full disk finds room to run once more (RequestAnswer.h); it
    // must outlive the channels. Set before Start().
    void MakeRoomOnDiskFull(DiskFullRoom* room) { diskFullRoom_ = room; }
    // Called, on a channel's thread, with the run's id whenever a request to abort a run failed on a
    // full disk (with no room left to make for it), so that the run ends all the same. Set before
    // Start().
    void OnAbortRefused(std::function<void(const std::string&)> abort) { onAbortRefused_ = std::move(abort); }

private:
    void ServeChannel(ChannelServer& channel, const char* name);

    XmlParserSession xmlSession_;
    ChannelServer mainChannel_; // answers on mainDatabase_ once serving
    ChannelServer logChannel_;  // answers on logDatabase_ once serving
    DataFolder data_;
    std::unique_ptr<Platform::ExclusiveFileLock> folderLock_; // held for the service's whole life
    std::string diskFull_;                                    // settled before the databases open
    SchedulerDatabase mainDatabase_;
    SchedulerDatabase logDatabase_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::vector<std::thread> threads_;
    std::function<void(const std::string&)> onDiskFull_;
    DiskFullRoom* diskFullRoom_ = nullptr;
    std::function<void(const std::string&)> onAbortRefused_;
};

} // namespace SchedulerService
