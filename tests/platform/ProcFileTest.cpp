#include "platform/processes/ProcFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that has ended has no file left to read: the answer is empty, never an exception,
// since the callers look at processes that may end at any moment.
TEST(ProcFile, ReadsALiveProcesssFileAndNothingOfAnEndedOne) {
    EXPECT_EQ(Platform::ReadProcFile("/proc/self/stat").rfind(std::to_string(getpid()) + " (", 0), 0u);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(Platform::ReadProcFile("/proc/" + std::to_string(child) + "/stat"), "");
}

} // namespace
