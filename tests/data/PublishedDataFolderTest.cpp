#include "data/PublishedDataFolder.h"

#include "support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The runtime folder of the test's own, put back afterwards.
class PublishedDataFolder : public testing::Test {
protected:
    PublishedDataFolder() {
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
            previous_ = previous;
        }
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    }
    ~PublishedDataFolder() override {
        if (previous_.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
        }
    }

    TempFolder folder;
    std::string previous_;
};

TEST_F(PublishedDataFolder, EachInstanceHasAFileOfItsOwnInsideTheRuntimeFolder) {
    EXPECT_EQ(Scheduler::PublishedDataFolderFile(u""), folder / "larkwheel/scheduler.datafolder");
    EXPECT_EQ(Scheduler::PublishedDataFolderFile(u"test42"),
              folder / "larkwheel/scheduler-test42.datafolder");
    // A name that would leave the folder stays inside it.
    EXPECT_EQ(Scheduler::PublishedDataFolderFile(u"../../etc/x"),
              folder / "larkwheel/scheduler-______etc_x.datafolder");

    ASSERT_TRUE(Scheduler::PublishDataFolder(u"test42", "/srv/larkwheel data"));
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(u"test42"), "/srv/larkwheel data");
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(u""), std::nullopt)
        << "the user's own service published nothing";
    Scheduler::WithdrawDataFolder(u"test42");
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(u"test42"), std::nullopt);
}

TEST_F(PublishedDataFolder, WithoutARuntimeFolderNothingIsPublished) {
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(Scheduler::PublishedDataFolderFile(u""), "");
    EXPECT_FALSE(Scheduler::PublishDataFolder(u"", "/srv/larkwheel"));
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(u""), std::nullopt);
}

} // namespace
