/*
 * Tests Threading::Semaphore, a single-count lock shared by name. A second object of the same name
 * waits while the first holds the count. A destructor gives the count back only if its own object
 * holds it. Extra Unlock calls beyond the one count are ignored, and a name already taken by an
 * event makes construction throw.
 */
#include "helpers/ThreadingSemaphore.h"

#include "helpers/QuorvaneException.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "support/UniqueObjectName.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace Platform;

namespace {

std::u16string UniqueName(std::string_view what) {
    return Utf8ToWide(UniqueObjectName(what));
}

// Probes without changing state: a zero-timeout wait takes the count if it is free, and Unlock
// returns it at once.
bool IsFree(Threading::Semaphore& semaphore) {
    if (WaitForObject(*semaphore.Handle(), 0) != kWaitObject0) {
        return false;
    }
    semaphore.Unlock();
    return true;
}

TEST(ThreadingSemaphore, SecondObjectOfTheNameWaitsUntilTheFirstUnlocks) {
    std::u16string name = UniqueName("Lock");
    Threading::Semaphore first(name);
    Threading::Semaphore second(name);
    first.Lock();
    // The count is held through first, so second can take it neither by TryLock nor by the probe.
    EXPECT_FALSE(second.TryLock());
    EXPECT_FALSE(IsFree(second));

    std::atomic<bool> entered{false};
    std::thread other([&] {
        // Blocks in construction until first unlocks, then gives the count back when the thread's
        // scope ends.
        Threading::ScopedLock lock(&second);
        entered = true;
    });
    EXPECT_FALSE(entered);
    first.Unlock();
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_TRUE(IsFree(first)) << "the scoped lock gave the count back";
}

TEST(ThreadingSemaphore, DestroyingAnObjectThatHoldsNoCountReleasesNothing) {
    std::u16string name = UniqueName("NoCount");
    Threading::Semaphore holder(name);
    Threading::Semaphore third(name);
    holder.Lock();
    // This bystander never locks, so destroying it must not release the count that holder took.
    std::optional<Threading::Semaphore> bystander(std::in_place, name);
    bystander.reset();
    EXPECT_FALSE(IsFree(third)) << "a third client would share the exchange";
}

TEST(ThreadingSemaphore, DestroyingTheHolderGivesTheCountBack) {
    std::u16string name = UniqueName("Holder");
    Threading::Semaphore waiter(name);
    std::optional<Threading::Semaphore> holder(std::in_place, name);
    holder->Lock();
    EXPECT_FALSE(IsFree(waiter));
    // Destroying a holder that still has the count releases it for other objects of the name.
    holder.reset();
    EXPECT_TRUE(IsFree(waiter));
}

TEST(ThreadingSemaphore, UnlockPastTheMaximumIsIgnored) {
    Threading::Semaphore semaphore(u"");
    // The semaphore starts with its one count, so this Unlock would exceed the maximum. After Lock
    // takes the single count, none remains.
    semaphore.Unlock();
    semaphore.Lock();
    EXPECT_FALSE(IsFree(semaphore));
}

TEST(ThreadingSemaphore, ConstructionFailureThrows) {
    std::u16string name = UniqueName("Taken");
    // The name is taken by an event first, so creating a semaphore under it fails.
    auto event = SharedEvent::Create(WideToUtf8(name), true);
    ASSERT_TRUE(event);
    try {
        Threading::Semaphore semaphore(name);
        ADD_FAILURE() << "no exception";
    } catch (const Quorvane::Exception& e) {
        EXPECT_EQ(e.message, u"Failed to create semaphore");
    }
}

} // namespace
