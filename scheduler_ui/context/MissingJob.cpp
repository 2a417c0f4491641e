/*
 * Words the message for a deleted job and looks up the job's last loaded name in the updater's
 * snapshot, if an updater exists.
 */
#include "scheduler_ui/context/MissingJob.h"

#include "scheduler_ui/context/UiDataContext.h"

std::u16string MissingJobMessage(const std::optional<std::u16string>& name) {
    if (!name) {
        return u"The job was not found: it has been deleted.";
    }
    return u"The job '" + *name + u"' was not found: it has been deleted.";
}

// With no updater, before its start or after it was destroyed, the name stays unknown.
std::optional<std::u16string> LastKnownJobName(const UiDataContext& data, const std::u16string& jobId) {
    std::shared_ptr<Scheduler::DataUpdaters::JobAndGroups> updater = data.GetUpdater();
    return updater ? updater->FindJobName(jobId) : std::nullopt;
}
