/*
 * Tests how hardware faults become C++ exceptions. A thread installs a translator with
 * SetSeTranslator and runs code through RunTranslatingFaults. A fault then arrives as
 * SE_Exception, carrying the fault's code, code -1 and a fixed message. SetSeTranslator returns
 * the thread's previous translator, which RestoreSeTranslator puts back when its scope ends by any
 * path. Translators belong to one thread, and a fault on a thread without one ends the process.
 */
#include "helpers/StructuredException.h"

#include "helpers/Exception.h"
#include "support/Faults.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace Larkwheel::Helper;

namespace {

// Pairs a fault function with the structured exception code it must produce; the name labels the
// test instance.
struct FaultCase {
    const char* name;
    void (*fault)();
    uint32_t seCode;
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

// Runs the fault the way the function wrapper does and answers the exception that arrived.
std::optional<SE_Exception> FaultWithTranslator(void (*fault)()) {
    // Installs the translator only for this call; the previous one returns when restore leaves
    // scope, whether by return or by throw.
    RestoreSeTranslator restore(SetSeTranslator(TranslateStructuredException));
    try {
        RunTranslatingFaults([&] { fault(); });
    } catch (const SE_Exception& caught) {
        return caught;
    }
    // Reached when the fault raised no SE_Exception; the test then fails at its has_value
    // assertion.
    return std::nullopt;
}

class StructuredExceptions : public testing::TestWithParam<FaultCase> {};

TEST_P(StructuredExceptions, ArriveAsSeExceptionWhileOtherThreadsRunOn) {
    // Another thread works on through the whole fault, without a guard of its own, undisturbed.
    std::atomic<bool> faulted{false};
    std::atomic<bool> otherRunning{false};
    std::atomic<bool> otherCorrect{false};
    std::thread other([&] {
        otherRunning = true;
        EXPECT_EQ(SetSeTranslator(nullptr), nullptr); // one thread's translator is not another's
        long count = 0;
        long sum = 0;
        while (!faulted) {
            ++count;
            sum += count;
        }
        // The running sum is checked against the closed form, so a disturbed thread shows up as a
        // mismatch. For example, count 4 gives sum 10 = 4*5/2.
        otherCorrect = sum == count * (count + 1) / 2;
    });
    // Waiting here makes sure the other thread is already looping when the fault happens.
    while (!otherRunning) {
        std::this_thread::yield();
    }

    std::optional<SE_Exception> caught;
    // The fault runs on a thread of its own, so the translator it installs is that thread's only,
    // and the stack that ExhaustStack uses up is not the test's.
    std::thread guarded([&] { caught = FaultWithTranslator(GetParam().fault); });
    guarded.join();
    // Set only after the faulting thread has finished, so the other thread keeps working through
    // the whole fault.
    faulted = true;
    other.join();

    ASSERT_TRUE(caught.has_value());
    EXPECT_EQ(caught->seCode, GetParam().seCode);
    EXPECT_EQ(caught->code, -1);
    EXPECT_EQ(caught->message, u"C Structured Exception");
    EXPECT_TRUE(otherCorrect);
}

INSTANTIATE_TEST_SUITE_P(Faults, StructuredExceptions,
                         testing::Values(FaultCase{"NullDereference", Faults::ReadNullPointer, 0xC0000005},
                                         FaultCase{"IntegerDivisionByZero", Faults::DivideByZero, 0xC0000094},
                                         FaultCase{"StackOverflow", [] { Faults::ExhaustStack(0); },
                                                   0xC00000FD}),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

[[noreturn]] void OtherTranslator(uint32_t, void*) {
    throw 42;
}

// The thread starts with no translator and first gets OtherTranslator. After the inner scope, a
// fault throws OtherTranslator's int instead of SE_Exception. The final call also leaves the
// thread with no translator for later tests.
TEST(SeTranslator, ScopeRestoresThePreviousTranslatorOnEveryWayOut) {
    EXPECT_EQ(SetSeTranslator(OtherTranslator), nullptr);
    {
        RestoreSeTranslator restore(SetSeTranslator(TranslateStructuredException));
        EXPECT_THROW(RunTranslatingFaults([] { Faults::ReadNullPointer(); }), SE_Exception);
    }
    EXPECT_THROW(RunTranslatingFaults([] { Faults::ReadNullPointer(); }), int);
    try {
        RestoreSeTranslator restore(SetSeTranslator(TranslateStructuredException));
        // Leaving this scope by an exception must restore the translator too.
        throw std::runtime_error("leaves the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(SetSeTranslator(nullptr), OtherTranslator);
}

// A call that does not fault runs its function exactly once, and the function's own C++ exceptions
// pass through untranslated.
TEST(SeTranslator, CallWithoutFaultRunsOnceAndPassesExceptions) {
    RestoreSeTranslator restore(SetSeTranslator(TranslateStructuredException));
    int calls = 0;
    RunTranslatingFaults([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(RunTranslatingFaults([] { throw Exception(u"own failure"); }), Exception);
}

TEST(SeTranslatorDeathTest, FaultWithoutTranslatorEndsTheProcess) {
    // The threadsafe style runs the death test in a freshly started copy of the test binary. The
    // empty pattern accepts any output, since only the death matters.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RunTranslatingFaults([] { Faults::ReadNullPointer(); }), "");
}

} // namespace
