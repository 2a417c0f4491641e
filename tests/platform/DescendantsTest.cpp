#include "platform/Descendants.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that starts a grandchild and ends at once, so that the grandchild is handed to this
// process; answers the grandchild's id once the child has ended (and is left unreaped).
pid_t StartOrphanThroughEndedChild() {
    int ids[2];
    if (::pipe(ids) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::pause();
            ::_exit(0);
        }
        (void)!::write(ids[1], &grandchild, sizeof grandchild);
        ::_exit(0);
    }
    ::close(ids[1]);
    pid_t grandchild = -1;
    (void)!::read(ids[0], &grandchild, sizeof grandchild);
    ::close(ids[0]);
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    return grandchild;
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

} // namespace
