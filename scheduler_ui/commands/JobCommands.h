#pragma once

#include <functional>
#include <string>
#include <vector>

class UiDataContext;
class wxWindow;

// The job commands: the one implementation of creating, editing and deleting jobs and groups, of
// showing a run's status and of opening a job's script, which the views, the "Job Groups" pane, the
// main frame and the script editor share. The start-up builds them once with the data context, the
// window that owns their dialogs (the main frame) and the way to open a job's script; whoever runs
// a command is handed them. They run on the UI thread, are modal or synchronous, and catch nothing:
// the calling command shows a Scheduler::Exception's message itself.
class JobCommands {
public:
    using OpenJobScript = std::function<void(const std::u16string& jobId)>;

    JobCommands(UiDataContext& data, wxWindow* dialogOwner, OpenJobScript openJobScript);
    JobCommands(const JobCommands&) = delete;
    JobCommands& operator=(const JobCommands&) = delete;

    // The connections and the updater the commands work on, which the windows that run them read too.
    UiDataContext& Data() const { return data_; }

    // The job properties sheet for a new job in the group (empty: none), storing the script at its
    // save; the saved job's id, or "" when the user cancelled. Opens the script in the editor when
    // the user asked for it.
    std::u16string NewJob(const std::u16string& groupId, const std::u16string& script);
    void ShowJobProperties(const std::u16string& jobId);
    void NewJobGroup(const std::u16string& parentId);
    void EditJobGroup(const std::u16string& groupId);
    // Each asks first; No sends nothing. A row that is gone throws (201) before the question.
    void DeleteJob(const std::u16string& jobId);
    void DeleteJobGroup(const std::u16string& groupId);
    // Deletes the groups, then the jobs, in one request; no question of its own.
    void DeleteJobsAndGroups(const std::vector<std::u16string>& jobIds,
                             const std::vector<std::u16string>& groupIds);
    // The status sheet of one occurrence and its run (an empty run id: it has not run).
    void ShowJobInstanceStatus(const std::u16string& jobInstanceId,
                               const std::u16string& expandedScheduledItemId);
    // The job's stored script in a script window of the editor.
    void EditJobSyntax(const std::u16string& jobId);

private:
    UiDataContext& data_;
    wxWindow* dialogOwner_;
    OpenJobScript openJobScript_;
};
