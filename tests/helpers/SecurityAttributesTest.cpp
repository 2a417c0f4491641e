/*
 * Checks that security attributes hold nothing until Build runs, and then grant access to the
 * running user alone: mode 0600 for files and 0700 for folders.
 */
#include "helpers/SecurityAttributes.h"

#include <gtest/gtest.h>

namespace {

TEST(SecurityAttributes, BuildGivesOwnerOnlyPermissionsOfTheRunningUser) {
    Security::SecurityAttributes attributes;
    EXPECT_EQ(attributes.Get(), nullptr);
    attributes.Build();
    ASSERT_NE(attributes.Get(), nullptr);
    EXPECT_EQ(attributes.Get()->ownerUid, Platform::CurrentUserOnly().ownerUid);
    EXPECT_EQ(attributes.Get()->fileMode, 0600u);
    EXPECT_EQ(attributes.Get()->folderMode, 0700u);
}

} // namespace
