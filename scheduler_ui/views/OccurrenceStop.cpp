/*
 * Stops chosen schedule occurrences in two passes. The first pass writes every request in one
 * transaction: it cancels an occurrence that has no run, or asks its run to abort. The second pass
 * reads each row back through StatusLeftUnchanged and collects the rows that did not reach a
 * stopped status. Only this read-back shows which requests took effect, because the write calls
 * return nothing.
 */
#include "scheduler_ui/views/OccurrenceStop.h"

#include "data/RunStatus.h"
#include "data/SchedulerException.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/JobInstance.h"
#include "scheduler_ui/context/OneTransaction.h"
#include "wx_common/TimeText.h"

#include <optional>

namespace {

// The status the row shows now, when the request did not take effect; none when it did.
std::optional<int32_t> StatusLeftUnchanged(DataManager::Database& database,
                                           const OccurrenceStopRequest& request) {
    using namespace Scheduler::Db;
    namespace RunStatus = Scheduler::RunStatus;
    // An empty runId means there is no run to abort, so the occurrence's own Status is read, and
    // only kCancelled counts as done.
    if (request.runId.empty()) {
        int32_t status = ExpandedScheduledItem(request.occurrenceId, database).GetFieldInt(u"Status");
        return status == RunStatus::kCancelled ? std::nullopt : std::optional<int32_t>(status);
    }
    // For a run, either abort status counts as done, since kAbortInitiated means the request was
    // accepted.
    int32_t status = JobInstance(request.runId, database).GetFieldInt(u"JobInstanceStatus");
    // Aborted already: the scheduler acted on the request at once.
    return status == RunStatus::kAbortInitiated || status == RunStatus::kAborted
               ? std::nullopt
               : std::optional<int32_t>(status);
}

std::u16string RowText(const OccurrenceStopRequest& request) {
    return request.jobName + u" (scheduled for " + FormatTimeText(request.scheduledFor) + u")";
}

} // namespace

std::u16string StopOccurrences(DataManager::Database& database,
                               const std::vector<OccurrenceStopRequest>& requests) {
    // Every write commits before any read, so each status read below already reflects the whole
    // batch.
    RunInOneTransaction(database, [&] {
        for (const OccurrenceStopRequest& request : requests) {
            if (request.runId.empty()) {
                Scheduler::Db::ExpandedScheduledItem::CancelIfNotStarted(request.occurrenceId, database);
            } else {
                Scheduler::Db::JobInstance::RequestAbortIfRunning(request.runId, database);
            }
        }
    });
    std::u16string unchanged;
    for (const OccurrenceStopRequest& request : requests) {
        std::u16string now;
        try {
            if (std::optional<int32_t> status = StatusLeftUnchanged(database, request)) {
                now = u"it is now \"" + Scheduler::RunStatus::Text(*status) + u"\"";
            }
        } catch (const Scheduler::Exception& error) {
            // A row deleted meanwhile is reported as gone, and any other failure reaches the
            // caller.
            if (error.code != Scheduler::Exception::kInvalidRow) {
                throw;
            }
            now = u"it no longer exists";
        }
        if (!now.empty()) {
            // Each entry starts with a newline, so every occurrence gets its own line under the
            // heading.
            unchanged += u"\n" + RowText(request) + u": " + now + u".";
        }
    }
    // An empty result tells the caller that every request took effect.
    if (unchanged.empty()) {
        return u"";
    }
    return u"The status of these occurrences changed before the request reached them, so they were left as "
           u"they are:" +
           unchanged;
}
