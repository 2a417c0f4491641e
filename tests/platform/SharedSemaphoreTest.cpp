/*
 * Checks SharedSemaphore counting. It covers releases past the maximum, impossible initial and
 * maximum counts, and reopening an existing name. It also tests that counts belong to the handle
 * that took them. Across processes started with PeerProcess, it checks that a one-count semaphore
 * excludes its holders and that a killed holder's count comes back.
 */
#include "platform/kernel_objects/SharedSemaphore.h"

#include "platform/PeerProcess.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/SharedMemory.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "platform/system/LastError.h"
#include "support/UniqueObjectName.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Platform;

namespace {

// Traced: the semaphore starts at 1 with a maximum of 2. Release(2) would make 3, so it fails.
// Release(1) reports the previous count 1 and makes 2. A further Release(1) would make 3 and
// fails. Two zero waits then succeed, the third times out, and HeldCount shows the 2 counts this
// handle took.
TEST(SharedSemaphore, ReleasePastTheMaximumFailsAndChangesNothing) {
    auto semaphore = SharedSemaphore::Create("", 1, 2);
    ASSERT_TRUE(semaphore);
    int32_t previous = -1;
    EXPECT_FALSE(semaphore->Release(2));
    EXPECT_EQ(GetLastError(), kErrorTooManyPosts);
    ASSERT_TRUE(semaphore->Release(1, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(semaphore->Release(1));
    EXPECT_EQ(GetLastError(), kErrorTooManyPosts);

    EXPECT_EQ(WaitForObject(*semaphore, 0), kWaitObject0);
    EXPECT_EQ(WaitForObject(*semaphore, 0), kWaitObject0);
    EXPECT_EQ(WaitForObject(*semaphore, 0), kWaitTimeout);
    EXPECT_EQ(semaphore->HeldCount(), 2);
}

TEST(SharedSemaphore, RefusesImpossibleCounts) {
    // The three refused pairs are a negative initial count, an initial count above the maximum,
    // and a maximum of zero. A Release of 0 is refused with the same error.
    for (auto [initial, maximum] : {std::pair{-1, 1}, std::pair{2, 1}, std::pair{0, 0}}) {
        SetLastError(kErrorSuccess);
        EXPECT_FALSE(SharedSemaphore::Create("", initial, maximum));
        EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
    }
    auto semaphore = SharedSemaphore::Create("", 0, 1);
    ASSERT_TRUE(semaphore);
    EXPECT_FALSE(semaphore->Release(0));
    EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
}

// Opening an existing name ignores the new initial count: the count stays 0 until the first handle
// releases it.
TEST(SharedSemaphore, AnExistingSemaphoreKeepsItsCounts) {
    std::string name = UniqueObjectName("Existing");
    auto first = SharedSemaphore::Create(name, 0, 1);
    ASSERT_TRUE(first);
    auto second = SharedSemaphore::Create(name, 1, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
    EXPECT_EQ(WaitForObject(*second, 0), kWaitTimeout);
    ASSERT_TRUE(first->Release(1));
    EXPECT_EQ(WaitForObject(*second, 0), kWaitObject0);
}

// A count belongs to the handle that took it: closing that handle gives it back, closing another
// one gives nothing.
TEST(SharedSemaphore, ClosingGivesBackOnlyTheCountsOfThatHandle) {
    std::string name = UniqueObjectName("Close");
    auto holder = SharedSemaphore::Create(name, 1, 1);
    auto third = SharedSemaphore::Create(name, 1, 1);
    ASSERT_TRUE(holder && third);
    ASSERT_EQ(WaitForObject(*holder, 0), kWaitObject0);

    // A temporary handle that took nothing is closed here. Its close gives back nothing, so third
    // still cannot take a count.
    SharedSemaphore::Create(name, 1, 1).reset();
    EXPECT_EQ(WaitForObject(*third, 0), kWaitTimeout);

    // Closing holder returns the one count it took, which third can now take.
    holder.reset();
    EXPECT_EQ(WaitForObject(*third, 0), kWaitObject0);
}

// A count released by a handle that never took one stays released when that handle closes, so
// other can take it.
TEST(SharedSemaphore, ReleaseWithoutAHoldFreesACount) {
    std::string name = UniqueObjectName("Presence");
    auto presence = SharedSemaphore::Create(name, 0, 1);
    auto other = SharedSemaphore::Create(name, 0, 1);
    ASSERT_TRUE(presence && other);
    ASSERT_TRUE(presence->Release(1));
    presence.reset();
    EXPECT_EQ(WaitForObject(*other, 0), kWaitObject0);
}

// Four peers each run 200 rounds under the one-count semaphore. A peer exits with 0 when it saw no
// overlap and with 3 when two held it at once. The second of the two shared counters must reach 4
// × 200 = 800.
TEST(SharedSemaphoreAcrossProcesses, TwoProcessesNeverHoldAOneCountSemaphoreAtOnce) {
    std::string semaphoreName = UniqueObjectName("Exclusive");
    std::string memoryName = UniqueObjectName("Counters");
    // Held open here so the counters outlive each peer.
    auto semaphore = SharedSemaphore::Create(semaphoreName, 1, 1);
    auto memory = SharedMemory::Create(memoryName, 2 * sizeof(int32_t));
    ASSERT_TRUE(semaphore && memory);
    constexpr int kPeers = 4;
    constexpr int kRounds = 200;
    std::vector<std::unique_ptr<PeerProcess>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<PeerProcess>(
            std::vector<std::string>{"exclusive", semaphoreName, memoryName, std::to_string(kRounds)}));
    }
    for (auto& peer : peers) {
        EXPECT_EQ(peer->Wait(), 0) << "0: no overlap seen; 3: two holders at once";
    }
    // The shared memory holds two int32 counters, read here as atomics.
    const auto* counters = static_cast<const std::atomic<int32_t>*>(memory->Data());
    EXPECT_EQ(counters[1].load(), kPeers * kRounds);
}

// The peer takes the only count and then sets ready. The 100 ms wait timing out shows that the
// count is held. A taker thread then waits while the peer is killed, and it must get the count
// back from the dead process, leaving this handle holding 1.
TEST(SharedSemaphoreAcrossProcesses, AKilledHolderDoesNotBlockTheNextTaker) {
    std::string name = UniqueObjectName("Killed");
    std::string readyName = UniqueObjectName("Ready");
    auto ready = SharedEvent::Create(readyName, false);
    auto semaphore = SharedSemaphore::Create(name, 1, 1);
    ASSERT_TRUE(ready && semaphore);
    PeerProcess holder({"hold-semaphore", name, readyName});
    ASSERT_EQ(WaitForObject(*ready, kGenerousWaitMs), kWaitObject0);
    EXPECT_EQ(WaitForObject(*semaphore, 100), kWaitTimeout);

    // The result starts as kWaitFailed so that a taker that never stored a result fails the check.
    std::atomic<uint32_t> taken{kWaitFailed};
    std::thread taker([&] { taken = WaitForObject(*semaphore, kGenerousWaitMs); });
    holder.Kill();
    holder.Wait();
    taker.join();
    EXPECT_EQ(taken, kWaitObject0);
    EXPECT_EQ(semaphore->HeldCount(), 1);
}

} // namespace
