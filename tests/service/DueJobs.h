#pragma once
// Jobs that the real service runs at its next look, saved through a client of that service as the
// program saves them.
#include "ChannelExchange.h"
#include "SchedulerFixture.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/complex/JobCpx.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/ExpandedScheduledItem.h"
#include "helpers/TextConversion.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// A client of the instance's service, whose saves pulse that service's change events, as the
// program's do: without them the service sees a change only at its next timed look. Answered once
// the service serves: a service just started may take longer on a loaded machine than one
// exchange waits for it.
inline std::unique_ptr<DataManager::SharedMemSqliteConnection> ConnectTo(const std::string& instance) {
    AwaitService(instance);
    Scheduler::Db::DataObjectVersion::SetChangeEventInstance(Larkwheel::Helper::Utf8ToWide(instance));
    Scheduler::SharedMem::ChannelNames names =
        Scheduler::SharedMem::MainDatabaseChannel(Larkwheel::Helper::Utf8ToWide(instance));
    return std::make_unique<DataManager::SharedMemSqliteConnection>(
        std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping, names.serverEvent,
                                                       names.clientEvent));
}

inline std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A job with an occurrence that fell due a little while ago by a clock `clockOffset` seconds ahead
// of the computer's, well inside the minute the scheduler still runs it in: a service going by that
// clock runs it at its next look, which the saved occurrence's change event brings about. An
// occurrence of this very second would still be ahead of a look that began in the second before,
// whose planning would then remove it as one its rule (a run in 2099) does not want.
inline std::string AddJobJustDue(DataManager::Database& client, const std::string& script,
                                 const std::u16string& name = u"Sleeps", std::int64_t clockOffset = 0) {
    Scheduler::Complex::JobCpx job;
    job.GetJob().SetField(u"JobName", name);
    job.GetJob().SetJobLarkwheelSource(Larkwheel::Helper::Utf8ToWide(script));
    OneOffAt(UtcSeconds(2099, 1, 1, 0, 0))(*job.AddItem().GetScheduledItem());
    job.Save(client);
    const std::u16string ruleId = job.GetItems().front()->GetScheduledItem()->GetScheduledItemID();
    const std::int64_t due = SecondsNow() + clockOffset - 10;
    Scheduler::Db::ExpandedScheduledItem occurrence;
    occurrence.SetField(u"ExpandedKey", ruleId + u"|" + Larkwheel::Helper::Utf8ToWide(std::to_string(due)));
    occurrence.SetField(u"ScheduledItemID", ruleId);
    occurrence.SetFieldInt64(u"OccurrenceDateTime", due);
    occurrence.Save(client);
    return Larkwheel::Helper::WideToUtf8(job.GetJob().GetJobID());
}
