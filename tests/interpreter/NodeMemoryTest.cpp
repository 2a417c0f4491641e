#include "interpreter/NodeMemory.h"

#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>
#include <string>

namespace {

using Larkwheel::LarkwheelParser;
using Larkwheel::NodeMemory::HeldBytes;

constexpr std::size_t kMiB = 1024 * 1024;

// In the sanitizer build the pools poison what is freed and hold it back before reuse, so that a
// stale pointer into a pooled node, token, instance or value is reported.
TEST(NodeMemory, FreedEntriesArePoisonedInTheSanitizerBuild) {
#if defined(LARKWHEEL_POISONED_POOLS)
    void* memory = Larkwheel::NodeMemory::Allocate(48);
    EXPECT_FALSE(__asan_address_is_poisoned(memory));
    Larkwheel::NodeMemory::Free(memory, 48);
    EXPECT_TRUE(__asan_address_is_poisoned(memory));
    // The next entries of that size come from elsewhere while it waits.
    void* next = Larkwheel::NodeMemory::Allocate(48);
    EXPECT_NE(next, memory);
    EXPECT_DEATH(static_cast<volatile char*>(memory)[8] = 1, "use-after-poison");
    Larkwheel::NodeMemory::Free(next, 48);
#else
    GTEST_SKIP() << "only the sanitizer build with poisoned pools poisons freed entries";
#endif
}

// A script of many short lines, as a long hand-written one: its parse takes many megabytes of
// pooled nodes, tokens and values.
std::u16string LongScript(int groups) {
    std::u16string script = u"$b = 1\r\n$c = 0\r\n";
    for (int i = 0; i < groups; ++i) {
        const std::u16string k = Larkwheel::Helper::Utf8ToWide(std::to_string(i % 50));
        script += u"$a" + k + u" = " + k + u" + $b\r\n$s" + k + u" = \"text " + k + u"\"\r\n";
        script += u"If ($a" + k + u" > $b) {\r\n  $c = $c + 1\r\n} Else {\r\n  $c = $c - 1\r\n}\r\n";
    }
    return script;
}

class PoolMemory : public testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) && !defined(LARKWHEEL_POISONED_POOLS)
        GTEST_SKIP() << "the sanitizer build without poisoned pools has no pools";
#endif
        // The values the process keeps for good are made by the first parse and run.
        LarkwheelParser first;
        first.Parse(u"$a = 1 + 2\r\n$s = \"x\"\r\nIf ($a > 1) { $a = $a - 1 }");
        first.Run();
    }
};

// Closing a script gives back all the memory its parse and run took from the pools: none of the
// blocks it filled stays with the program.
TEST_F(PoolMemory, ClosingTheLastScriptGivesItsMemoryBack) {
    const std::u16string script = LongScript(2000);
    const std::size_t before = HeldBytes();
    {
        LarkwheelParser parser;
        parser.Parse(script);
        parser.Run();
        EXPECT_GT(HeldBytes(), before + 4 * kMiB);
    }
    EXPECT_EQ(HeldBytes(), before);
}

// Closing one script while another stays open (an editor with two scripts) gives back the
// memory of the closed one: its blocks go as they empty, not when the last script goes.
TEST_F(PoolMemory, ClosingAScriptGivesItsMemoryBackWhileAnotherStaysOpen) {
#if defined(LARKWHEEL_POISONED_POOLS)
    GTEST_SKIP() << "freed entries wait in the quarantine while a script is open";
#endif
    LarkwheelParser open;
    open.Parse(u"$a = 1");
    const std::size_t before = HeldBytes();
    {
        LarkwheelParser parser;
        parser.Parse(LongScript(2000));
        parser.Run();
        EXPECT_GT(HeldBytes(), before + 4 * kMiB);
    }
    // A region the open script shares and a spare block for the next entries may stay.
    EXPECT_LE(HeldBytes(), before + 2 * kMiB);
}

// A value that outlives its script keeps only its own memory, not the script's.
TEST_F(PoolMemory, AValueThatOutlivesItsScriptKeepsLittle) {
    const std::size_t before = HeldBytes();
    std::shared_ptr<Larkwheel::Value> kept;
    {
        LarkwheelParser parser;
        parser.Parse(LongScript(2000) + u"$kept = \"still here\"");
        parser.Run();
        kept = parser.variables.GetShared(u"$kept");
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Text(), u"still here");
    EXPECT_LE(HeldBytes(), before + 2 * kMiB);
    kept.reset();
    // With no parser left, nothing waits for reuse: the next parser's end gives the rest back.
    { LarkwheelParser next; }
    EXPECT_EQ(HeldBytes(), before);
}

} // namespace
