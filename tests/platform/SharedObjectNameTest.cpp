/*
 * Checks how SharedObjectName maps a kernel object name to a file name. An exact "Global\" or
 * "Local\" prefix is dropped. Backslash, slash, percent, NUL and a leading dot are
 * percent-escaped, and UTF-8 bytes pass unchanged. It also checks that an empty or overlong name
 * fails and sets the last error, and that a "Global\" name and the same bare name open one event.
 */
#include "platform/kernel_objects/SharedObjectName.h"

#include "platform/kernel_objects/SharedEvent.h"
#include "platform/system/LastError.h"
#include "support/UniqueObjectName.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Platform;

namespace {

// One table row: the name given to SharedObjectName and the file name it must yield.
struct NameCase {
    std::string name;
    std::string posixTail;
};

class SharedObjectNames : public testing::TestWithParam<NameCase> {};

TEST_P(SharedObjectNames, MapToAFileNameInTheUsersFolder) {
    EXPECT_EQ(SharedObjectName(GetParam().name), GetParam().posixTail);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SharedObjectNames,
    testing::Values(NameCase{"Global\\Tellmarsh.LarkwheelMainDb", "Tellmarsh.LarkwheelMainDb"},
                    NameCase{"Tellmarsh.LarkwheelMainDb", "Tellmarsh.LarkwheelMainDb"},
                    NameCase{"Local\\LarkwheelUISemaphore", "LarkwheelUISemaphore"},
                    NameCase{"global\\x", "global%5Cx"}, // the prefix is written exactly so
                    NameCase{"a\\b/c%5C", "a%5Cb%2Fc%255C"},
                    NameCase{"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
                    // Neither "." nor "..", nor a hidden file, nor a name cut at a NUL.
                    NameCase{".", "%2E"}, NameCase{"Global\\..", "%2E."}, NameCase{".a.", "%2Ea."},
                    NameCase{std::string("a\0b", 3), "a%00b"}));

// "Global\" is empty once the prefix is dropped. A name of 255 bytes is accepted and one of 256 is
// refused with kErrorFilenameExcedRange.
TEST(SharedObjectNameErrors, RefusesEmptyAndOverlongNames) {
    // The error is cleared first so that the check can only pass if the failing call set it.
    SetLastError(kErrorSuccess);
    EXPECT_EQ(SharedObjectName("Global\\"), std::nullopt);
    EXPECT_EQ(GetLastError(), kErrorInvalidName);

    std::string fits(255, 'x');
    EXPECT_NE(SharedObjectName(fits), std::nullopt);
    EXPECT_EQ(SharedObjectName(fits + "x"), std::nullopt);
    EXPECT_EQ(GetLastError(), kErrorFilenameExcedRange);
}

// The second Create reports kErrorAlreadyExists, and setting the event through one handle shows
// through the other, so both names reach the same object.
TEST(SharedObjectNameUse, GlobalAndSessionNamesMeetInOneObject) {
    std::string name = UniqueObjectName("Meet");
    auto global = SharedEvent::Create("Global\\" + name, false);
    ASSERT_TRUE(global);
    auto local = SharedEvent::Create(name, true);
    ASSERT_TRUE(local);
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
    global->Set();
    EXPECT_TRUE(local->IsSet());
}

} // namespace
