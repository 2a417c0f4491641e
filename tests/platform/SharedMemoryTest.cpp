/*
 * Checks named shared memory. A new mapping is all zeros, and Create on an existing name opens it
 * with its first size and contents and sets kErrorAlreadyExists. Unnamed mappings never share
 * bytes, and size zero is refused.
 */
#include "platform/kernel_objects/SharedMemory.h"

#include "platform/PeerProcess.h"
#include "platform/system/LastError.h"
#include "support/UniqueObjectName.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

TEST(SharedMemory, NewMappingIsZeroedAndAnExistingOneKeepsSizeAndContents) {
    std::string name = UniqueObjectName("Mapping");
    constexpr size_t kSize = 1048576;
    auto creator = SharedMemory::Create(name, kSize);
    ASSERT_TRUE(creator);
    EXPECT_EQ(GetLastError(), kErrorSuccess);
    ASSERT_EQ(creator->Size(), kSize);
    const auto* bytes = static_cast<const unsigned char*>(creator->Data());
    EXPECT_TRUE(std::all_of(bytes, bytes + kSize, [](unsigned char b) { return b == 0; }));

    // Copying 5 bytes includes the NUL, so the string comparison on the opener's mapping stops at
    // the end.
    std::memcpy(static_cast<char*>(creator->Data()) + kSize - 5, "tail", 5);
    // The 16 asked for is ignored: the existing 1048576-byte mapping is what opens.
    auto opener = SharedMemory::Create(name, 16);
    ASSERT_TRUE(opener);
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
    ASSERT_EQ(opener->Size(), kSize);
    EXPECT_STREQ(static_cast<const char*>(opener->Data()) + kSize - 5, "tail");
}

TEST(SharedMemory, UnnamedMappingsAreSeparate) {
    auto first = SharedMemory::Create("", 8);
    auto second = SharedMemory::Create("", 8);
    ASSERT_TRUE(first && second);
    *static_cast<char*>(first->Data()) = 'x';
    EXPECT_EQ(*static_cast<const char*>(second->Data()), 0);
    // A zero size fails with kErrorInvalidParameter rather than making an empty mapping.
    EXPECT_FALSE(SharedMemory::Create("", 0));
    EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
}

} // namespace
