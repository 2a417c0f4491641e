#include "scheduler_ui/context/ServiceConnection.h"

#include "data/FormatLastError.h"
#include "data/SchedulerException.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "scheduler_ui/controls/PollingThread.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// The channel's own text for an exchange that no service takes.
const char16_t* const kNotResponding = u"ScheduledJobs service is not responding.";
// How often a wait for the service looks again.
constexpr int kServiceLookMs = 50;

std::unique_ptr<Scheduler::SharedMem::Client> NewClient(const Scheduler::SharedMem::ChannelNames& names) {
    return std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping, names.serverEvent,
                                                          names.clientEvent);
}

} // namespace

ServiceConnection::ServiceConnection(const Scheduler::SharedMem::ChannelNames& names)
    : SharedMemSqliteConnection(NewClient(names)),
      serviceLock_(Platform::SharedSemaphore::Create(
          Larkwheel::Helper::WideToUtf8(Scheduler::SharedMem::ServiceLockName(names.mapping)), 1, 1)) {
    if (!serviceLock_) {
        throw Scheduler::Exception(DataManager::FormatLastError());
    }
}

ServiceConnection::~ServiceConnection() = default;

bool ServiceConnection::ServiceIsRunning() {
    // Taking the lock means that no service holds it; it is given back at once. The connections of
    // this process look one at a time: another one's look, holding the lock for that moment, would
    // pass for a running service, and the exchange would then wait out the channel's whole time.
    static std::mutex looking;
    std::lock_guard<std::mutex> oneAtATime(looking);
    if (Platform::WaitForObject(*serviceLock_, 0) != Platform::kWaitObject0) {
        return true;
    }
    serviceLock_->Release(1);
    return false;
}

void ServiceConnection::AwaitService() {
    // A service that is starting takes its lock within the opener's time, as the channel would
    // wait for it; a refresh thread asked to stop gives up at once.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Scheduler::SharedMem::kOpenerTimeoutMs);
    while (!ServiceIsRunning()) {
        if (std::chrono::steady_clock::now() >= deadline || PollingThread::IsStoppingOnThisThread()) {
            throw Scheduler::Exception(kNotResponding);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kServiceLookMs));
    }
}

DataManager::ResultSet ServiceConnection::Execute(const std::u16string& statement) {
    const bool queued = GetCurrentTransaction() != nullptr &&
                        (DataManager::IsModifyingStatement(statement) || statement == u"BEGIN TRANSACTION");
    if (!queued) {
        AwaitService();
    }
    return SharedMemSqliteConnection::Execute(statement);
}
