#include "data/PublishedDataFolder.h"

#include "helpers/TextConversion.h"
#include "platform/kernel_objects/KernelObjectFolder.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The runtime folder of the test's own, put back afterwards; each test publishes under an instance
// name of its own, since the folder of the user's kernel objects is shared by every process.
class PublishedDataFolder : public testing::Test {
protected:
    PublishedDataFolder() {
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
            previous_ = previous;
        }
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    }
    ~PublishedDataFolder() override {
        Scheduler::WithdrawDataFolder(instance);
        if (previous_.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
        }
    }

    TempFolder folder;
    std::string previous_;
    const std::u16string instance = Utf8ToWide(ServiceProcess::UniqueInstance());
    const std::string name = WideToUtf8(instance);
    const std::string objects = Platform::KernelObjectFolderPath();
};

TEST_F(PublishedDataFolder, EachInstanceHasAFileOfItsOwnBesideTheKernelObjectsAndInTheRuntimeFolder) {
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(Scheduler::PublishedDataFolderFiles(u""),
              (std::vector<std::string>{objects + "/.scheduler.datafolder",
                                        folder / "larkwheel/scheduler.datafolder"}));
    // A name that would leave the folder stays inside it.
    EXPECT_EQ(Scheduler::PublishedDataFolderFiles(u"../../etc/x"),
              (std::vector<std::string>{objects + "/.scheduler-______etc_x.datafolder",
                                        folder / "larkwheel/scheduler-______etc_x.datafolder"}));

    ASSERT_TRUE(Scheduler::PublishDataFolder(instance, "/srv/larkwheel data"));
    for (const std::string& file : Scheduler::PublishedDataFolderFiles(instance)) {
        EXPECT_EQ(TempFolder::Read(file), "/srv/larkwheel data") << file;
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(fs::status(folder / "larkwheel").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), "/srv/larkwheel data");
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance + u"x"), std::nullopt);
    Scheduler::WithdrawDataFolder(instance);
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), std::nullopt);
    for (const std::string& file : Scheduler::PublishedDataFolderFiles(instance)) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
    }
}

// su, runuser, cron and some remote logins give a program no XDG_RUNTIME_DIR: a service and a
// program started so find each other all the same, whichever of them has it.
TEST_F(PublishedDataFolder, IsFoundWithoutARuntimeFolderOnEitherSide) {
    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(Scheduler::PublishDataFolder(instance, "/srv/without"));
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), "/srv/without");
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), "/srv/without");

    ASSERT_TRUE(Scheduler::PublishDataFolder(instance, "/srv/with"));
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), "/srv/with");
}

// Where the runtime folder's "larkwheel" is not a folder that only the user may write (a link
// another account put there, a folder open to all), nothing is written into it, read from it or
// removed from it: the folder of the kernel objects serves alone.
TEST_F(PublishedDataFolder, NothingIsWrittenReadOrRemovedInAFolderOthersMayChange) {
    const std::string planted = "scheduler-" + name + ".datafolder";
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link to another folder" : "a folder open to all");
        fs::remove_all(folder / "larkwheel");
        fs::remove_all(folder / "elsewhere");
        const std::string foreign = link ? folder / "elsewhere" : folder / "larkwheel";
        fs::create_directory(foreign);
        if (link) {
            fs::create_directory_symlink(foreign, folder / "larkwheel");
        } else {
            ASSERT_EQ(chmod(foreign.c_str(), 0777), 0);
        }
        folder.Write((fs::path(foreign).filename() / planted).string(), "/home/other/planted");

        ASSERT_TRUE(Scheduler::PublishDataFolder(instance, "/srv/real"));
        EXPECT_EQ(TempFolder::Read(foreign + "/" + planted), "/home/other/planted");
        EXPECT_EQ(TempFolder::Read(objects + "/." + planted), "/srv/real");
        EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), "/srv/real");
        Scheduler::WithdrawDataFolder(instance);
        EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), std::nullopt)
            << "the planted answer was read";
        EXPECT_EQ(TempFolder::Read(foreign + "/" + planted), "/home/other/planted");
    }
}

// The folder of publication is the user's own, but lies in a folder others may change, where
// another account could put a folder of its own in its place: it is neither written nor read.
TEST_F(PublishedDataFolder, NothingIsWrittenOrReadBelowAFolderOthersMayChange) {
    const std::string open = folder / "open";
    fs::create_directories(fs::path(open) / "larkwheel");
    fs::permissions(fs::path(open) / "larkwheel", fs::perms::owner_all);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    const std::string planted = open + "/larkwheel/scheduler-" + name + ".datafolder";
    folder.Write("open/larkwheel/scheduler-" + name + ".datafolder", "/home/other/planted");
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), std::nullopt) << "the planted answer was read";
    ASSERT_TRUE(Scheduler::PublishDataFolder(instance, "/srv/real"));
    EXPECT_EQ(TempFolder::Read(planted), "/home/other/planted");
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), "/srv/real"); // beside the kernel objects
}

// A link in the place of the file itself is replaced, not followed.
TEST_F(PublishedDataFolder, ALinkInThePlaceOfTheFileIsReplacedNotFollowed) {
    const std::string victim = folder.Write("notes.txt", "the user's notes");
    fs::create_directory(folder / "larkwheel");
    fs::permissions(folder / "larkwheel", fs::perms::owner_all);
    const std::string published = folder / ("larkwheel/scheduler-" + name + ".datafolder");
    fs::create_symlink(victim, published);
    EXPECT_EQ(Scheduler::ReadPublishedDataFolder(instance), std::nullopt) << "a link was read";
    ASSERT_TRUE(Scheduler::PublishDataFolder(instance, "/srv/real"));
    EXPECT_EQ(TempFolder::Read(victim), "the user's notes");
    EXPECT_FALSE(fs::is_symlink(published));
    EXPECT_EQ(TempFolder::Read(published), "/srv/real");
}

} // namespace
