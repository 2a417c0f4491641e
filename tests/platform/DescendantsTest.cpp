#include "platform/processes/Descendants.h"

#include "platform/processes/Process.h"
#include "support/TimeFactor.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A process that waits for a signal and ends without doing anything else. It writes nothing, and
// lets go of the test's output at once: one that a failed test leaves paused must not keep CTest
// waiting for that output to end.
pid_t StartPausedChild() {
    const pid_t child = ::fork();
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(nothing, STDOUT_FILENO);
        ::dup2(nothing, STDERR_FILENO);
        ::pause();
        ::_exit(0);
    }
    return child;
}

struct ChildAndGrandchild {
    pid_t child = -1;
    pid_t grandchild = -1;
};

// A child that starts a grandchild and ends at once, so that the grandchild is handed to this
// process; answers both ids (the grandchild's once the child has sent it; -1 when the pipe fails).
ChildAndGrandchild StartChildThatLeavesAGrandchild() {
    int ids[2];
    if (::pipe(ids) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const pid_t grandchild = StartPausedChild();
        (void)!::write(ids[1], &grandchild, sizeof grandchild);
        ::_exit(0);
    }
    ::close(ids[1]);
    pid_t grandchild = -1;
    (void)!::read(ids[0], &grandchild, sizeof grandchild);
    ::close(ids[0]);
    return {child, grandchild};
}

// The grandchild of a child that has ended (and is left unreaped), handed to this process.
pid_t StartOrphanThroughEndedChild() {
    const ChildAndGrandchild started = StartChildThatLeavesAGrandchild();
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(started.child), &info, WEXITED | WNOWAIT);
    return started.grandchild;
}

TEST(Descendants, EndDescendantsEndsTheOrphansOfAnEndedChildAndReapsEverything) {
    ASSERT_TRUE(Platform::BecomeSubreaper());
    const pid_t grandchild = StartOrphanThroughEndedChild();
    ASSERT_GT(grandchild, 0);
    ASSERT_EQ(::kill(grandchild, 0), 0) << "the grandchild must still run";

    Platform::EndDescendants();

    EXPECT_EQ(::kill(grandchild, 0), -1) << "the orphan must be killed and reaped";
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child may be left";
    EXPECT_EQ(errno, ECHILD);
    Platform::EndDescendants(); // nothing left: returns at once
}

// Orphans handed over by a child that ended are ended; a child that this process started itself, or
// that started before the ended child, is not one of them.
TEST(Descendants, EndOrphansOfEndsOnlyWhatTheEndedChildLeft) {
    ASSERT_TRUE(Platform::BecomeSubreaper());
    const pid_t older = StartPausedChild(); // started before the child: not its orphan
    std::this_thread::sleep_for(20ms);      // a tick of the start clock at least
    const auto [child, orphan] = StartChildThatLeavesAGrandchild();
    ASSERT_GT(child, 0);
    const pid_t ownChild = StartPausedChild(); // started after the child, but by this process
    ASSERT_TRUE(Platform::WaitUntilProcessEnds(child));
    ASSERT_EQ(::kill(orphan, 0), 0) << "the orphan must still run";

    Platform::EndOrphansOf(child, [&](Platform::ProcessId id) { return id == ownChild; });

    EXPECT_EQ(::kill(orphan, 0), -1) << "the orphan must be killed and reaped";
    EXPECT_EQ(::kill(older, 0), 0);
    EXPECT_EQ(::kill(ownChild, 0), 0);
    EXPECT_EQ(Platform::TryWaitForProcess(child), 0) << "the ended child stays for its reaper";
    for (const pid_t left : {older, ownChild}) {
        ::kill(left, SIGKILL);
        ::waitpid(left, nullptr, 0);
    }
}

// A process, in a process group of its own, that ends its descendants (EndDescendants) while
// another of its threads starts a child and waits for it, again and again, as a script that runs a
// program in a loop does; exits 0 once EndDescendants has returned.
pid_t StartProcessEndingDescendantsOfAWaitingThread() {
    const pid_t process = ::fork();
    if (process != 0) {
        return process;
    }
    ::setpgid(0, 0);
    Platform::BecomeSubreaper();
    int ids[2];
    if (::pipe(ids) != 0) {
        ::_exit(2);
    }
    std::thread([started = ids[1]] {
        for (;;) {
            const pid_t child = StartPausedChild();
            (void)!::write(started, "s", 1);
            int status = 0;
            ::waitpid(child, &status, 0);
        }
    }).detach();
    char started = 0;
    (void)!::read(ids[0], &started, 1);
    Platform::EndDescendants();
    ::_exit(0);
}

// The waiting thread may reap the killed child first and start another, which must be found and
// ended too rather than waited for. Which thread reaps it is a race, so the test runs it many times.
TEST(Descendants, EndDescendantsEndsWhileAnotherThreadReapsAndStartsChildren) {
    for (int round = 0; round < 20; ++round) {
        const pid_t process = StartProcessEndingDescendantsOfAWaitingThread();
        ASSERT_GT(process, 0);
        const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(30s);
        int status = -1;
        pid_t ended = 0;
        while ((ended = ::waitpid(process, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        if (ended != process) {
            ::kill(-process, SIGKILL);
            ::waitpid(process, nullptr, 0);
            FAIL() << "EndDescendants waited for a child that nothing had killed (round " << round << ")";
        }
        ::kill(-process, SIGKILL); // a child the thread started after EndDescendants returned
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
}

} // namespace
