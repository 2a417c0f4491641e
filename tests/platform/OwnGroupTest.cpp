#include "platform/files/OwnGroup.h"

#include "support/MadeAccounts.h"

#include <gtest/gtest.h>

namespace {

// A group counts as the owner's alone by both its member list and the primary groups of every
// account: any other account in either, or no member at all, and it does not.
TEST(OwnGroup, IsTheOwnersAloneOnlyWhenNoOtherAccountBelongsToIt) {
    if (std::string why = MadeAccounts::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    MadeAccounts::Group ownerPrimary("op");
    MadeAccounts::Group otherPrimary("xp");
    MadeAccounts::Account owner("o", ownerPrimary);
    MadeAccounts::Account other("x", otherPrimary);
    ASSERT_TRUE(owner.Made()) << owner.Failure();
    ASSERT_TRUE(other.Made()) << other.Failure();
    MadeAccounts::Group listsOwner("lo", owner.Name());
    MadeAccounts::Group listsBoth("lb", owner.Name() + "," + other.Name());
    MadeAccounts::Group listsOther("lx", other.Name());
    MadeAccounts::Group empty("le");
    // A group that lists the owner alone, and a second entry of its number that lists another.
    MadeAccounts::Group firstOfTwo("l1", owner.Name());
    MadeAccounts::Group secondOfTwo("l2", other.Name(), &firstOfTwo);
    for (const MadeAccounts::Group* group :
         {&listsOwner, &listsBoth, &listsOther, &empty, &firstOfTwo, &secondOfTwo}) {
        ASSERT_TRUE(group->Made()) << group->Failure();
    }
    ASSERT_EQ(secondOfTwo.Gid(), firstOfTwo.Gid());
    ASSERT_TRUE(otherPrimary.SetMembers(owner.Name()));

    const struct {
        const char* what;
        gid_t group;
        uid_t owner;
        bool alone;
    } cases[] = {
        {"the owner's primary group, listing no one", ownerPrimary.Gid(), owner.Uid(), true},
        {"a group that lists the owner alone", listsOwner.Gid(), owner.Uid(), true},
        {"a group that lists the owner and another", listsBoth.Gid(), owner.Uid(), false},
        {"a group that lists another alone", listsOther.Gid(), owner.Uid(), false},
        {"a group without members", empty.Gid(), owner.Uid(), false},
        {"a group whose second entry lists another", firstOfTwo.Gid(), owner.Uid(), false},
        {"another's primary group that lists the owner", otherPrimary.Gid(), owner.Uid(), false},
        {"the owner's primary group, for another account", ownerPrimary.Gid(), other.Uid(), false},
        {"a group no account has", static_cast<gid_t>(4000000000u), owner.Uid(), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(Platform::GroupIsOwnersAlone(test.group, test.owner), test.alone);
    }
    EXPECT_EQ(Platform::GroupName(listsOwner.Gid()), listsOwner.Name());
    EXPECT_EQ(Platform::GroupName(4000000000u), "4000000000");
}

} // namespace
