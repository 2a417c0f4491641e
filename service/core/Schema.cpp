/*
 * Holds the SQL that makes the tables, indexes and view of the service's two kinds of database,
 * and three lists drawn from it. The lists are the statements to run, in order, for a kind; the
 * tables that get a DataObjectVersions row; and the object names handed to the Authorizer. Every
 * statement says IF NOT EXISTS, so SchedulerDatabase can run the whole list on each start: an
 * existing database gains only the objects it lacks and loses no rows. Some statements end in a
 * semicolon and some do not; CreateSchema adds one where it is missing before joining them into
 * one script.
 */
#include "service/core/Schema.h"

#include "data/RunStatus.h"

namespace SchedulerService {

namespace {

// The statements are the ones the data layer's row types describe, character for character, so
// that a database made here is the one they would make themselves.
const char* const kJobGroups =
    "CREATE TABLE IF NOT EXISTS JobGroups(JobGroupID TEXT NOT NULL PRIMARY KEY,JobGroupName TEXT NOT NULL,"
    "JobGroupDescription TEXT,ParentJobGroupID TEXT CONSTRAINT [FK_JobGroups_JobGroups_ParentJobGroupID] "
    "REFERENCES [JobGroups]([JobGroupID]) ON DELETE CASCADE);";
// Keeps a group's name unique among its siblings; groups whose ParentJobGroupID is NULL are left
// to the next index.
const char* const kJobGroupsNameIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS UQ_JobGroups_JobGroupName_ParentJobGroupID "
    "ON JobGroups(JobGroupName,ParentJobGroupID)";

// SQLite's unique indexes hold NULLs distinct, so the index above never compares two top-level
// groups with each other; this one keeps their names unique as well.
const char* const kTopLevelJobGroupNameIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS UQ_JobGroups_JobGroupName_TopLevel ON JobGroups(JobGroupName) "
    "WHERE ParentJobGroupID IS NULL";

// JobGroupID may be NULL, for a job outside any group. The constraint declares that deleting a
// group deletes its jobs, as deleting a parent group deletes its subgroups in JobGroups.
const char* const kJobs =
    "CREATE TABLE IF NOT EXISTS Jobs(JobID TEXT NOT NULL PRIMARY KEY,JobName TEXT NOT NULL,JobDescription "
    "TEXT,"
    "JobLarkwheelSource TEXT,JobGroupID TEXT CONSTRAINT [FK_JobGroups_Jobs_JobGroupID] REFERENCES "
    "[JobGroups]([JobGroupID]) ON DELETE CASCADE,IsActive INTEGER);";
const char* const kJobsNameIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS UQ_Jobs_JobName_JobGroupID ON Jobs(JobName,JobGroupID)";

// The same for the jobs outside any group.
const char* const kUngroupedJobNameIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS UQ_Jobs_JobName_Ungrouped ON Jobs(JobName) WHERE JobGroupID IS NULL";

// A recurrence rule of a job: each of year, month, day, hour and minute has a start, an end and a
// step, and each weekday has an INTEGER column of its own.
const char* const kScheduledItems =
    "CREATE TABLE IF NOT EXISTS ScheduledItems(ScheduledItemID TEXT NOT NULL PRIMARY KEY,JobID TEXT NOT NULL "
    "CONSTRAINT [FK_Jobs_ScheduledItems_JobID] REFERENCES [Jobs]([JobID]) ON DELETE CASCADE,IsActive INTEGER,"
    "Description TEXT,YearStart INTEGER,YearEnd INTEGER,YearRecurrenceStep INTEGER,MonthStart INTEGER,"
    "MonthEnd INTEGER,MonthRecurrenceStep INTEGER,DayStart INTEGER,DayEnd INTEGER,DayRecurrenceStep INTEGER,"
    "HourStart INTEGER,HourEnd INTEGER,HourRecurrenceStep INTEGER,MinuteStart INTEGER,MinuteEnd INTEGER,"
    "MinuteRecurrenceStep INTEGER,Monday INTEGER,Tuesday INTEGER,Wednesday INTEGER,Thursday INTEGER,"
    "Friday INTEGER,Saturday INTEGER,Sunday INTEGER,LastOccurredDateTime INTEGER);";
// Lets a job's rules be found by JobID, including by the cascade from Jobs, without scanning the
// table.
const char* const kScheduledItemsJobIndex =
    "CREATE INDEX IF NOT EXISTS IX_ScheduledItems_JobID ON ScheduledItems(JobID)";

const char* const kJobInstances =
    "CREATE TABLE IF NOT EXISTS JobInstances(JobInstanceID TEXT NOT NULL PRIMARY KEY,JobID TEXT NOT NULL "
    "CONSTRAINT [FK_Jobs_JobInstances_JobID] REFERENCES [Jobs]([JobID]) ON DELETE CASCADE,StartedAt INTEGER,"
    "FinishedAt INTEGER,JobInstanceStatus INTEGER,JobInstanceStatusDescription TEXT);";
const char* const kJobInstancesJobIndex =
    "CREATE INDEX IF NOT EXISTS IX_JobInstances_JobID ON JobInstances(JobID)";

// The scheduler looks at every pass for the runs in progress that are not its own (left by an
// earlier start of the service): the open runs are few, the runs a month's worth or more.
// The scheduler's queries name the statuses in the same words, which lets SQLite use the index.
const std::string kOpenJobInstancesIndex =
    "CREATE INDEX IF NOT EXISTS IX_JobInstances_Open ON JobInstances(JobInstanceStatus) "
    "WHERE JobInstanceStatus IN (" +
    Scheduler::RunStatus::SqlList(Scheduler::RunStatus::kOpen) + ")";

// One occurrence of a rule. JobInstanceID may be NULL, for an occurrence without a run, and the
// unique index on ExpandedKey keeps any key from being stored twice.
const char* const kExpandedScheduledItems =
    "CREATE TABLE IF NOT EXISTS ExpandedScheduledItems(ExpandedScheduledItemID TEXT NOT NULL PRIMARY KEY,"
    "JobInstanceID TEXT CONSTRAINT [FK_JobInstances_ExpandedScheduledItems_JobInstanceID] REFERENCES "
    "[JobInstances]([JobInstanceID]) ON DELETE CASCADE,ExpandedKey TEXT NOT NULL,ScheduledItemID TEXT NOT "
    "NULL "
    "CONSTRAINT [FK_ScheduledItems_ExpandedScheduledItems_ScheduledItemID] REFERENCES "
    "[ScheduledItems]([ScheduledItemID]) ON DELETE CASCADE,OccurrenceDateTime INTEGER,InvokedDateTime "
    "INTEGER,"
    "Status INTEGER)";
const char* const kExpandedKeyIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS UQ_ExpandedScheduledItems_ExpandedKey ON "
    "ExpandedScheduledItems(ExpandedKey)";
const char* const kExpandedJobInstanceIndex =
    "CREATE INDEX IF NOT EXISTS IX_ExpandedScheduledItems_JobInstanceID ON "
    "ExpandedScheduledItems(JobInstanceID)";

// The scheduler's passes look for occurrences by status and time (due, next pending) and the views
// by time; the table grows by every rule's occurrences and keeps a month of them or more. Databases
// made before these existed get them when the service starts.
const char* const kExpandedStatusTimeIndex =
    "CREATE INDEX IF NOT EXISTS IX_ExpandedScheduledItems_Status_OccurrenceDateTime ON "
    "ExpandedScheduledItems(Status,OccurrenceDateTime)";
const char* const kExpandedTimeIndex =
    "CREATE INDEX IF NOT EXISTS IX_ExpandedScheduledItems_OccurrenceDateTime "
    "ON ExpandedScheduledItems(OccurrenceDateTime)";

const char* const kSettings = "CREATE TABLE IF NOT EXISTS Settings(SettingID TEXT NOT NULL PRIMARY KEY,"
                              "SettingName TEXT NOT NULL,SettingValue TEXT);";
const char* const kSettingsNameIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS UQ_Settings_SettingName ON Settings(SettingName)";

// One row per counted table, made with UpdateID 0 by CreateSchema; the log database has its own
// copy.
const char* const kDataObjectVersions =
    "CREATE TABLE IF NOT EXISTS DataObjectVersions(DataObjectName TEXT PRIMARY KEY,UpdateID INTEGER);";

// Joins each occurrence to its rule and job, and to its run when it has one; the LEFT JOIN keeps
// occurrences without a run, with NULL run columns. Status is the run's status when that is a
// non-zero number, else the occurrence's own: a NULL or 0 JobInstanceStatus yields esch.Status,
// while 3 yields 3. The inner joins drop an occurrence whose rule or job row is gone.
const char* const kExpandedJobsView =
    "CREATE VIEW IF NOT EXISTS ExpandedJobsView AS SELECT "
    "j1.JobID,j1.JobName,j1.JobDescription,j1.JobGroupID,"
    "j1.IsActive As JobIsActive,sch.ScheduledItemID,sch.IsActive As ScheduledItemIsActive,sch.Description As "
    "ScheduledItemDescription,esch.ExpandedScheduledItemID,esch.OccurrenceDateTime,esch.InvokedDateTime,"
    "jins.JobInstanceID,jins.StartedAt,jins.FinishedAt,CASE WHEN jins.JobInstanceStatus THEN "
    "jins.JobInstanceStatus ELSE esch.Status END As Status,jins.JobInstanceStatusDescription FROM "
    "ExpandedScheduledItems as esch INNER JOIN ScheduledItems as sch ON esch.ScheduledItemID = "
    "sch.ScheduledItemID INNER JOIN Jobs as j1 ON sch.JobID = j1.JobID LEFT JOIN JobInstances as jins ON "
    "esch.JobInstanceID = jins.JobInstanceID";

// SimpleLogID is an INTEGER PRIMARY KEY, so SQLite assigns the next rowid when an insert leaves it
// out.
const char* const kSimpleLog =
    "CREATE TABLE IF NOT EXISTS SimpleLog(SimpleLogID INTEGER PRIMARY KEY,"
    "SimpleLogEntry TEXT,SimpleLogType TEXT,SimpleLogGroup TEXT,SimpleLogDateTime INTEGER);";
const char* const kSimpleLogTimeIndex =
    "CREATE INDEX IF NOT EXISTS IX_SimpleLog_SimpleLogDateTime ON SimpleLog(SimpleLogDateTime)";

} // namespace

// Built on the first call and shared afterwards; each index comes after its table and the view
// after the tables it reads. Any kind other than Main gets the log list.
const std::vector<std::string>& SchemaStatements(DatabaseKind kind) {
    static const std::vector<std::string> main{kJobGroups,
                                               kJobGroupsNameIndex,
                                               kTopLevelJobGroupNameIndex,
                                               kJobs,
                                               kJobsNameIndex,
                                               kUngroupedJobNameIndex,
                                               kScheduledItems,
                                               kScheduledItemsJobIndex,
                                               kJobInstances,
                                               kJobInstancesJobIndex,
                                               kOpenJobInstancesIndex,
                                               kExpandedScheduledItems,
                                               kExpandedKeyIndex,
                                               kExpandedJobInstanceIndex,
                                               kExpandedStatusTimeIndex,
                                               kExpandedTimeIndex,
                                               kSettings,
                                               kSettingsNameIndex,
                                               kDataObjectVersions,
                                               kExpandedJobsView};
    static const std::vector<std::string> log{kSimpleLog, kSimpleLogTimeIndex, kDataObjectVersions};
    return kind == DatabaseKind::Main ? main : log;
}

// CreateSchema gives each of these a DataObjectVersions row with UpdateID 0, and its INSERT OR
// IGNORE leaves an existing count as it is. Neither DataObjectVersions itself nor the view is
// counted.
const std::vector<std::string>& CountedTables(DatabaseKind kind) {
    static const std::vector<std::string> main{
        "Jobs", "JobGroups", "ScheduledItems", "ExpandedScheduledItems", "JobInstances", "Settings"};
    static const std::vector<std::string> log{"SimpleLog"};
    return kind == DatabaseKind::Main ? main : log;
}

// The names SchedulerDatabase hands to its Authorizer: the counted tables plus DataObjectVersions
// and, in the main database, ExpandedJobsView.
const std::vector<std::string>& ClientObjects(DatabaseKind kind) {
    static const std::vector<std::string> main{
        "JobGroups",    "Jobs",     "ScheduledItems",     "ExpandedScheduledItems",
        "JobInstances", "Settings", "DataObjectVersions", "ExpandedJobsView"};
    static const std::vector<std::string> log{"SimpleLog", "DataObjectVersions"};
    return kind == DatabaseKind::Main ? main : log;
}

} // namespace SchedulerService
