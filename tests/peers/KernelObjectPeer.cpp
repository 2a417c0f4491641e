// The other process of the kernel-object tests. Each command acts on objects by name and answers
// through its exit code: 0 done or signalled, 1 timed out, 2 an object could not be made or opened,
// 3 a check failed, 64 a bad command line.
#include "platform/kernel_objects/KernelObjectFolder.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/SharedMemory.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Platform;

constexpr int kDone = 0;
constexpr int kTimedOut = 1;
constexpr int kNoObject = 2;
constexpr int kCheckFailed = 3;
constexpr int kUsage = 64;

// The block that the mutual-exclusion command shares with the test.
struct ExclusionCounters {
    std::atomic<int32_t> inside;
    std::atomic<int32_t> rounds;
};

uint32_t ToNumber(std::string_view text) {
    uint32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The test that started this process; read first thing, while it surely still runs.
const pid_t startedBy = getppid();

// Sleeps until the test kills this process, or ends it once the test has gone without doing so
// (it failed on the way or was killed itself): a holder left running would keep the test's output,
// and so CTest, waiting.
[[noreturn]] void SleepUntilKilled() {
    while (getppid() == startedBy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::_Exit(kDone);
}

bool SetEvent(const std::string& name) {
    auto event = SharedEvent::Open(name, SharedEvent::Access::ModifyOnly);
    if (!event) {
        return false;
    }
    event->Set();
    return true;
}

int WaitEvent(const std::string& name, uint32_t timeoutMs) {
    auto event = SharedEvent::Open(name, SharedEvent::Access::Full);
    if (!event) {
        return kNoObject;
    }
    return WaitForObject(*event, timeoutMs) == kWaitObject0 ? kDone : kTimedOut;
}

int PulseEvent(const std::string& name) {
    auto event = SharedEvent::Open(name, SharedEvent::Access::ModifyOnly);
    if (!event) {
        return kNoObject;
    }
    event->Set();
    event->Reset();
    return kDone;
}

// Makes an event, set, and never closes it: the test kills this process.
int HoldEvent(const std::string& name, const std::string& ready) {
    auto event = SharedEvent::Create(name, true);
    if (!event || !SetEvent(ready)) {
        return kNoObject;
    }
    SleepUntilKilled();
}

// Takes one count of the semaphore and keeps it until killed.
int HoldSemaphore(const std::string& name, const std::string& ready) {
    auto semaphore = SharedSemaphore::Create(name, 1, 1);
    if (!semaphore || WaitForObject(*semaphore, kInfinite) != kWaitObject0 || !SetEvent(ready)) {
        return kNoObject;
    }
    SleepUntilKilled();
}

// Takes the 1/1 semaphore `rounds` times and checks that nobody else is inside meanwhile.
int Exclusive(const std::string& semaphoreName, const std::string& memoryName, uint32_t rounds) {
    auto semaphore = SharedSemaphore::Create(semaphoreName, 1, 1);
    auto memory = SharedMemory::Create(memoryName, sizeof(ExclusionCounters));
    if (!semaphore || !memory) {
        return kNoObject;
    }
    auto* counters = static_cast<ExclusionCounters*>(memory->Data());
    bool overlapped = false;
    for (uint32_t i = 0; i < rounds; ++i) {
        if (WaitForObject(*semaphore, kInfinite) != kWaitObject0) {
            return kNoObject;
        }
        overlapped |= counters->inside.fetch_add(1) != 0;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        counters->inside.fetch_sub(1);
        counters->rounds.fetch_add(1);
        semaphore->Release(1);
    }
    return overlapped ? kCheckFailed : kDone;
}

// Counts the descriptors of kernel objects this process inherited; there must be none. Named
// objects are files in the user's folder of kernel objects (or that folder itself), unnamed ones
// memory files named "larkwheel"; any other open file (such as CTest's log under a checkout named
// larkwheel) is none of them.
int CountObjectDescriptors() {
    const std::string folder = KernelObjectFolderPath();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target == folder || target.rfind(folder + "/", 0) == 0 ||
            target.rfind("/memfd:larkwheel", 0) == 0) {
            ++count;
        }
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto is = [&](std::string_view command, size_t operands) {
        return !args.empty() && args[0] == command && args.size() == operands + 1;
    };
    if (is("wait", 2)) {
        return WaitEvent(args[1], ToNumber(args[2]));
    }
    if (is("set", 1)) {
        return SetEvent(args[1]) ? kDone : kNoObject;
    }
    if (is("pulse", 1)) {
        return PulseEvent(args[1]);
    }
    if (is("hold-event", 2)) {
        return HoldEvent(args[1], args[2]);
    }
    if (is("hold-semaphore", 2)) {
        return HoldSemaphore(args[1], args[2]);
    }
    if (is("exclusive", 3)) {
        return Exclusive(args[1], args[2], ToNumber(args[3]));
    }
    if (is("count-object-descriptors", 0)) {
        return CountObjectDescriptors();
    }
    return kUsage;
}
