/*
 * Tests SchedulerDatabase by opening it on files in a temporary folder and checking the result two
 * ways. One is through its own Execute, whose ExecutionResult carries row sets of optional text
 * cells and an optional failure; the other is directly through the sqlite3 C API, reading the file
 * read-only as from outside the service. The cases cover the schema made for the main and log
 * kinds, file permissions, adding three missing indexes to an older main database, reopening
 * without losing rows, cascading deletes from a group, and refusal of a row with no parent. Each
 * SchedulerDatabase is closed by leaving its scope before the file is inspected or opened again.
 */
#include "service/core/SchedulerDatabase.h"

#include "support/TempFolder.h"

#include <sqlite3.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace SchedulerService;
namespace fs = std::filesystem;

namespace {

// Reads a database behind the service's back, as an administrator with the sqlite3 tool would.
std::set<std::string> SchemaObjects(const std::string& path, const char* type) {
    // Opened read-only so the check cannot change the schema under test. Names starting with
    // sqlite_ are SQLite's own internal objects and are left out, so only declared objects count.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type=? AND name NOT LIKE 'sqlite_%'", -1,
                       &statement, nullptr);
    // SQLITE_STATIC is enough here because every caller passes a string literal, which outlives
    // the statement.
    sqlite3_bind_text(statement, 1, type, -1, SQLITE_STATIC);
    std::set<std::string> names;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        names.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

// The single text value a query answers.
std::string Scalar(SchedulerDatabase& db, const std::string& sql) {
    ExecutionResult result = db.Execute({sql});
    // The streamed message is only evaluated when the expectation fails, that is when failure is
    // set, so the dereference never meets an empty optional.
    EXPECT_FALSE(result.failure) << result.failure->message;
    // rows[0][0] is an optional cell, so a NULL answer counts as no value, the same as a missing
    // row or row set.
    if (result.rowSets.size() != 1 || result.rowSets[0].rows.size() != 1 || !result.rowSets[0].rows[0][0]) {
        ADD_FAILURE() << "no single value from " << sql;
        return "";
    }
    return *result.rowSets[0].rows[0][0];
}

void ExpectSucceeds(SchedulerDatabase& db, const std::vector<std::string>& statements) {
    ExecutionResult result = db.Execute(statements);
    EXPECT_FALSE(result.failure) << result.failure->message;
}

} // namespace

// The counters are read while the database is open, and the schema after the scope has closed it.
// Every tracked table is expected to start at UpdateID 0.
TEST(SchedulerDatabase, MainDatabaseHasEveryTableIndexViewAndCounter) {
    TempFolder folder;
    std::string path = folder / "main.db";
    {
        SchedulerDatabase db(path, DatabaseKind::Main);
        EXPECT_EQ(Scalar(db, "SELECT group_concat(DataObjectName || '=' || UpdateID, ',') AS v FROM "
                             "(SELECT * FROM DataObjectVersions ORDER BY DataObjectName)"),
                  "ExpandedScheduledItems=0,JobGroups=0,JobInstances=0,Jobs=0,ScheduledItems=0,Settings=0");
    }
    EXPECT_EQ(SchemaObjects(path, "table"),
              (std::set<std::string>{"JobGroups", "Jobs", "ScheduledItems", "JobInstances",
                                     "ExpandedScheduledItems", "Settings", "DataObjectVersions"}));
    EXPECT_EQ(SchemaObjects(path, "view"), std::set<std::string>{"ExpandedJobsView"});
    EXPECT_EQ(
        SchemaObjects(path, "index"),
        (std::set<std::string>{
            "UQ_JobGroups_JobGroupName_ParentJobGroupID", "UQ_JobGroups_JobGroupName_TopLevel",
            "UQ_Jobs_JobName_Ungrouped", "UQ_Jobs_JobName_JobGroupID", "IX_ScheduledItems_JobID",
            "IX_JobInstances_JobID", "IX_JobInstances_Open", "UQ_ExpandedScheduledItems_ExpandedKey",
            "IX_ExpandedScheduledItems_JobInstanceID", "IX_ExpandedScheduledItems_Status_OccurrenceDateTime",
            "IX_ExpandedScheduledItems_OccurrenceDateTime", "UQ_Settings_SettingName"}));
    // Masking with perms::all drops the special bits, so only the nine permission bits are
    // compared: the file is expected to be readable and writable by its owner alone.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The row is written by the service, then three indexes are dropped directly. Opening the file
// again is expected to recreate the indexes and keep the Jobs row.
TEST(SchedulerDatabase, AnOlderMainDatabaseGetsTheOccurrenceIndexesAndKeepsItsRows) {
    TempFolder folder;
    std::string path = folder / "old.db";
    {
        SchedulerDatabase db(path, DatabaseKind::Main);
        ExpectSucceeds(db, {"INSERT INTO Jobs(JobID,JobName) VALUES ('J','job')"});
    }
    {
        // As a database made before the occurrence indexes existed.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "DROP INDEX IX_ExpandedScheduledItems_Status_OccurrenceDateTime;"
                               "DROP INDEX IX_ExpandedScheduledItems_OccurrenceDateTime;"
                               "DROP INDEX IX_JobInstances_Open;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Confirms the drop took effect, so the later count of 1 shows the index was recreated rather
    // than left untouched.
    EXPECT_EQ(SchemaObjects(path, "index").count("IX_ExpandedScheduledItems_OccurrenceDateTime"), 0u);
    {
        SchedulerDatabase db(path, DatabaseKind::Main);
        EXPECT_EQ(Scalar(db, "SELECT JobName FROM Jobs"), "job");
    }
    std::set<std::string> indexes = SchemaObjects(path, "index");
    EXPECT_EQ(indexes.count("IX_ExpandedScheduledItems_Status_OccurrenceDateTime"), 1u);
    EXPECT_EQ(indexes.count("IX_ExpandedScheduledItems_OccurrenceDateTime"), 1u);
    EXPECT_EQ(indexes.count("IX_JobInstances_Open"), 1u);
}

// The log kind gets only its own table, its index and a single counter, SimpleLog, starting at 0.
TEST(SchedulerDatabase, LogDatabaseHasTheLogAndItsCounter) {
    TempFolder folder;
    std::string path = folder / "log.db";
    {
        SchedulerDatabase db(path, DatabaseKind::Log);
        EXPECT_EQ(Scalar(db, "SELECT DataObjectName || '=' || UpdateID AS v FROM DataObjectVersions"),
                  "SimpleLog=0");
    }
    EXPECT_EQ(SchemaObjects(path, "table"), (std::set<std::string>{"SimpleLog", "DataObjectVersions"}));
    EXPECT_EQ(SchemaObjects(path, "index"), std::set<std::string>{"IX_SimpleLog_SimpleLogDateTime"});
}

// A counter raised to 1 and a setting written before closing must read back after a second open on
// the same path. If reopening rebuilt the tables, UpdateID would read 0 again.
TEST(SchedulerDatabase, ReopeningKeepsRowsAndCounters) {
    TempFolder folder;
    std::string path = folder / "main.db";
    {
        SchedulerDatabase db(path, DatabaseKind::Main);
        ExpectSucceeds(db, {"UPDATE DataObjectVersions SET UpdateID=UpdateID + 1 WHERE DataObjectName='Jobs'",
                            "INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES "
                            "('S1','NumberOfPastDays','3')"});
    }
    SchedulerDatabase db(path, DatabaseKind::Main);
    EXPECT_EQ(Scalar(db, "SELECT UpdateID FROM DataObjectVersions WHERE DataObjectName='Jobs'"), "1");
    EXPECT_EQ(Scalar(db, "SELECT SettingValue FROM Settings"), "3");
}

TEST(SchedulerDatabase, DeletingAGroupRemovesEverythingBelowIt) {
    TempFolder folder;
    SchedulerDatabase db(folder / "main.db", DatabaseKind::Main);
    // The chain runs group G1, child G2, job J1, its rule S1, run I1 and occurrence E1. They are
    // inserted parents first inside one transaction, so every foreign key already has its parent
    // at insert time.
    ExpectSucceeds(
        db, {"BEGIN TRANSACTION",
             "INSERT INTO JobGroups(JobGroupID,JobGroupName,JobGroupDescription,ParentJobGroupID) VALUES "
             "('G1','Top','',NULL)",
             "INSERT INTO JobGroups(JobGroupID,JobGroupName,JobGroupDescription,ParentJobGroupID) VALUES "
             "('G2','Child','','G1')",
             "INSERT INTO Jobs(JobID,JobName,JobDescription,JobLarkwheelSource,JobGroupID,IsActive) VALUES "
             "('J1','Job','','','G2',1)",
             "INSERT INTO ScheduledItems(ScheduledItemID,JobID,IsActive) VALUES ('S1','J1',1)",
             "INSERT INTO JobInstances(JobInstanceID,JobID,StartedAt,FinishedAt,JobInstanceStatus) VALUES "
             "('I1','J1',5,6,3)",
             "INSERT INTO "
             "ExpandedScheduledItems(ExpandedScheduledItemID,JobInstanceID,ExpandedKey,ScheduledItemID,"
             "OccurrenceDateTime,InvokedDateTime,Status) VALUES ('E1','I1','K1','S1',100,101,0)",
             "COMMIT TRANSACTION"});
    // The view is expected to show status 3 from the run, not the occurrence's own Status of 0,
    // joined with the job's name.
    EXPECT_EQ(Scalar(db, "SELECT Status || ',' || JobName FROM ExpandedJobsView"), "3,Job");

    // Deleting only the top group is expected to leave all five tables empty, so the deletes must
    // cascade through every level below it.
    ExpectSucceeds(db, {"DELETE FROM JobGroups WHERE JobGroupID='G1'"});
    EXPECT_EQ(
        Scalar(db, "SELECT (SELECT count(*) FROM JobGroups) + (SELECT count(*) FROM Jobs) + (SELECT count(*) "
                   "FROM ScheduledItems) + (SELECT count(*) FROM JobInstances) + (SELECT count(*) FROM "
                   "ExpandedScheduledItems) AS n"),
        "0");
}

TEST(SchedulerDatabase, ForeignKeysRefuseAnOrphan) {
    TempFolder folder;
    SchedulerDatabase db(folder / "main.db", DatabaseKind::Main);
    // 'nowhere' names no group, so the insert is expected to fail with SQLite's extended
    // foreign-key code. SQLite only reports that code when foreign keys are switched on for the
    // connection.
    ExecutionResult result =
        db.Execute({"INSERT INTO Jobs(JobID,JobName,JobGroupID) VALUES ('J1','Job','nowhere')"});
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->code, SQLITE_CONSTRAINT_FOREIGNKEY);
}
