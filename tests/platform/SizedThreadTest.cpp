/*
 * Checks SizedThread: its body runs on a stack of the asked size, and the thread is joined by
 * Join, by destruction and by assignment over it. Moving it hands the running thread to the new
 * object.
 */
#include "platform/processes/SizedThread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <pthread.h>

namespace {

using Platform::SizedThread;

// Reads the calling thread's stack size with glibc's pthread_getattr_np. It returns 0 when that
// call fails, which then fails the size check.
size_t OwnStackBytes() {
    pthread_attr_t attributes;
    size_t bytes = 0;
    if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
        ::pthread_attr_getstacksize(&attributes, &bytes);
        ::pthread_attr_destroy(&attributes);
    }
    return bytes;
}

TEST(SizedThread, RunsTheBodyOnAStackOfTheAskedSize) {
    constexpr size_t kAsked = 256 * 1024;
    size_t seen = 0;
    SizedThread thread([&seen] { seen = OwnStackBytes(); }, kAsked);
    thread.Join();
    EXPECT_FALSE(thread.Joinable());
    // With 256 KiB asked, the seen size must lie in [256 KiB, 512 KiB).
    EXPECT_GE(seen, kAsked);
    EXPECT_LT(seen, 2 * kAsked); // not the default of several megabytes
}

TEST(SizedThread, IsJoinedWhenItGoesAndMovesWithItsThread) {
    std::atomic<int> firstEnded{0};
    std::atomic<int> secondEnded{0};
    {
        SizedThread first([&firstEnded] { ++firstEnded; }, 64 * 1024);
        SizedThread moved(std::move(first));
        EXPECT_FALSE(first.Joinable());
        EXPECT_TRUE(moved.Joinable());
        // Assigning over a thread joins that one first.
        moved = SizedThread([&secondEnded] { ++secondEnded; }, 64 * 1024);
        EXPECT_EQ(firstEnded.load(), 1);
    }
    // The second body has run once the scope ends, since destroying moved joins its thread.
    EXPECT_EQ(secondEnded.load(), 1);
}

} // namespace
