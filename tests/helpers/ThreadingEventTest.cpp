/*
 * Tests Threading::Event over shared kernel events. Objects with one name share an event. An
 * unnamed event starts set, and Lock waits until it is set. A name that cannot be used throws a
 * Quorvane exception with code -1.
 */
#include "helpers/ThreadingEvent.h"

#include "helpers/QuorvaneException.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "platform/system/LastError.h"
#include "support/UniqueObjectName.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Platform;

namespace {

// Each call yields a fresh name, so tests never meet kernel objects left by other tests or runs.
std::u16string UniqueName(std::string_view what) {
    return Utf8ToWide(UniqueObjectName(what));
}

TEST(ThreadingEvent, TwoObjectsOfOneNameAreOneEvent) {
    std::u16string name = u"Global\\" + UniqueName("Shared");
    Threading::Event first(name);
    Threading::Event second(name);
    EXPECT_EQ(second.Name(), name);
    first.SetState(false);
    EXPECT_FALSE(second.Handle()->IsSet());
    first.SetState(true);
    EXPECT_TRUE(second.Handle()->IsSet());
    // The reset made through the second object leaves the first one's zero-timeout wait timing
    // out, which shows both refer to one event.
    second.Handle()->Reset();
    EXPECT_EQ(WaitForObject(*first.Handle(), 0), kWaitTimeout);
}

TEST(ThreadingEvent, UnnamedEventStartsSetAndTryLockChangesNothing) {
    Threading::Event event(u"");
    EXPECT_TRUE(event.Handle()->IsSet());
    // TryLock answers false whether or not the event is set, and it leaves the state alone.
    EXPECT_FALSE(event.TryLock());
    EXPECT_TRUE(event.Handle()->IsSet());
    event.SetState(false);
    EXPECT_FALSE(event.TryLock());
    EXPECT_FALSE(event.Handle()->IsSet());
}

TEST(ThreadingEvent, LockWaitsUntilTheEventIsSet) {
    Threading::Event event(u"");
    event.SetState(false);
    std::atomic<bool> passed{false};
    std::atomic<uint32_t> lastError{kErrorGenFailure};
    // The thread blocks in Lock until Unlock sets the event; it also checks that Lock leaves the
    // last error at success.
    std::thread waiter([&] {
        SetLastError(kErrorGenFailure);
        event.Lock();
        lastError = GetLastError();
        passed = true;
    });
    // The waiter cannot pass yet, since the event is still unset.
    EXPECT_FALSE(passed);
    event.Unlock();
    waiter.join();
    EXPECT_TRUE(passed);
    EXPECT_EQ(lastError, kErrorSuccess);
    EXPECT_TRUE(event.Handle()->IsSet()) << "a manual-reset event stays set";
}

TEST(ThreadingEvent, ConstructionFailureThrows) {
    std::u16string name = UniqueName("Taken");
    auto semaphore = SharedSemaphore::Create(WideToUtf8(name), 1, 1);
    ASSERT_TRUE(semaphore);
    // A name already taken by a semaphore, a bare Global prefix, and a 300-character name are all
    // refused.
    for (const std::u16string& refused : {name, std::u16string(u"Global\\"), std::u16string(300, u'x')}) {
        try {
            Threading::Event event(refused);
            ADD_FAILURE() << "no exception";
        } catch (const Quorvane::Exception& e) {
            EXPECT_EQ(e.code, -1);
            EXPECT_EQ(e.message, u"Failed to create event");
        }
    }
}

} // namespace
