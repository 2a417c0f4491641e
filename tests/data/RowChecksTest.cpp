/*
 * Checks, for each scheduler row type, the rules every row shares. A missing required column stops
 * Save and Update before anything is sent. Loading an unknown id fails with the type's own
 * not-found message and leaves the fields as they were. RegisterChange records, in an open
 * transaction, the tables its delete reaches. One parameterised suite runs these three tests over
 * six RowCase entries. A separate test runs UpgradeSchema into a StatementSink and compares what
 * it collects with the statements the service builds its schema with.
 */
#include "SchedulerRowsFixture.h"
#include "StatementSink.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/JobInstance.h"
#include "data/db/Setting.h"
#include "data/db/SimpleLog.h"
#include "service/core/Schema.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Scheduler::Db;
using DataManager::BusinessObject;

namespace {

// One row type's expectations; name also becomes the suffix of each generated test name.
struct RowCase {
    std::string name;
    std::function<std::unique_ptr<BusinessObject>()> make;
    std::u16string requiredMessage; // empty: the row type checks nothing
    std::u16string notFoundMessage;
    // The tables RegisterChange must record. The comparison is order-sensitive, so every list here
    // is written in ascending text order.
    std::vector<std::u16string> registeredTables;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const RowCase& row, std::ostream* out) {
    *out << row.name;
}

// Wraps default construction in a plain function that a RowCase can hold. Each test calls it for a
// fresh row, so no state carries over between tests.
template <typename Row>
std::unique_ptr<BusinessObject> Make() {
    return std::make_unique<Row>();
}

// Job's table list; JobGroup's list is the same plus JobGroups.
const std::vector<std::u16string> kJobTables{u"ExpandedScheduledItems", u"JobInstances", u"Jobs",
                                             u"ScheduledItems"};

class EachRowType : public SchedulerRows, public testing::WithParamInterface<RowCase> {};

// The last argument names each instance after RowCase::name, so tests read like
// EachRowType.LoadOfAMissingRowNamesTheRowType/Job.
INSTANTIATE_TEST_SUITE_P(Scheduler, EachRowType,
                         testing::Values(RowCase{"JobGroup",
                                                 Make<JobGroup>,
                                                 u"JobGroupName is required for the JobGroup.",
                                                 u"JobGroup not found.",
                                                 {u"ExpandedScheduledItems", u"JobGroups", u"JobInstances",
                                                  u"Jobs", u"ScheduledItems"}},
                                         RowCase{"Job", Make<Job>, u"JobName is required for the Job.",
                                                 u"Job not found.", kJobTables},
                                         RowCase{"ScheduledItem",
                                                 Make<ScheduledItem>,
                                                 u"JobID is required for the Scheduled Item.",
                                                 u"Scheduled Item not found.",
                                                 {u"ExpandedScheduledItems", u"ScheduledItems"}},
                                         RowCase{"ExpandedScheduledItem",
                                                 Make<ExpandedScheduledItem>,
                                                 u"",
                                                 u"Expanded Scheduled Item not found.",
                                                 {u"ExpandedScheduledItems"}},
                                         RowCase{"JobInstance",
                                                 Make<JobInstance>,
                                                 u"JobID is required for the JobInstance.",
                                                 u"JobInstance not found.",
                                                 {u"ExpandedScheduledItems", u"JobInstances"}},
                                         RowCase{"Setting",
                                                 Make<Setting>,
                                                 u"SettingName is required for the Setting.",
                                                 u"Setting not found.",
                                                 {u"Settings"}}),
                         [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST_P(EachRowType, RefusesToSaveWithoutItsRequiredColumnAndSendsNothing) {
    std::unique_ptr<BusinessObject> row = GetParam().make();
    // Only the ExpandedScheduledItem case has an empty requiredMessage.
    if (GetParam().requiredMessage.empty()) {
        // No check of its own: an empty row goes to the service, which refuses it as a whole.
        try {
            row->Save(db);
            // Reached only if Save returns normally.
            ADD_FAILURE() << "an empty row was stored";
        } catch (const Scheduler::Exception& error) {
            // Any Scheduler::Exception passes as long as its code is not the 201 a row's own check
            // raises. Other exception types are not caught here and fail the test.
            EXPECT_NE(error.code, 201) << WideToUtf8(error.message);
        }
        return;
    }
    ExpectSchedulerError([&] { row->Save(db); }, 201, GetParam().requiredMessage);
    EXPECT_TRUE(db.TakeRequests().empty()); // a new row asks nothing, and the batch went unsent
    // Update is guarded by the same check and must also fail before any request is recorded.
    ExpectSchedulerError([&] { row->Update(db, 0); }, 201, GetParam().requiredMessage);
    EXPECT_TRUE(db.TakeRequests().empty());
}

TEST_P(EachRowType, LoadOfAMissingRowNamesTheRowType) {
    std::unique_ptr<BusinessObject> row = GetParam().make();
    const DataManager::FieldMap before = row->GetFields();
    // NewId makes a fresh id, so no stored row can match it.
    ExpectSchedulerError([&] { row->Load(BusinessObject::NewId(), db); }, 201, GetParam().notFoundMessage);
    // A failed Load must neither clear nor partly overwrite the row's fields.
    EXPECT_EQ(row->GetFields(), before);
}

TEST_P(EachRowType, RegistersTheTablesItsDeleteReaches) {
    std::unique_ptr<BusinessObject> row = GetParam().make();
    row->RegisterChange(db); // no transaction: nothing happens
    // Begin is never called. Opening the transaction through BeginTransaction is enough for
    // RegisterChange to start recording tables.
    std::unique_ptr<DataManager::Transaction> transaction(db.BeginTransaction());
    row->RegisterChange(db);
    const auto& tables = transaction->GetChangedTables();
    // The tables are copied into a vector so that both order and contents are compared.
    EXPECT_EQ(std::vector<std::u16string>(tables.begin(), tables.end()), GetParam().registeredTables);
}

// At version 2.0, UpgradeSchema must send nothing. At 1.0 it must send at least three statements.
// All but the last must appear verbatim in the service's schema list for the row's database kind.
// The last registers the table in DataObjectVersions with UpdateID 0.
TEST(SchemaUpgrade, VersionOneSendsTheStatementsTheServiceMakesItsSchemaWith) {
    std::vector<std::unique_ptr<BusinessObject>> mainRows;
    mainRows.push_back(std::make_unique<JobGroup>());
    mainRows.push_back(std::make_unique<Job>());
    mainRows.push_back(std::make_unique<ScheduledItem>());
    mainRows.push_back(std::make_unique<JobInstance>());
    mainRows.push_back(std::make_unique<ExpandedScheduledItem>());
    mainRows.push_back(std::make_unique<Setting>());
    auto check = [](BusinessObject& row, SchedulerService::DatabaseKind kind) {
        // Each row gets its own sink, so one row's statements never count for the next.
        StatementSink sink(u"DataManager.SharedMemSqliteConnection");
        row.UpgradeSchema(2.0, sink);
        EXPECT_TRUE(sink.statements.empty());
        row.UpgradeSchema(1.0, sink);
        // ASSERT returns only from the lambda, so the loop still checks the remaining rows.
        ASSERT_GE(sink.statements.size(), 3u);
        const std::vector<std::string>& schema = SchedulerService::SchemaStatements(kind);
        // The bound i + 1 skips the last statement, which is checked on its own below.
        for (size_t i = 0; i + 1 < sink.statements.size(); ++i) {
            EXPECT_NE(std::find(schema.begin(), schema.end(), sink.statements[i]), schema.end())
                << sink.statements[i];
        }
        // The version row is named after the row's own table name, converted to UTF-8.
        EXPECT_EQ(sink.statements.back(),
                  "INSERT INTO DataObjectVersions(DataObjectName,UpdateID) VALUES ('" +
                      WideToUtf8(row.GetTableName()) + "',0)");
    };
    for (auto& row : mainRows) {
        check(*row, SchedulerService::DatabaseKind::Main);
    }
    // SimpleLog belongs to the log database, so its statements are looked up in that kind's
    // schema.
    SimpleLog log;
    check(log, SchedulerService::DatabaseKind::Log);

    StatementSink sink(u"DataManager.SharedMemSqliteConnection");
    // DataObjectVersion sends exactly one statement and no version row of its own. That statement
    // must come from the log database's schema.
    DataObjectVersion().UpgradeSchema(1.0, sink);
    const std::vector<std::string>& schema =
        SchedulerService::SchemaStatements(SchedulerService::DatabaseKind::Log);
    ASSERT_EQ(sink.statements.size(), 1u);
    EXPECT_NE(std::find(schema.begin(), schema.end(), sink.statements[0]), schema.end())
        << sink.statements[0];
}

} // namespace
