#pragma once

#include "data/ChannelProtocol.h"
#include "data/SharedMemSqliteConnection.h"

#include <memory>

namespace Platform {
class SharedSemaphore;
}

// The front end's connection to one of the scheduler service's databases. Before a statement
// travels, it waits for a service to serve the channel (the lock a service holds on its channel
// for its whole life, freed by the kernel when it dies), as long as the channel would wait for
// one to take the exchange (five seconds), and then fails with the channel's own "ScheduledJobs
// service is not responding.". Unlike the channel's wait, this one ends the moment the refresh
// thread that waits is asked to stop: without a service the program closes at once instead of
// waiting out every thread's exchange. A statement that a started transaction only queues
// travels later and is not held up here.
class ServiceConnection : public DataManager::SharedMemSqliteConnection {
public:
    explicit ServiceConnection(const Scheduler::SharedMem::ChannelNames& names);
    ~ServiceConnection() override;

    DataManager::ResultSet Execute(const std::u16string& statement) override;

    // Whether a scheduler service serves the channel now.
    bool ServiceIsRunning();

private:
    void AwaitService();

    std::unique_ptr<Platform::SharedSemaphore> serviceLock_;
};
