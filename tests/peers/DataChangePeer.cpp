// The other process of the change-event tests: reads a table's counter through its own connection,
// tells the test it is about to wait, then waits on the table's change event. Each time the event
// wakes it, it reads the counter again; once the counter has risen it writes "<before> <after>" to
// the result file. Exit codes: 0 woken and risen, 1 timed out, 2 a failure, 64 a bad command line.
//
//   data_change_peer <channel instance> <table> <ready event name> <result file> <timeout ms>
#include "data/ChannelProtocol.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/db/DataObjectVersion.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kWoken = 0;
constexpr int kTimedOut = 1;
constexpr int kFailed = 2;
constexpr int kUsage = 64;

int WaitForRise(const std::string& instance, const std::u16string& table, const std::u16string& readyName,
                const std::string& resultFile, uint32_t timeoutMs) {
    using Scheduler::Db::DataObjectVersion;
    DataObjectVersion::SetChangeEventInstance(Utf8ToWide(instance));
    auto names = Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(instance));
    DataManager::SharedMemSqliteConnection db(std::make_unique<Scheduler::SharedMem::Client>(
        names.semaphore, names.mapping, names.serverEvent, names.clientEvent));
    const int32_t before = DataObjectVersion::GetVersion(db, table);
    Threading::Event* changed = DataObjectVersion::GetChangeEvent(table);
    Threading::Event ready(readyName);
    ready.SetState(true);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0 ||
            Platform::WaitForObject(*changed->Handle(), static_cast<uint32_t>(left.count())) !=
                Platform::kWaitObject0) {
            return kTimedOut;
        }
        // Any process may pulse the event; only a risen counter says this table changed.
        const int32_t after = DataObjectVersion::GetVersion(db, table);
        if (after > before) {
            std::ofstream(resultFile) << before << ' ' << after;
            return kWoken;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        return kUsage;
    }
    try {
        return WaitForRise(argv[1], Utf8ToWide(argv[2]), Utf8ToWide(argv[3]), argv[4],
                           static_cast<uint32_t>(std::stoul(argv[5])));
    } catch (...) {
        return kFailed;
    }
}
