/*
 * Round-trips each scheduler row type through the service, using text with quotes and characters
 * beyond ASCII. SaveQueued captures the INSERT or UPDATE a save queues inside its own transaction.
 * Tests compare that text exactly, then load the row through the second connection and compare
 * fields. Empty reference columns are sent as NULL and read back as empty text. Further tests
 * check the conditional cancel and abort calls, lookup of settings by name, and log entries, whose
 * numeric key appears unquoted in statements.
 */
#include "SchedulerRowsFixture.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/JobInstance.h"
#include "data/db/Setting.h"
#include "data/db/SimpleLog.h"

#include <gtest/gtest.h>

using namespace Scheduler::Db;

namespace {

// Text with a quote and characters beyond ASCII, the Basic Multilingual Plane included.
const std::u16string kAwkward = u"O'Brien \u00E9\u65E5 \U0001F600";
// kAwkward with its single quote doubled, as it must appear inside a SQL literal.
const std::u16string kAwkwardInSql = u"O''Brien \u00E9\u65E5 \U0001F600";

TEST_F(SchedulerRows, JobGroupRoundTripsWithANullParentAtTheTop) {
    JobGroup top;
    top.SetField(u"JobGroupName", kAwkward);
    top.SetField(u"JobGroupDescription", u"it's " + kAwkward);
    // The empty parent goes out as NULL rather than as an empty literal.
    std::vector<std::u16string> inserted = SaveQueued(top);
    EXPECT_EQ(
        inserted,
        std::vector<std::u16string>{
            u"INSERT INTO JobGroups(JobGroupID,JobGroupName,JobGroupDescription,ParentJobGroupID) VALUES ('" +
            top.GetJobGroupID() + u"','" + kAwkwardInSql + u"','it''s " + kAwkwardInSql + u"',NULL)"});
    JobGroup loaded(top.GetJobGroupID(), *other);
    EXPECT_EQ(loaded.GetFields(), top.GetFields());
    // The NULL parent reads back as empty text, which is why the loaded fields equal the saved
    // ones.
    EXPECT_EQ(loaded.GetParentJobGroupID(), u"");

    JobGroup child;
    child.SetField(u"JobGroupName", u"child");
    child.SetField(u"ParentJobGroupID", top.GetJobGroupID());
    // Saved once first, so the next SaveQueued sends an UPDATE.
    child.Save(db);
    child.SetField(u"JobGroupDescription", u"moved");
    // An UPDATE that sets a parent adds a guard. A recursive query climbs from the new parent
    // along ParentJobGroupID links. If the child's own id turns up among those ancestors, the CASE
    // calls refuse_row with the message, so a group cannot move under itself or any group below
    // it.
    EXPECT_EQ(SaveQueued(child),
              std::vector<std::u16string>{
                  u"UPDATE JobGroups SET JobGroupName='child',JobGroupDescription='moved',"
                  u"ParentJobGroupID='" +
                  top.GetJobGroupID() + u"' WHERE JobGroupID= '" + child.GetJobGroupID() +
                  u"' AND CASE WHEN EXISTS (WITH RECURSIVE Above(ID) AS (SELECT '" + top.GetJobGroupID() +
                  u"' UNION SELECT g.ParentJobGroupID FROM JobGroups g JOIN Above ON g.JobGroupID = Above.ID "
                  u"WHERE g.ParentJobGroupID IS NOT NULL) SELECT 1 FROM Above WHERE ID = '" +
                  child.GetJobGroupID() +
                  u"') THEN refuse_row('A Job Group cannot be placed inside itself or one of its own "
                  u"Groups.') ELSE 1 END"});
    child.SetField(u"ParentJobGroupID", u"");
    // Clearing the parent sends NULL, and the service then reads it back as empty.
    EXPECT_NE(SaveQueued(child)[0].find(u",ParentJobGroupID=NULL WHERE"), std::u16string::npos);
    EXPECT_EQ(JobGroup(child.GetJobGroupID(), *other).GetParentJobGroupID(), u"");
}

TEST_F(SchedulerRows, JobRoundTripsWithItsScriptAndFlag) {
    const std::u16string groupId = StoredGroup(u"Reports");
    Job job;
    // A new Job starts active.
    EXPECT_TRUE(job.GetFieldBool(u"IsActive"));
    job.SetField(u"JobName", kAwkward);
    job.SetField(u"JobDescription", u"'" + kAwkward + u"'");
    job.SetJobLarkwheelSource(u"MsgBox(\"it's caf\u00E9\")\r\n" + std::u16string(100, u'#'));
    // The statement is compared with the column text the setter stored, not the source passed in.
    // The getter on the loaded row must still return the original source.
    const std::u16string stored = job.GetField(u"JobLarkwheelSource");
    std::vector<std::u16string> inserted = SaveQueued(job);
    // The empty JobGroupID goes out as NULL, and the flag as 1.
    EXPECT_EQ(inserted,
              std::vector<std::u16string>{u"INSERT INTO Jobs(JobID,JobName,JobDescription,JobLarkwheelSource,"
                                          u"JobGroupID,IsActive) VALUES ('" +
                                          job.GetJobID() + u"','" + kAwkwardInSql + u"','''" + kAwkwardInSql +
                                          u"''','" + stored + u"',NULL,1)"});
    Job loaded(job.GetJobID(), *other);
    EXPECT_EQ(loaded.GetFields(), job.GetFields());
    EXPECT_EQ(loaded.GetJobLarkwheelSource(), u"MsgBox(\"it's caf\u00E9\")\r\n" + std::u16string(100, u'#'));

    loaded.SetIsActive(false);
    loaded.SetField(u"JobGroupID", groupId);
    loaded.SetJobLarkwheelSource(u"");
    // An empty source is written as '', unlike an empty group id, while the false flag becomes 0.
    EXPECT_EQ(SaveQueued(loaded), std::vector<std::u16string>{
                                      u"UPDATE Jobs SET JobName='" + kAwkwardInSql + u"',JobDescription='''" +
                                      kAwkwardInSql + u"''',JobLarkwheelSource='',JobGroupID='" + groupId +
                                      u"',IsActive=0 WHERE JobID= '" + job.GetJobID() + u"'"});
    Job again(job.GetJobID(), *other);
    // The flag column reads back as the text "false".
    EXPECT_EQ(again.GetField(u"IsActive"), u"false");
    EXPECT_EQ(again.GetJobGroupID(), groupId);
    again.SetField(u"JobGroupID", u"");
    EXPECT_NE(SaveQueued(again)[0].find(u",JobGroupID=NULL,IsActive=0 WHERE"), std::u16string::npos);
}

TEST_F(SchedulerRows, AJobNamedWithControlCharactersSavesAndReadsBack) {
    // Text a user can paste: control characters, carriage returns, a "]]>" and a C1 control.
    const std::u16string name = u"Daily\u0001 run\u001B]]>\r\n\u0085\u2028" + kAwkward;
    const std::u16string description = u"line\r\nnext\u0007\u000B\u000C\t<&>";
    Job job;
    job.SetField(u"JobName", name);
    job.SetField(u"JobDescription", description);
    // Saved through one connection and read through the other, then the reverse below, so both
    // connections round-trip the text.
    job.Save(db);
    Job loaded(job.GetJobID(), *other);
    EXPECT_EQ(loaded.GetField(u"JobName"), name);
    EXPECT_EQ(loaded.GetField(u"JobDescription"), description);

    loaded.SetField(u"JobDescription", description + u"\u0002");
    loaded.Save(*other);
    EXPECT_EQ(Job(job.GetJobID(), db).GetField(u"JobDescription"), description + u"\u0002");
}

TEST_F(SchedulerRows, ScheduleRuleRoundTripsEveryNumberAndFlag) {
    const std::u16string jobId = StoredJob(u"job");
    ScheduledItem rule;
    rule.SetField(u"JobID", jobId);
    rule.SetDescription(u"it's " + kAwkward);
    rule.SetEveryNHours(5, 2, 8, 18);
    rule.SetSaturday(false);
    rule.SetSunday(false);
    // A value above INT32_MAX must survive the 64-bit column unchanged.
    rule.SetFieldInt64(u"LastOccurredDateTime", 4102444800);
    std::vector<std::u16string> inserted = SaveQueued(rule);
    // Every column is written in a fixed order, with free units as -1/-1/0 and weekday flags as 1
    // or 0.
    EXPECT_EQ(
        inserted,
        std::vector<std::u16string>{
            u"INSERT INTO ScheduledItems(ScheduledItemID,JobID,IsActive,Description,YearStart,YearEnd,"
            u"YearRecurrenceStep,MonthStart,MonthEnd,MonthRecurrenceStep,DayStart,DayEnd,DayRecurrenceStep,"
            u"HourStart,HourEnd,HourRecurrenceStep,MinuteStart,MinuteEnd,MinuteRecurrenceStep,Monday,Tuesday,"
            u"Wednesday,Thursday,Friday,Saturday,Sunday,LastOccurredDateTime) VALUES ('" +
            rule.GetScheduledItemID() + u"','" + jobId + u"',1,'it''s " + kAwkwardInSql +
            u"',-1,-1,0,-1,-1,0,-1,-1,0,8,18,2,5,5,0,1,1,1,1,1,0,0,4102444800)"});
    ScheduledItem loaded(rule.GetScheduledItemID(), *other);
    EXPECT_EQ(loaded.GetFields(), rule.GetFields());
    EXPECT_TRUE(loaded.IsEveryNHours());

    loaded.SetIsActive(false);
    loaded.SetDescription(u"it's");
    // The UPDATE rewrites every column, changed or not.
    EXPECT_EQ(
        SaveQueued(loaded),
        std::vector<std::u16string>{u"UPDATE ScheduledItems SET JobID= '" + jobId +
                                    u"',IsActive=0,Description='it''s',YearStart=-1,YearEnd=-1,"
                                    u"YearRecurrenceStep=0,MonthStart=-1,MonthEnd=-1,MonthRecurrenceStep=0,"
                                    u"DayStart=-1,DayEnd=-1,DayRecurrenceStep=0,HourStart=8,HourEnd=18,"
                                    u"HourRecurrenceStep=2,MinuteStart=5,MinuteEnd=5,MinuteRecurrenceStep=0,"
                                    u"Monday=1,Tuesday=1,Wednesday=1,Thursday=1,Friday=1,Saturday=0,"
                                    u"Sunday=0,LastOccurredDateTime=4102444800 WHERE ScheduledItemID= '" +
                                    rule.GetScheduledItemID() + u"'"});
    EXPECT_EQ(ScheduledItem(rule.GetScheduledItemID(), *other).GetField(u"IsActive"), u"false");
}

TEST_F(SchedulerRows, OccurrenceAndRunRoundTrip) {
    const std::u16string jobId = StoredJob(u"job");
    const std::u16string ruleId = StoredRule(jobId);

    JobInstance run;
    // A new run starts with status 0.
    EXPECT_EQ(run.GetFieldInt(u"JobInstanceStatus"), 0);
    run.SetField(u"JobID", jobId);
    run.SetFieldInt64(u"StartedAt", 3000000000);
    run.SetFieldInt64(u"FinishedAt", 3000000061);
    run.SetFieldInt(u"JobInstanceStatus", 9);
    run.SetField(u"JobInstanceStatusDescription", kAwkward);
    std::vector<std::u16string> inserted = SaveQueued(run);
    EXPECT_EQ(inserted, std::vector<std::u16string>{
                            u"INSERT INTO JobInstances(JobInstanceID,JobID,StartedAt,FinishedAt,"
                            u"JobInstanceStatus,JobInstanceStatusDescription) VALUES ('" +
                            run.GetJobInstanceID() + u"','" + jobId + u"',3000000000,3000000061,9,'" +
                            kAwkwardInSql + u"')"});
    JobInstance loadedRun(run.GetJobInstanceID(), *other);
    EXPECT_EQ(loadedRun.GetFields(), run.GetFields());
    // Saving an unchanged loaded run still sends a full UPDATE.
    EXPECT_EQ(SaveQueued(loadedRun),
              std::vector<std::u16string>{u"UPDATE JobInstances SET JobID= '" + jobId +
                                          u"',StartedAt=3000000000,FinishedAt=3000000061,JobInstanceStatus=9,"
                                          u"JobInstanceStatusDescription='" +
                                          kAwkwardInSql + u"' WHERE JobInstanceID= '" +
                                          run.GetJobInstanceID() + u"'"});

    ExpandedScheduledItem occurrence;
    occurrence.SetField(u"ScheduledItemID", ruleId);
    occurrence.SetField(u"ExpandedKey", u"key'" + kAwkward);
    occurrence.SetFieldInt64(u"OccurrenceDateTime", 4102444800);
    std::vector<std::u16string> insertedOccurrence = SaveQueued(occurrence);
    // With no run, JobInstanceID goes out as NULL, and InvokedDateTime and Status default to 0.
    EXPECT_EQ(insertedOccurrence,
              std::vector<std::u16string>{
                  u"INSERT INTO ExpandedScheduledItems(ExpandedScheduledItemID,JobInstanceID,ExpandedKey,"
                  u"ScheduledItemID,OccurrenceDateTime,InvokedDateTime,Status) VALUES ('" +
                  occurrence.GetExpandedScheduledItemID() + u"',NULL,'key''" + kAwkwardInSql + u"','" +
                  ruleId + u"',4102444800,0,0)"});
    ExpandedScheduledItem loaded(occurrence.GetExpandedScheduledItemID(), *other);
    EXPECT_EQ(loaded.GetFields(), occurrence.GetFields());
    // The NULL run reference reads back as empty text.
    EXPECT_EQ(loaded.GetJobInstanceID(), u"");

    loaded.SetField(u"JobInstanceID", run.GetJobInstanceID());
    loaded.SetFieldInt(u"Status", 7);
    EXPECT_EQ(SaveQueued(loaded),
              std::vector<std::u16string>{u"UPDATE ExpandedScheduledItems SET JobInstanceID='" +
                                          run.GetJobInstanceID() + u"',ExpandedKey='key''" + kAwkwardInSql +
                                          u"',ScheduledItemID= '" + ruleId +
                                          u"',OccurrenceDateTime=4102444800,InvokedDateTime=0,Status=7 WHERE "
                                          u"ExpandedScheduledItemID= '" +
                                          occurrence.GetExpandedScheduledItemID() + u"'"});
    EXPECT_EQ(ExpandedScheduledItem(occurrence.GetExpandedScheduledItemID(), *other).GetJobInstanceID(),
              run.GetJobInstanceID());
    db.TakeRequests();
    // Pins the exact text of this row type's load query.
    ExpandedScheduledItem(occurrence.GetExpandedScheduledItemID(), db);
    EXPECT_EQ(db.TakeRequests(), std::vector<Request>{{u"SELECT * FROM ExpandedScheduledItems WHERE "
                                                       u"ExpandedScheduledItemID='" +
                                                       occurrence.GetExpandedScheduledItemID() + u"'"}});
}

// Statuses 0 to 10 for both occurrences and runs. Each occurrence is due 60 seconds after the one
// before, so their keys differ.
TEST_F(SchedulerRows, CancelAndAbortChangeOnlyRowsWhoseStatusStillAllowsIt) {
    const std::u16string jobId = StoredJob(u"job");
    const std::u16string ruleId = StoredRule(jobId);
    std::vector<std::u16string> occurrences;
    std::vector<std::u16string> runs;
    for (int32_t status = 0; status <= 10; ++status) {
        occurrences.push_back(StoredOccurrence(ruleId, status, 4102444800 + 60 * status));
        runs.push_back(StoredRun(jobId, status));
    }
    std::unique_ptr<DataManager::Transaction> transaction(db.BeginTransaction());
    transaction->Begin();
    for (size_t i = 0; i < occurrences.size(); ++i) {
        ExpandedScheduledItem::CancelIfNotStarted(occurrences[i], db);
        JobInstance::RequestAbortIfRunning(runs[i], db);
    }
    // Both counters are read before Commit, so the later EXPECT_GT checks show that the committed
    // calls raised each table's counter.
    const int32_t occurrencesVersion = DataObjectVersion::GetVersion(*other, u"ExpandedScheduledItems");
    const int32_t runsVersion = DataObjectVersion::GetVersion(*other, u"JobInstances");
    transaction->Commit();

    for (int32_t status = 0; status <= 10; ++status) {
        SCOPED_TRACE(status);
        // Cancel turns only statuses 0 and 4 into 7. Abort turns only 5 and 6 into 9. Every other
        // status is left as it was.
        EXPECT_EQ(ExpandedScheduledItem(occurrences[status], *other).GetFieldInt(u"Status"),
                  status == 0 || status == 4 ? 7 : status);
        EXPECT_EQ(JobInstance(runs[status], *other).GetFieldInt(u"JobInstanceStatus"),
                  status == 5 || status == 6 ? 9 : status);
    }
    EXPECT_GT(DataObjectVersion::GetVersion(*other, u"ExpandedScheduledItems"), occurrencesVersion);
    EXPECT_GT(DataObjectVersion::GetVersion(*other, u"JobInstances"), runsVersion);
}

TEST_F(SchedulerRows, SettingsAreFoundByName) {
    // With no match, the lookup returns a new Setting that carries the name, has an empty value
    // and does not exist yet.
    Setting missing = Setting::GetSettingByName(u"NumberOfPastDays", db);
    EXPECT_EQ(db.TakeRequests(),
              std::vector<Request>{{u"SELECT * FROM Settings WHERE SettingName = 'NumberOfPastDays'"}});
    EXPECT_FALSE(missing.Exists(db));
    EXPECT_EQ(missing.GetSettingName(), u"NumberOfPastDays");
    EXPECT_EQ(missing.GetSettingValue(), u"");

    missing.SetField(u"SettingValue", IntToWString(3));
    const int32_t versionBefore = DataObjectVersion::GetVersion(*other, u"Settings");
    std::vector<std::u16string> inserted = SaveQueued(missing);
    EXPECT_EQ(inserted, std::vector<std::u16string>{
                            u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('" +
                            missing.GetSettingID() + u"','NumberOfPastDays','3')"});
    // Inserting raises the Settings counter by exactly one.
    EXPECT_EQ(DataObjectVersion::GetVersion(*other, u"Settings"), versionBefore + 1);
    Setting found = Setting::GetSettingByName(u"NumberOfPastDays", *other);
    EXPECT_TRUE(found.Exists(*other));
    EXPECT_EQ(found.GetSettingID().size(), 36u);
    EXPECT_EQ(found.GetSettingValue(), u"3");

    // A name with a quote is escaped in the query and stored intact.
    Setting quoted = Setting::GetSettingByName(kAwkward, db);
    quoted.SetField(u"SettingValue", kAwkward);
    std::vector<std::u16string> insertedQuoted = SaveQueued(quoted);
    EXPECT_EQ(insertedQuoted,
              std::vector<std::u16string>{
                  u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('" +
                  quoted.GetSettingID() + u"','" + kAwkwardInSql + u"','" + kAwkwardInSql + u"')"});
    // Looking up the quoted name through the other connection finds the same stored row.
    EXPECT_EQ(Setting::GetSettingByName(kAwkward, *other).GetFields(), quoted.GetFields());
    quoted.SetField(u"SettingValue", u"7");
    // The second save of the quoted setting is an UPDATE that escapes the name again.
    EXPECT_EQ(SaveQueued(quoted),
              std::vector<std::u16string>{u"UPDATE Settings SET SettingName='" + kAwkwardInSql +
                                          u"',SettingValue='7' WHERE SettingID= '" + quoted.GetSettingID() +
                                          u"'"});
}

class LogRows : public ServiceFixture {
protected:
    // Log entries live in the log database, reached through their own channel.
    RecordingConnection log{NewClient(LogChannel())};
};

TEST_F(LogRows, EntriesGetRisingNumbersAndWritingNeverFails) {
    // An empty log reports 0; two writes give keys 1 and 2.
    EXPECT_EQ(SimpleLog::GetMaxSimpleLogId(log), 0);
    SimpleLog::WriteInfo(log, u"Jobs", u"Job '" + kAwkward + u"' saved.");
    SimpleLog::WriteError(log, u"Jobs", u"second");
    EXPECT_EQ(SimpleLog::GetMaxSimpleLogId(log), 2);

    // Matches every entry with a key above 0. The test expects the entries in the order they were
    // written.
    DataManager::Search::Criterion all(u"SimpleLogID", DataManager::Search::kGreater, u"0");
    Search::QuerySimpleLog query(&all);
    auto entries = DataManager::Search::RunQuery(log, query);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->GetSimpleLogEntry(), u"Job '" + kAwkward + u"' saved.");
    EXPECT_EQ(entries[0]->GetSimpleLogType(), u"Info");
    EXPECT_EQ(entries[1]->GetSimpleLogType(), u"Error");
    EXPECT_EQ(entries[1]->GetSimpleLogGroup(), u"Jobs");
    EXPECT_EQ(entries[1]->GetPrimaryKeyValue(), u"2");
    EXPECT_LE(entries[0]->GetFieldInt64(u"SimpleLogDateTime"),
              entries[1]->GetFieldInt64(u"SimpleLogDateTime"));
    EXPECT_GT(entries[0]->GetFieldInt64(u"SimpleLogDateTime"), 1700000000);

    // An empty entry fails validation, which does not reach the caller; nothing is written.
    log.TakeRequests();
    SimpleLog::WriteInfo(log, u"Jobs", u"");
    // The only request is the existence check for key '0'; no INSERT follows, and the highest key
    // stays 2.
    EXPECT_EQ(log.TakeRequests(), std::vector<Request>{{u"SELECT SimpleLogID As TableId FROM SimpleLog WHERE "
                                                        u"SimpleLogID = '0'"}});
    EXPECT_EQ(SimpleLog::GetMaxSimpleLogId(log), 2);
}

TEST_F(LogRows, StatementsUseTheNumberBare) {
    SimpleLog::WriteInfo(log, u"Jobs", u"first");
    SimpleLog entry;
    entry.Load(u"1", log);
    entry.SetField(u"SimpleLogEntry", u"it's");
    log.TakeRequests();
    std::unique_ptr<DataManager::Transaction> transaction(log.BeginTransaction());
    transaction->Begin();
    // Inside one transaction, the Save and the Remove are queued together, and the commit sends
    // them as one batch.
    entry.Save(log);
    entry.Remove(log);
    transaction->Commit();
    std::vector<Request> requests = log.TakeRequests();
    ASSERT_GE(requests.size(), 2u);
    // The existence check quotes the key as text, while the UPDATE and DELETE use the number 1
    // bare.
    EXPECT_EQ(requests[0], Request{u"SELECT SimpleLogID As TableId FROM SimpleLog WHERE SimpleLogID = '1'"});
    EXPECT_EQ(
        requests[1],
        Batch({u"UPDATE SimpleLog SET SimpleLogEntry='it''s',SimpleLogType='Info',SimpleLogGroup='Jobs',"
               u"SimpleLogDateTime=" +
                   entry.GetField(u"SimpleLogDateTime") + u" WHERE SimpleLogID=1",
               u"DELETE FROM SimpleLog WHERE SimpleLogID = 1"}));
    // With the only entry deleted, the highest key is back to 0, and loading it fails with 201.
    EXPECT_EQ(SimpleLog::GetMaxSimpleLogId(log), 0);
    ExpectSchedulerError([&] { entry.Load(u"1", log); }, 201, u"SimpleLog not found.");
}

} // namespace
