// Named kernel objects belong to the user who runs the program: created owner-only in a folder no
// one else can write, and refused when someone else owns the name.
#include "platform/PeerProcess.h"
#include "platform/kernel_objects/KernelObjectFolder.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/SharedMemory.h"
#include "platform/kernel_objects/SharedObjectName.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/system/LastError.h"
#include "support/OtherAccount.h"
#include "support/TempFolder.h"
#include "support/UniqueObjectName.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

namespace {

// Makes or opens an object of one kind; null on failure.
using ObjectMaker = std::shared_ptr<void> (*)(const std::string& name);

std::shared_ptr<void> MakeEvent(const std::string& name) {
    return SharedEvent::Create(name, true);
}
std::shared_ptr<void> MakeSemaphore(const std::string& name) {
    return SharedSemaphore::Create(name, 1, 1);
}
std::shared_ptr<void> MakeMemory(const std::string& name) {
    return SharedMemory::Create(name, 4096);
}

std::string ObjectPath(const std::string& name) {
    return KernelObjectFolderPath() + "/" + *SharedObjectName(name);
}

class KernelObjectSecurity : public testing::TestWithParam<ObjectMaker> {};

TEST_P(KernelObjectSecurity, IsCreatedOwnerOnlyWhateverTheUmask) {
    std::string name = UniqueObjectName("Mode");
    // This umask would leave the owner without write access.
    mode_t previous = umask(0277);
    std::shared_ptr<void> object = GetParam()(name);
    umask(previous);
    ASSERT_TRUE(object);

    struct stat status {};
    ASSERT_EQ(stat(ObjectPath(name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, geteuid());
}

TEST_P(KernelObjectSecurity, IsRefusedWhenAnotherUserOwnsTheName) {
    std::string name = UniqueObjectName("Planted");
    ASSERT_TRUE(GetParam()(name + "Folder")) << "the folder of kernel objects exists";
    const std::string path = ObjectPath(name);
    int planted = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(planted, 0);
    const uid_t stranger = geteuid() + 4242;
    bool chowned = fchown(planted, stranger, stranger) == 0;
    close(planted);
    if (!chowned) {
        unlink(path.c_str());
        GTEST_SKIP() << "only root can give a file to another user here";
    }
    SetLastError(kErrorSuccess);
    EXPECT_FALSE(GetParam()(name));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);

    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, stranger) << "the planted file is left alone";
    unlink(path.c_str());
}

TEST_P(KernelObjectSecurity, AnotherAccountCanNeitherPlantNorBlockAName) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::string name = UniqueObjectName("Blocked");
    ASSERT_TRUE(GetParam()(name + "Folder")) << "the folder of kernel objects exists";
    const std::string path = ObjectPath(name);
    // Where the other account would plant the name: in the folder, and where earlier builds kept
    // their objects (a shared sticky folder, in which the owner of the name could not remove it).
    const std::string shared = "/dev/shm/larkwheel." + std::to_string(geteuid()) + "." + name;
    int planted = OtherAccount::Run([&] {
        int inFolder = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (inFolder >= 0 || errno != EACCES) {
            return 1;
        }
        // Where /dev/shm exists it takes the name; nothing of this user looks there any more.
        open(shared.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        return 0;
    });
    ASSERT_EQ(planted, 0) << "the other account planted the name in the folder, or could not act at all";
    EXPECT_TRUE(GetParam()(name)) << "the object is made whatever the other account planted";
    unlink(shared.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KernelObjectSecurity,
                         testing::Values(&MakeEvent, &MakeSemaphore, &MakeMemory), [](const auto& info) {
                             return std::string(info.index == 0   ? "Event"
                                                : info.index == 1 ? "Semaphore"
                                                                  : "Memory");
                         });

TEST(KernelObjectFolder, IsTheUsersOwnAndClosedToEveryoneElse) {
    ASSERT_GE(KernelObjectFolder(), 0);
    struct stat status {};
    ASSERT_EQ(lstat(KernelObjectFolderPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, geteuid());
}

struct RuntimeCase {
    const char* what;
    mode_t mode;
    bool otherOwner;
    bool link;
    bool usesRuntimeFolder;
};

class KernelObjectFolderChoice : public testing::TestWithParam<RuntimeCase> {};

TEST_P(KernelObjectFolderChoice, TakesTheRuntimeFolderOnlyWhenItIsTheUsersAlone) {
    const RuntimeCase& runtime = GetParam();
    TempFolder root;
    const uint32_t uid = geteuid();
    const std::string folder = root / std::to_string(uid);
    if (runtime.mode != 0) {
        std::filesystem::create_directory(runtime.link ? root / "target" : folder);
        ASSERT_EQ(chmod((runtime.link ? root / "target" : folder).c_str(), runtime.mode), 0);
        if (runtime.link) {
            std::filesystem::create_directory_symlink(root / "target", folder);
        }
        if (runtime.otherOwner && chown(folder.c_str(), uid + 4242, uid + 4242) != 0) {
            GTEST_SKIP() << "only root can give a folder to another user here";
        }
    }
    const std::string chosen = KernelObjectFolderPath(root.Path().string(), uid, "/home/someone");
    EXPECT_EQ(chosen, runtime.usesRuntimeFolder ? folder + "/larkwheel-objects"
                                                : std::string("/home/someone/.larkwheel-objects"));
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelObjectFolderChoice,
                         testing::Values(RuntimeCase{"Missing", 0, false, false, false},
                                         RuntimeCase{"OwnedAndPrivate", 0700, false, false, true},
                                         RuntimeCase{"OpenToOthers", 0755, false, false, false},
                                         RuntimeCase{"GroupWritable", 0770, false, false, false},
                                         RuntimeCase{"OfAnotherUser", 0700, true, false, false},
                                         RuntimeCase{"ALink", 0700, false, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(KernelObjectFolderChoice, HasNoAnswerWithoutRuntimeFolderAndHome) {
    TempFolder root;
    EXPECT_EQ(KernelObjectFolderPath(root.Path().string(), geteuid(), ""), "");
}

// What a failure to make a named object tells of the folder: the one tried, and how it was chosen.
TEST(KernelObjectFolderChoice, IsToldByTheFolderTriedOrWhyThereIsNone) {
    TempFolder root;
    const uint32_t uid = geteuid();
    const std::string runtime = root / std::to_string(uid);
    const std::string rule =
        "('" + runtime + "' is used only when it is a folder of the user's own with mode 0700";
    EXPECT_EQ(KernelObjectFolderText(root.Path().string(), uid, ""),
              "no folder " + rule + ", and the user database gives the user no home)");
    EXPECT_EQ(KernelObjectFolderText(root.Path().string(), uid, "/nonexistent"),
              "the folder '/nonexistent/.larkwheel-objects' in the user's home " + rule + ")");
    std::filesystem::create_directory(runtime);
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    EXPECT_EQ(KernelObjectFolderText(root.Path().string(), uid, "/nonexistent"),
              "the folder '" + runtime + "/larkwheel-objects'");
}

TEST(KernelObjectDescriptors, AreClosedWhenAProgramIsStarted) {
    std::vector<std::shared_ptr<void>> objects;
    for (const std::string& name : {UniqueObjectName("Exec"), std::string()}) {
        for (ObjectMaker make : {&MakeEvent, &MakeSemaphore, &MakeMemory}) {
            // Each kind under a name of its own: the kinds share one namespace.
            objects.push_back(make(name.empty() ? name : name + std::to_string(objects.size())));
            ASSERT_TRUE(objects.back());
        }
    }
    PeerProcess peer({"count-object-descriptors"});
    EXPECT_EQ(peer.Wait(), 0) << "descriptors of kernel objects the peer inherited";
}

} // namespace
