#include "interpreter/NodeMemory.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

namespace {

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

} // namespace
