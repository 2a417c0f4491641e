#pragma once

#include <wx/defs.h>

// The command ids of the front end's menus, toolbars and views, shared with the main frame's menu.
namespace CommandIds {

constexpr int kJobGroupsToolbarProperties = 135; // the job-groups pane's one toolbar button
constexpr int kFilterFrom = 32779;
constexpr int kFilterTo = 32780;
constexpr int kCancelOccurrence = 32803;
constexpr int kScheduledJobProperties = 32804;
constexpr int kFilterFromLabel = 32784;
constexpr int kFilterToLabel = 32785;
constexpr int kFilter1 = 32786;
constexpr int kFilter2 = 32787;
constexpr int kExecuteFilter = 32794;
constexpr int kNewJob = 32795;
constexpr int kNewJobGroup = 32796;
constexpr int kProperties = 32798;
constexpr int kDelete = 32810;
constexpr int kEditJobSyntax = 32825;
constexpr int kJobStatus = 32850;
// The document's Save, which the scheduler views never offer.
constexpr int kSave = wxID_SAVE;

} // namespace CommandIds

// The ids of the context menus.
namespace MenuIds {

constexpr int kJobGroups = 318;
constexpr int kScheduledJobs = 325;
constexpr int kJobs = 352;

} // namespace MenuIds
