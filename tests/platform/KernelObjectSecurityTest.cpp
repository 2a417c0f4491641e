// Named kernel objects belong to the user who runs the program: created owner-only, and refused
// when someone else owns the name.
#include "platform/LastError.h"
#include "platform/PeerProcess.h"
#include "platform/SharedEvent.h"
#include "platform/SharedMemory.h"
#include "platform/SharedObjectName.h"
#include "platform/SharedSemaphore.h"
#include "support/UniqueObjectName.h"

#include <fcntl.h>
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

class KernelObjectSecurity : public testing::TestWithParam<ObjectMaker> {};

TEST_P(KernelObjectSecurity, IsCreatedOwnerOnlyWhateverTheUmask) {
    std::string name = UniqueObjectName("Mode");
    // This umask would leave the owner without write access.
    mode_t previous = umask(0277);
    std::shared_ptr<void> object = GetParam()(name);
    umask(previous);
    ASSERT_TRUE(object);

    struct stat status {};
    ASSERT_EQ(stat(("/dev/shm" + *SharedObjectName(name)).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, geteuid());
}

TEST_P(KernelObjectSecurity, IsRefusedWhenAnotherUserOwnsTheName) {
    std::string name = UniqueObjectName("Planted");
    std::string posixName = *SharedObjectName(name);
    int planted = shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(planted, 0);
    const uid_t stranger = geteuid() + 4242;
    bool chowned = fchown(planted, stranger, stranger) == 0;
    close(planted);
    if (!chowned) {
        shm_unlink(posixName.c_str());
        GTEST_SKIP() << "only root can give a file to another user here";
    }
    SetLastError(kErrorSuccess);
    EXPECT_FALSE(GetParam()(name));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);

    struct stat status {};
    ASSERT_EQ(stat(("/dev/shm" + posixName).c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, stranger) << "the planted file is left alone";
    shm_unlink(posixName.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KernelObjectSecurity,
                         testing::Values(&MakeEvent, &MakeSemaphore, &MakeMemory), [](const auto& info) {
                             return std::string(info.index == 0   ? "Event"
                                                : info.index == 1 ? "Semaphore"
                                                                  : "Memory");
                         });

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
