#include "platform/processes/FaultGuard.h"

#include "support/Faults.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using Platform::RunCatchingFaults;

uint32_t Guarded(const std::function<void()>& call) {
    return RunCatchingFaults([](void* context) { (*static_cast<const std::function<void()>*>(context))(); },
                             const_cast<std::function<void()>*>(&call));
}

// Touches a page of a mapped file beyond the file's end: the bus error of a file that shrank under a mapping.
void ReadPastMappedFileEnd() {
    char name[] = "/tmp/larkwheel-faultguard-XXXXXX";
    int file = mkstemp(name);
    ASSERT_GE(file, 0);
    unlink(name);
    long page = sysconf(_SC_PAGESIZE);
    ASSERT_EQ(ftruncate(file, page), 0);
    auto* mapped = static_cast<volatile char*>(mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, file, 0));
    close(file);
    ASSERT_NE(mapped, MAP_FAILED);
    (void)mapped[page];
}

struct FaultCase {
    const char* name;
    std::function<void()> fault;
    uint32_t code;
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

class FaultGuardCodes : public testing::TestWithParam<FaultCase> {};

// Whether each of the fault signals and SIGUSR1 is blocked on this thread.
std::vector<bool> BlockedSignals() {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    std::vector<bool> blocked;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGUSR1}) {
        blocked.push_back(sigismember(&mask, signal) == 1);
    }
    return blocked;
}

TEST_P(FaultGuardCodes, FaultReturnsItsCodeAndLeavesTheMaskAsItWas) {
    // A signal the caller blocked stays blocked after the jump back; the fault's own is unblocked.
    sigset_t user;
    sigemptyset(&user);
    sigaddset(&user, SIGUSR1);
    sigset_t saved;
    pthread_sigmask(SIG_BLOCK, &user, &saved);
    const std::vector<bool> before = BlockedSignals();
    EXPECT_EQ(Guarded(GetParam().fault), GetParam().code);
    EXPECT_EQ(BlockedSignals(), before);
    // The same fault is caught again.
    EXPECT_EQ(Guarded(GetParam().fault), GetParam().code);
    EXPECT_EQ(BlockedSignals(), before);
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultGuardCodes,
    testing::Values(
        FaultCase{"NullRead", [] { Faults::ReadNullPointer(); }, Platform::kFaultAccessViolation},
        FaultCase{"IntegerDivide", [] { Faults::DivideByZero(); }, Platform::kFaultIntegerDivideByZero},
        FaultCase{"IllegalInstruction", [] { Faults::ExecuteIllegalInstruction(); },
                  Platform::kFaultIllegalInstruction},
        FaultCase{"BusError", ReadPastMappedFileEnd, Platform::kFaultAccessViolation},
        FaultCase{"StackOverflow", [] { Faults::ExhaustStack(0); }, Platform::kFaultStackOverflow}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(FaultGuard, CallWithoutFaultReturnsZeroAndExceptionsPassThrough) {
    int calls = 0;
    EXPECT_EQ(Guarded([&] { ++calls; }), 0u);
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(Guarded([] { throw std::runtime_error("passes"); }), std::runtime_error);
    // The guard left by the exception is gone; a new one still catches.
    EXPECT_EQ(Guarded([] { Faults::ReadNullPointer(); }), Platform::kFaultAccessViolation);
}

TEST(FaultGuard, InnermostGuardCatchesAndOuterCallGoesOn) {
    uint32_t inner = 0;
    bool outerFinished = false;
    uint32_t outer = Guarded([&] {
        inner = Guarded([] { Faults::DivideByZero(); });
        outerFinished = true;
    });
    EXPECT_EQ(inner, Platform::kFaultIntegerDivideByZero);
    EXPECT_TRUE(outerFinished);
    EXPECT_EQ(outer, 0u);
    // After an inner fault the outer guard is the innermost again.
    EXPECT_EQ(Guarded([] {
                  Guarded([] {});
                  Faults::ReadNullPointer();
              }),
              Platform::kFaultAccessViolation);
}

TEST(FaultGuardDeathTest, FaultOutsideEveryGuardStillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Guarded([] {}); // the handlers are installed now
            Faults::ReadNullPointer();
        },
        "");
}

TEST(FaultGuardDeathTest, FaultSignalSentInsideAGuardIsNotCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Guarded([] { std::raise(SIGSEGV); }), "");
}

} // namespace
