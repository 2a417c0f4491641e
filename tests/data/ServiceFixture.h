#pragma once

#include "data/ChannelProtocol.h"
#include "data/SharedMemSqliteConnection.h"
#include "helpers/TextConversion.h"
#include "service/ChannelExchange.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>

// A scheduler service of the test's own, as a separate process on a temporary data folder, and
// connections to it made as the program makes them.
class ServiceFixture : public testing::Test {
protected:
    // The service runs no jobs: the tests' rows stay as they put them. A test begins once it serves:
    // a loaded machine may take longer to start it than one exchange waits for it.
    void SetUp() override {
        service = std::make_unique<ServiceProcess>(folder / "data", instance,
                                                   std::vector<std::string>{"--no-jobs"});
        AwaitService(instance);
    }

    Scheduler::SharedMem::ChannelNames MainChannel() const {
        return Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(instance));
    }
    Scheduler::SharedMem::ChannelNames LogChannel() const {
        return Scheduler::SharedMem::LogDatabaseChannel(Utf8ToWide(instance));
    }

    static std::unique_ptr<Scheduler::SharedMem::Client>
    NewClient(const Scheduler::SharedMem::ChannelNames& names) {
        return std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping,
                                                              names.serverEvent, names.clientEvent);
    }
    static std::unique_ptr<DataManager::SharedMemSqliteConnection>
    NewConnection(const Scheduler::SharedMem::ChannelNames& names) {
        return std::make_unique<DataManager::SharedMemSqliteConnection>(NewClient(names));
    }

    TempFolder folder;
    std::string instance = ServiceProcess::UniqueInstance();
    std::unique_ptr<ServiceProcess> service;
};
