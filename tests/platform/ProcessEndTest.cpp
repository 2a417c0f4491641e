#include "platform/Process.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(ProcessEnd, AnotherThreadLearnsOfTheEndAndTheExitCodeStaysForTheReaper) {
    const Platform::ProcessId child = Platform::StartProcess("/bin/sh", {"-c", "sleep 0.2; exit 3"}, "");
    ASSERT_GT(child, 0);
    bool ended = false;
    std::thread watcher([&] { ended = Platform::WaitUntilProcessEnds(child); });
    watcher.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(Platform::TryWaitForProcess(child), 3) << "the wait left the child to be reaped";
    EXPECT_FALSE(Platform::WaitUntilProcessEnds(child)) << "reaped: nothing to wait for";
}

} // namespace
