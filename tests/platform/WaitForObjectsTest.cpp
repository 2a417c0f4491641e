/*
 * Checks WaitForAnyObject and BegunWait over events and semaphores. The result is kWaitObject0
 * plus the index of the lowest signalled object, or kWaitTimeout no earlier than asked. Only the
 * reported semaphore loses a count. Empty, oversized or null-holding lists are refused with
 * kErrorInvalidParameter.
 */
#include "platform/kernel_objects/WaitForObjects.h"

#include "platform/PeerProcess.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/system/LastError.h"
#include "support/UniqueObjectName.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Platform;

namespace {

// One named and one unnamed event, both reset, in that order.
class WaitForAny : public testing::Test {
protected:
    // An ASSERT in SetUp stops the test when either event could not be created.
    void SetUp() override {
        ASSERT_TRUE(named && unnamed);
        named->Reset();
    }

    std::vector<WaitableObject*> Both() { return {named.get(), unnamed.get()}; }

    // The name must be declared before named, which is built from it during member initialisation.
    std::string name = UniqueObjectName("Any");
    std::unique_ptr<SharedEvent> named = SharedEvent::Create(name, false);
    std::unique_ptr<SharedEvent> unnamed = SharedEvent::Create("", false);
};

TEST_F(WaitForAny, ReportsTheNamedEventSetByAnotherProcess) {
    // A peer process in "set" mode sets the named event, which sits at index 0 of Both().
    std::thread setter([&] { PeerProcess({"set", name}).Wait(); });
    EXPECT_EQ(WaitForAnyObject(Both(), kGenerousWaitMs), kWaitObject0);
    setter.join();
}

TEST_F(WaitForAny, ReportsTheUnnamedEventSetByAnotherThread) {
    std::thread setter([&] {
        // Mostly set while the wait sleeps; set before the wait began, the answer is the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        unnamed->Set();
    });
    // The unnamed event sits at index 1, so the result is kWaitObject0 + 1.
    EXPECT_EQ(WaitForAnyObject(Both(), kGenerousWaitMs), kWaitObject0 + 1);
    setter.join();
}

// With both events set, index 0 is reported in either order of the list: the named event first,
// then the unnamed one once reversed.
TEST_F(WaitForAny, ReportsTheLowestIndexWhenSeveralAreSet) {
    unnamed->Set();
    named->Set();
    EXPECT_EQ(WaitForAnyObject(Both(), 0), kWaitObject0);
    std::vector<WaitableObject*> reversed{unnamed.get(), named.get()};
    EXPECT_EQ(WaitForAnyObject(reversed, 0), kWaitObject0);
}

// A pulse of another process between the wait's start and its sleep lets it through; a wait begun
// after the pulse does not see it.
TEST_F(WaitForAny, ABegunWaitSeesAPulseThatCameBeforeItSlept) {
    // begun registers before the peer pulses and late registers after it. Only begun sees the
    // pulse, and no plain wait sees it afterwards.
    BegunWait begun(Both());
    PeerProcess({"pulse", name}).Wait();
    BegunWait late(Both());
    EXPECT_EQ(begun.Wait(0), kWaitObject0);
    EXPECT_EQ(late.Wait(0), kWaitTimeout);
    EXPECT_EQ(WaitForAnyObject(Both(), 0), kWaitTimeout) << "a pulse leaves the event reset";
}

// A 150 ms wait must take at least 150 ms. A zero timeout only polls and returns at once.
TEST_F(WaitForAny, TimesOutNoEarlierThanAsked) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForAnyObject(Both(), 150), kWaitTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(WaitForAnyObject(Both(), 0), kWaitTimeout);
}

// The first semaphore, at index 1, gives up its count (HeldCount 1) and the second keeps its
// count. The next call finds the first empty and reports index 2.
TEST_F(WaitForAny, TakesOnlyTheSemaphoreItReports) {
    auto first = SharedSemaphore::Create("", 1, 1);
    auto second = SharedSemaphore::Create("", 1, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(WaitForAnyObject({named.get(), first.get(), second.get()}, 0), kWaitObject0 + 1);
    EXPECT_EQ(first->HeldCount(), 1);
    EXPECT_EQ(second->HeldCount(), 0);
    EXPECT_EQ(WaitForAnyObject({named.get(), first.get(), second.get()}, 0), kWaitObject0 + 2);
}

// The three lists are refused: an empty list, one entry over kMaximumWaitObjects, and a list with
// a null entry. Exactly kMaximumWaitObjects entries, even all the same object, are accepted.
TEST_F(WaitForAny, RefusesBadObjectLists) {
    std::vector<std::vector<WaitableObject*>> lists{
        {}, std::vector<WaitableObject*>(kMaximumWaitObjects + 1, named.get()), {named.get(), nullptr}};
    for (const auto& list : lists) {
        SetLastError(kErrorSuccess);
        EXPECT_EQ(WaitForAnyObject(list, 0), kWaitFailed);
        EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
    }
    named->Set();
    EXPECT_EQ(WaitForAnyObject(std::vector<WaitableObject*>(kMaximumWaitObjects, named.get()), 0),
              kWaitObject0);
}

} // namespace
