/*
 * Checks how the platform layer reports a child's end. WaitUntilProcessEnds learns of the end from
 * another thread without reaping, so the exit code stays for TryWaitForProcess. AwaitProcessEnd
 * tells an exit from a signal before WaitForProcess reaps. Pausing a process group stops its
 * leader until it is resumed. Exit codes follow the 128-plus-signal rule, so SIGKILL reads as 137.
 */
#include "platform/processes/Process.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(ProcessEnd, AnotherThreadLearnsOfTheEndAndTheExitCodeStaysForTheReaper) {
    const Platform::ProcessId child = Platform::StartProcess("/bin/sh", {"-c", "sleep 0.2; exit 3"}, "");
    ASSERT_GT(child, 0);
    bool ended = false;
    // Waiting from a thread other than the one that started the child is part of what is checked.
    std::thread watcher([&] { ended = Platform::WaitUntilProcessEnds(child); });
    watcher.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(Platform::TryWaitForProcess(child), 3) << "the wait left the child to be reaped";
    // After the reap no child is left, so the wait reports false rather than blocking.
    EXPECT_FALSE(Platform::WaitUntilProcessEnds(child)) << "reaped: nothing to wait for";
}

TEST(ProcessEnd, TellsAnExitFromASignal) {
    const Platform::ProcessId exits = Platform::StartProcess("/bin/sh", {"-c", "exit 3"}, "");
    // The shell sends SIGKILL to itself, so it ends by signal and not by exit.
    const Platform::ProcessId killed = Platform::StartProcess("/bin/sh", {"-c", "kill -9 $$"}, "");
    ASSERT_GT(exits, 0);
    ASSERT_GT(killed, 0);
    EXPECT_EQ(Platform::AwaitProcessEnd(exits), Platform::ProcessEnd::Exited);
    EXPECT_EQ(Platform::AwaitProcessEnd(killed), Platform::ProcessEnd::Signalled);
    EXPECT_EQ(Platform::WaitForProcess(exits), 3);
    EXPECT_EQ(Platform::WaitForProcess(killed), 128 + 9);
    // Once reaped, the answer is an empty optional.
    EXPECT_FALSE(Platform::AwaitProcessEnd(killed).has_value()) << "reaped: nothing to wait for";
}

TEST(ProcessEnd, APausedGroupStopsUntilItIsResumed) {
    // Busy until killed, or until the test has gone without killing it.
    std::string refusal;
    const Platform::ProcessId leader = Platform::StartOwnProgramGroup(
        "/bin/sh", {"-c", "while kill -0 $PPID 2>/dev/null; do :; done"}, "", refusal);
    ASSERT_GT(leader, 0);
    Platform::PauseProcessGroup(leader);
    // One deadline serves both polls, and the time factor stretches it for slow builds.
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(30));
    // Stopping happens after the signal is sent, so the test polls instead of checking once.
    while (!Platform::IsProcessStopped(leader) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Platform::IsProcessStopped(leader));
    Platform::ResumeProcessGroup(leader);
    while (Platform::IsProcessStopped(leader) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Platform::IsProcessStopped(leader));
    // The group ends with SIGKILL, so the reaped code is 128 + 9.
    Platform::SignalProcessGroup(leader, Platform::StopSignal::Kill);
    EXPECT_EQ(Platform::WaitForProcess(leader), 128 + 9);
}

} // namespace
