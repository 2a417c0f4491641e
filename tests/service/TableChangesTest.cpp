// Which counters a change of each table raises, and whether the Scheduled Jobs view learns of it,
// the same whether the program commits the change through the data layer or the scheduler commits
// it itself.
#include "data/TableChanges.h"

#include "SchedulerFixture.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "data/db/JobInstance.h"
#include "data/db/Setting.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/WriteTransaction.h"

#include <functional>
#include <map>
#include <set>

namespace {

using Counters = std::map<std::string, std::int64_t>;
using Tables = std::set<std::string>;

// One case of the test: the table whose row is changed, the counters that must rise by exactly
// one, and whether the view must reload.
struct TableChangeCase {
    std::string table;
    // The counters that rise, and whether the Scheduled Jobs view reloads.
    Tables raised;
    bool viewReloads;
};

// Google Test prints a parameter with PrintTo in its messages; the table name alone is enough to
// tell the cases apart.
void PrintTo(const TableChangeCase& change, std::ostream* out) {
    *out << change.table;
}

class TableChange : public SchedulerFixture, public testing::WithParamInterface<TableChangeCase> {
protected:
    // Saves one job and a one-off rule for it, and keeps both ids: the Jobs, ScheduledItems,
    // JobInstances and ExpandedScheduledItems cases change or refer to these rows.
    void SetUp() override {
        Scheduler::Db::Job job;
        job.SetField(u"JobName", u"job");
        job.Save(*client);
        jobId = job.GetJobID();
        Scheduler::Db::ScheduledItem rule;
        rule.SetField(u"JobID", jobId);
        rule.SetOneOff(2100, 1, 1, 0, 0);
        rule.Save(*client);
        ruleId = rule.GetScheduledItemID();
    }

    // Every counter in DataObjectVersions, by name, read through the main reader, so that the
    // counters before and after a change can be compared.
    Counters ReadCounters() {
        Counters counters;
        SchedulerService::SqlStatement query(*mainReader,
                                             "SELECT DataObjectName,UpdateID FROM DataObjectVersions");
        while (query.Step()) {
            counters[query.Text(0)] = query.Int64(1);
        }
        return counters;
    }

    // A row of the table, saved through the data layer in a transaction of its own.
    void SaveRowThroughTheProgram(const std::string& table) {
        using namespace Scheduler::Db;
        // Each branch changes or adds one row of its table. Settings comes last so that an unknown
        // table name fails the assertion instead of silently saving nothing.
        if (table == "JobGroups") {
            JobGroup group;
            group.SetField(u"JobGroupName", u"group");
            group.Save(*client);
        } else if (table == "Jobs") {
            Job job(jobId, *client);
            job.SetField(u"JobName", u"renamed");
            job.Save(*client);
        } else if (table == "ScheduledItems") {
            ScheduledItem rule(ruleId, *client);
            rule.SetField(u"Description", u"described");
            rule.Save(*client);
        } else if (table == "JobInstances") {
            JobInstance run;
            run.SetField(u"JobID", jobId);
            run.Save(*client);
        } else if (table == "ExpandedScheduledItems") {
            ExpandedScheduledItem occurrence;
            occurrence.SetField(u"ScheduledItemID", ruleId);
            // The key is the rule id followed by "|1"; a rule id of "7", for example, gives "7|1".
            occurrence.SetField(u"ExpandedKey", ruleId + u"|1");
            occurrence.SetFieldInt64(u"OccurrenceDateTime", 1);
            occurrence.Save(*client);
        } else {
            ASSERT_EQ(table, "Settings");
            Setting setting = Setting::GetSettingByName(u"NumberOfPastDays", *client);
            setting.SetField(u"SettingValue", u"3");
            setting.Save(*client);
        }
    }

    // A write of the scheduler's own that changed the table.
    void CommitInTheService(const std::string& table) {
        // A connection of its own on the service's main database. Nothing is written to the table:
        // the counters and pulses come only from Changed and Commit.
        SchedulerService::SqliteConnection connection(service->Data().mainDatabase);
        SchedulerService::WriteTransaction transaction(connection);
        transaction.Changed(table);
        transaction.Commit();
    }

    // Makes the change and answers the counters that rose; `woke` tells whether one of the events
    // the Scheduled Jobs view waits on was pulsed meanwhile.
    Tables Change(const std::function<void()>& change, bool& woke) {
        // The change events of every table the Scheduled Jobs view waits on, gathered so that one
        // wait covers them all.
        std::vector<Platform::WaitableObject*> events;
        for (std::string_view table : Scheduler::TableChanges::kScheduledJobsEvents) {
            events.push_back(
                Scheduler::Db::DataObjectVersion::GetChangeEvent(Scheduler::TableChanges::WideName(table))
                    ->Handle());
        }
        // The wait begins before the counters are read and the change is made, so a pulse that
        // comes during the change is still seen by the zero-timeout wait below.
        Platform::BegunWait wait(events);
        const Counters before = ReadCounters();
        change();
        const Counters after = ReadCounters();
        // Both writers pulse before the commit returns, so a pulse has come by now or never.
        const uint32_t waited = wait.Wait(0);
        // A pulse answers kWaitObject0 plus the index of the event. With three events, for
        // example, only kWaitObject0 to kWaitObject0 + 2 count as waking; a timeout falls outside
        // that range.
        woke = waited >= Platform::kWaitObject0 && waited < Platform::kWaitObject0 + events.size();
        Tables raised;
        for (const auto& [table, value] : after) {
            // Only counters present before are compared; at() throws on a new name. A counter that
            // rose twice for one change fails the expectation.
            if (value != before.at(table)) {
                EXPECT_EQ(value, before.at(table) + 1) << table;
                raised.insert(table);
            }
        }
        return raised;
    }

    bool ViewCounterRose(const Tables& raised) {
        return raised.count(std::string(Scheduler::TableChanges::kScheduledJobsCounter)) > 0;
    }

    std::u16string jobId;
    std::u16string ruleId;
};

TEST_P(TableChange, RaisesTheSameCountersFromTheProgramAndTheServiceAndWakesTheViewAlike) {
    const TableChangeCase& expected = GetParam();
    // The lookup table's answer is checked first, so that a wrong expectation in the case shows
    // apart from a wrong write path.
    EXPECT_EQ(Scheduler::TableChanges::ReloadsScheduledJobs(expected.table), expected.viewReloads);

    bool programWoke = false;
    const Tables byProgram = Change([&] { SaveRowThroughTheProgram(expected.table); }, programWoke);
    EXPECT_EQ(byProgram, expected.raised) << "through the data layer";
    EXPECT_EQ(ViewCounterRose(byProgram), expected.viewReloads) << "through the data layer";
    EXPECT_EQ(programWoke, expected.viewReloads) << "through the data layer";

    bool serviceWoke = false;
    // The service's change runs after the program's, but it is measured against counters read
    // again just before it, so the first change's rises do not carry over.
    const Tables byService = Change([&] { CommitInTheService(expected.table); }, serviceWoke);
    EXPECT_EQ(byService, expected.raised) << "by the scheduler";
    EXPECT_EQ(ViewCounterRose(byService), expected.viewReloads) << "by the scheduler";
    EXPECT_EQ(serviceWoke, expected.viewReloads) << "by the scheduler";
}

// One case per table, named by its table. A change raises its own table's counter and the counters
// of the tables listed below it: JobGroups raises five, ExpandedScheduledItems only its own.
// Settings raises only Settings and leaves the view asleep.
INSTANTIATE_TEST_SUITE_P(
    EachTable, TableChange,
    testing::Values(
        TableChangeCase{"JobGroups",
                        {"ExpandedScheduledItems", "JobGroups", "JobInstances", "Jobs", "ScheduledItems"},
                        true},
        TableChangeCase{"Jobs", {"ExpandedScheduledItems", "JobInstances", "Jobs", "ScheduledItems"}, true},
        TableChangeCase{"ScheduledItems", {"ExpandedScheduledItems", "ScheduledItems"}, true},
        TableChangeCase{"JobInstances", {"ExpandedScheduledItems", "JobInstances"}, true},
        TableChangeCase{"ExpandedScheduledItems", {"ExpandedScheduledItems"}, true},
        TableChangeCase{"Settings", {"Settings"}, false}),
    [](const testing::TestParamInfo<TableChangeCase>& info) { return info.param.table; });

} // namespace
