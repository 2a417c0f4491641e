/*
 * Checks named events shared between threads and processes. It covers creating a name versus
 * opening an existing one, private unnamed events, access rights, one namespace shared with other
 * kernel-object kinds, lifetime ending with the last handle or a killed holder, and pulses (Set
 * then Reset) that release only waiters already asleep. Cross-process cases run the peer program
 * through PeerProcess. WaitUntilSleepingInFutex makes sure a waiter is inside its wait before the
 * pulse.
 */
#include "platform/kernel_objects/SharedEvent.h"

#include "platform/PeerProcess.h"
#include "platform/kernel_objects/SharedMemory.h"
#include "platform/kernel_objects/SharedObjectFile.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "platform/system/LastError.h"
#include "support/UniqueObjectName.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace Platform;

namespace {

TEST(SharedEvent, NewEventTakesItsInitialStateAndAnExistingOneKeepsItsOwn) {
    std::string name = UniqueObjectName("State");
    auto first = SharedEvent::Create(name, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(GetLastError(), kErrorSuccess);
    EXPECT_TRUE(first->IsSet());

    first->Reset();
    // The name exists, so Create opens it and ignores the requested initial state: the event stays
    // reset.
    auto second = SharedEvent::Create(name, true);
    ASSERT_TRUE(second);
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
    EXPECT_FALSE(second->IsSet());

    second->Set();
    EXPECT_TRUE(first->IsSet());
    // A timeout of 0 only polls.
    EXPECT_EQ(WaitForObject(*first, 0), kWaitObject0);
    EXPECT_TRUE(first->IsSet()) << "a wait does not reset a manual-reset event";
}

TEST(SharedEvent, UnnamedEventsArePrivate) {
    // An empty name gives each call its own event.
    auto first = SharedEvent::Create("", false);
    auto second = SharedEvent::Create("", false);
    ASSERT_TRUE(first && second);
    first->Set();
    EXPECT_FALSE(second->IsSet());
    EXPECT_EQ(WaitForObject(*second, 0), kWaitTimeout);
}

TEST(SharedEvent, OpenFindsOnlyExistingEventsAndModifyAccessCannotWait) {
    std::string name = UniqueObjectName("Open");
    EXPECT_FALSE(SharedEvent::Open(name, SharedEvent::Access::Full));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);

    auto event = SharedEvent::Create(name, false);
    auto modifier = SharedEvent::Open(name, SharedEvent::Access::ModifyOnly);
    ASSERT_TRUE(event && modifier);
    modifier->Set();
    EXPECT_TRUE(event->IsSet());
    // A ModifyOnly handle may Set and Reset but not wait.
    EXPECT_EQ(WaitForObject(*modifier, 0), kWaitFailed);
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
    modifier->Reset();
    EXPECT_FALSE(event->IsSet());
}

TEST(SharedEvent, ObjectKindsShareOneNamespace) {
    std::string name = UniqueObjectName("Kinds");
    auto memory = SharedMemory::Create(name, 64);
    ASSERT_TRUE(memory);
    // A name held by shared memory refuses every other kind, with kErrorInvalidHandle.
    EXPECT_FALSE(SharedEvent::Create(name, true));
    EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
    EXPECT_FALSE(SharedSemaphore::Create(name, 1, 1));
    EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
}

TEST(SharedEvent, LastCloseEndsTheObject) {
    std::string name = UniqueObjectName("Lifetime");
    auto event = SharedEvent::Create(name, true);
    ASSERT_TRUE(event);
    // Dropping the only handle ends the event, so the name is free again.
    event.reset();
    EXPECT_FALSE(SharedEvent::Open(name, SharedEvent::Access::Full));

    auto fresh = SharedEvent::Create(name, false);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(GetLastError(), kErrorSuccess);
    EXPECT_FALSE(fresh->IsSet());
}

TEST(SharedEvent, StateOfAKilledProcessDoesNotOutliveIt) {
    std::string name = UniqueObjectName("Killed");
    std::string readyName = UniqueObjectName("Ready");
    auto ready = SharedEvent::Create(readyName, false);
    ASSERT_TRUE(ready);
    PeerProcess holder({"hold-event", name, readyName});
    // The peer signals the ready event once it holds the event; SIGKILL then ends it with no
    // chance to clean up.
    ASSERT_EQ(WaitForObject(*ready, kGenerousWaitMs), kWaitObject0);
    holder.Kill();
    holder.Wait();

    auto event = SharedEvent::Create(name, false);
    ASSERT_TRUE(event);
    EXPECT_EQ(GetLastError(), kErrorSuccess) << "no live process held it, so it is a new event";
    EXPECT_FALSE(event->IsSet());
}

TEST(SharedEvent, PulseReleasesEveryCurrentWaiterAndLeavesTheEventReset) {
    auto event = SharedEvent::Create(UniqueObjectName("Pulse"), false);
    ASSERT_TRUE(event);
    constexpr int kWaiters = 3;
    std::atomic<int> released{0};
    // 0 marks a waiter that has not yet published its thread id.
    std::atomic<pid_t> threadIds[kWaiters] = {};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&, i] {
            threadIds[i] = gettid();
            if (WaitForObject(*event, kGenerousWaitMs) == kWaitObject0) {
                ++released;
            }
        });
    }
    for (auto& id : threadIds) {
        // Spin until each id is known, then until that thread sleeps in the wait. A pulse sent
        // earlier would find no waiters and release nobody.
        while (id == 0) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(WaitUntilSleepingInFutex(getpid(), id));
    }
    // Set then Reset is a pulse: every sleeping waiter goes, and the event ends reset.
    event->Set();
    event->Reset();
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(released, kWaiters);
    EXPECT_EQ(WaitForObject(*event, 0), kWaitTimeout);
}

// Events made by an earlier build lack the count of their sleepers: they open, and every set wakes.
TEST(SharedEventAcrossProcesses, AnEventWithoutASleeperCountOpensAndWakesItsSleepers) {
    std::string name = UniqueObjectName("Earlier");
    // The earlier layout had two 32-bit words. The initializer writes nothing, so the object keeps
    // the earlier size.
    constexpr size_t kEarlierSize = 2 * sizeof(uint32_t); // signalled, generation
    auto earlier =
        SharedObjectFile::Open(name, SharedObjectKind::Event, SharedObjectFile::Disposition::CreateOrOpen,
                               kEarlierSize, kEarlierSize, [](void*, size_t) {});
    ASSERT_TRUE(earlier);
    auto event = SharedEvent::Create(name, true);
    ASSERT_TRUE(event);
    // Opening over the earlier object keeps its unset state even though true was asked.
    EXPECT_FALSE(event->IsSet()) << "the earlier event keeps its state";
    PeerProcess waiter({"wait", name, std::to_string(kGenerousWaitMs)});
    // The peer waits on its main thread, whose id equals its pid.
    ASSERT_TRUE(WaitUntilSleepingInFutex(waiter.Pid(), waiter.Pid()));
    event->Set();
    EXPECT_EQ(waiter.Wait(), 0);
}

TEST(SharedEventAcrossProcesses, PulseFromAnotherProcessWakesAWaiterInsideItsWait) {
    std::string name = UniqueObjectName("CrossPulse");
    auto event = SharedEvent::Create(name, false);
    ASSERT_TRUE(event);
    std::atomic<pid_t> waiterId{0};
    // Starting at kWaitFailed means a wait that never stores a result cannot pass as success.
    std::atomic<uint32_t> result{kWaitFailed};
    std::thread waiter([&] {
        waiterId = gettid();
        result = WaitForObject(*event, kGenerousWaitMs);
    });
    while (waiterId == 0) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(WaitUntilSleepingInFutex(getpid(), waiterId));

    // The peer exits 0 once its pulse is done.
    PeerProcess pulser({"pulse", name});
    EXPECT_EQ(pulser.Wait(), 0);
    waiter.join();
    EXPECT_EQ(result, kWaitObject0);
    EXPECT_FALSE(event->IsSet());
}

TEST(SharedEventAcrossProcesses, PulseWakesAWaitingProcessButNotALaterOne) {
    std::string name = UniqueObjectName("PeerWaits");
    auto event = SharedEvent::Create(name, false);
    ASSERT_TRUE(event);
    PeerProcess waiter({"wait", name, std::to_string(kGenerousWaitMs)});
    ASSERT_TRUE(WaitUntilSleepingInFutex(waiter.Pid(), waiter.Pid()));
    event->Set();
    event->Reset();
    EXPECT_EQ(waiter.Wait(), 0);

    // A 100 ms wait in a fresh peer finds nothing to take and exits 1, its timeout code.
    PeerProcess late({"wait", name, "100"});
    EXPECT_EQ(late.Wait(), 1) << "a pulse leaves nothing behind for later waiters";
}

} // namespace
