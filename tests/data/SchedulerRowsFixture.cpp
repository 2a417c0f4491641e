/*
 * Defines the two makers of SchedulerRows written out of line. Each fills a new row, saves it
 * through the recording connection and returns the key the save generated.
 */
#include "SchedulerRowsFixture.h"

#include "data/db/ExpandedScheduledItem.h"
#include "data/db/JobInstance.h"

std::u16string SchedulerRows::StoredOccurrence(const std::u16string& ruleId, int32_t status, int64_t due,
                                               const std::u16string& runId) {
    Scheduler::Db::ExpandedScheduledItem occurrence;
    occurrence.SetField(u"ScheduledItemID", ruleId);
    // The key joins the rule id, "@" and the due time cast to 32 bits: rule r due at 60 gives
    // r@60.
    occurrence.SetField(u"ExpandedKey", ruleId + u"@" + IntToWString(static_cast<int32_t>(due)));
    occurrence.SetField(u"JobInstanceID", runId);
    occurrence.SetFieldInt64(u"OccurrenceDateTime", due);
    occurrence.SetFieldInt(u"Status", status);
    occurrence.Save(db);
    return occurrence.GetExpandedScheduledItemID();
}

std::u16string SchedulerRows::StoredRun(const std::u16string& jobId, int32_t status) {
    Scheduler::Db::JobInstance run;
    run.SetField(u"JobID", jobId);
    run.SetFieldInt(u"JobInstanceStatus", status);
    run.Save(db);
    return run.GetJobInstanceID();
}
