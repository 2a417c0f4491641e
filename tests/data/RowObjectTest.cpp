/*
 * Tests the behaviour row objects share, using TestRow. It covers how typed column values turn
 * into and back from text, how SQL text is escaped, the shape of new ids, per-object serial
 * numbers under concurrency, and the version gate of UpgradeSchema. The RowPersistence fixture
 * then saves, loads, updates and deletes rows through a RecordingConnection and compares the exact
 * requests sent. A second connection to the same main channel confirms what actually reached the
 * service. Quotes in both data and ids are expected to be doubled, so they never end the SQL
 * literal.
 */
#include "RecordingConnection.h"
#include "ServiceFixture.h"
#include "TestRow.h"
#include "data/EscapeSql.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace DataManager;

namespace {

TEST(SimpleObject, TypedColumnsReadTheirText) {
    TestRow row;
    // A known column starts as empty text, but a column the row does not have raises error -1 for
    // both the text and the int getter.
    EXPECT_EQ(row.GetField(u"SettingName"), u"");
    ExpectSchedulerError([&] { row.GetField(u"Missing"); }, -1, u"Field 'Missing' is not initialized.");
    ExpectSchedulerError([&] { row.GetFieldInt(u"Missing"); }, -1, u"Field 'Missing' is not initialized.");

    // Writing -2147483647 - 1 yields INT32_MIN without the literal 2147483648, which would not fit
    // an int before negation.
    row.SetFieldInt(u"Number", -2147483647 - 1);
    EXPECT_EQ(row.GetField(u"Number"), u"-2147483648");
    // The value exceeds INT32_MAX. The Int64 getter returns it exactly, while GetFieldInt clamps
    // it to INT32_MAX instead of wrapping.
    row.SetFieldInt64(u"Time", 4102444800);
    EXPECT_EQ(row.GetField(u"Time"), u"4102444800");
    EXPECT_EQ(row.GetFieldInt64(u"Time"), 4102444800);
    EXPECT_EQ(row.GetFieldInt(u"Time"), INT32_MAX);

    // GetFieldBool reads lower-case "true" or any nonzero number as true, so "-3" counts. Other
    // casings, "false", "0" and empty text all read false.
    for (auto [text, expected] : std::vector<std::pair<std::u16string, bool>>{{u"true", true},
                                                                              {u"1", true},
                                                                              {u"-3", true},
                                                                              {u"false", false},
                                                                              {u"0", false},
                                                                              {u"TRUE", false},
                                                                              {u"True", false},
                                                                              {u"", false}}) {
        row.SetField(u"Flag", text);
        EXPECT_EQ(row.GetFieldBool(u"Flag"), expected) << WideToUtf8(text);
    }
    // BoolToText writes the lower-case words, which GetFieldBool reads back as the same value.
    EXPECT_EQ(BoolToText(true), u"true");
    EXPECT_EQ(BoolToText(false), u"false");
}

// Only single quotes change, each doubled: two quotes become four. Double quotes, backticks,
// backslashes and non-ASCII text pass through unchanged.
TEST(EscapeSql, DoublesSingleQuotesOnly) {
    EXPECT_EQ(EscapeSql(u"O'Brien's"), u"O''Brien''s");
    EXPECT_EQ(EscapeSql(u"''"), u"''''");
    EXPECT_EQ(EscapeSql(u"plain \"text\" \u00E9 ` \\"), u"plain \"text\" \u00E9 ` \\");
    EXPECT_EQ(EscapeSql(u""), u"");
}

// The id must be 36 characters in 8-4-4-4-12 groups, with hyphens at 8, 13, 18 and 23 and
// upper-case hex everywhere else. Two calls must not return the same id.
TEST(BusinessObject, NewIdsAreUpperCaseGuidText) {
    std::u16string id = BusinessObject::NewId();
    ASSERT_EQ(id.size(), 36u);
    for (size_t i = 0; i < id.size(); ++i) {
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        EXPECT_TRUE(hyphen ? id[i] == u'-'
                           : (id[i] >= u'0' && id[i] <= u'9') || (id[i] >= u'A' && id[i] <= u'F'))
            << WideToUtf8(id);
    }
    EXPECT_NE(BusinessObject::NewId(), id);
}

// Eight threads each make 2000 rows. All 16000 serials must be distinct and positive, and rising
// within each thread.
TEST(BusinessObject, SerialNumbersStayUniqueAcrossThreads) {
    constexpr int kThreads = 8;
    constexpr int kObjectsPerThread = 2000;
    std::vector<std::vector<int32_t>> serials(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&serials, t] {
            for (int i = 0; i < kObjectsPerThread; ++i) {
                // Each thread writes only its own inner vector, so the shared outer vector needs
                // no lock. Each row is a temporary; only its serial is kept.
                serials[t].push_back(TestRow().GetSerial());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<int32_t> distinct;
    for (const auto& ofThread : serials) {
        EXPECT_TRUE(std::is_sorted(ofThread.begin(), ofThread.end())); // each thread sees them rise
        distinct.insert(ofThread.begin(), ofThread.end());
    }
    EXPECT_EQ(distinct.size(), size_t(kThreads * kObjectsPerThread));
    EXPECT_GT(*distinct.begin(), 0);

    TestRow original;
    original.SetField(u"SettingName", u"copied");
    // A copy keeps both the serial and the fields, yet still counts as a new object.
    TestRow copy(original);
    EXPECT_EQ(copy.GetSerial(), original.GetSerial());
    EXPECT_EQ(copy.GetFields(), original.GetFields());
    EXPECT_TRUE(copy.IsNewObject());
    // The next freshly made row still gets a serial above the original's.
    EXPECT_GT(TestRow().GetSerial(), original.GetSerial());
}

// Only exactly 1.0 triggers CreateTable; both the lower 0.9 and the higher 2.0 are skipped.
TEST(BusinessObject, UpgradeSchemaActsOnlyAtVersionOne) {
    TestRow row;
    // The test row's CreateTable only counts; no statement is involved either way.
    RecordingConnection unused{std::unique_ptr<Scheduler::SharedMem::Client>()};
    row.UpgradeSchema(2.0, unused);
    row.UpgradeSchema(0.9, unused);
    EXPECT_EQ(row.createTableCalls, 0);
    row.UpgradeSchema(1.0, unused);
    EXPECT_EQ(row.createTableCalls, 1);
}

class RowPersistence : public ServiceFixture {
protected:
    // Records every request it sends, so the tests can compare exact statement text.
    RecordingConnection db{NewClient(MainChannel())};
    // A second connection of the same database, which sees only what reached the service.
    std::unique_ptr<SharedMemSqliteConnection> other = NewConnection(MainChannel());
};

TEST_F(RowPersistence, StatementsOfInsertLoadUpdateAndDeleteForTextWithQuotes) {
    // The name holds quotes, non-ASCII letters, CJK text and a character outside the BMP, which
    // takes a surrogate pair in UTF-16.
    const std::u16string name = u"O'Brien's \u00E9t\u00E9 \u65E5\u672C \U0001F600";
    TestRow row;
    row.SetField(u"SettingName", name);
    row.SetField(u"SettingValue", u"it's");
    ASSERT_TRUE(row.IsNewObject());
    // Saving a new row inserts it. Afterwards the row is no longer new and holds a generated
    // 36-character key.
    row.Save(db);
    EXPECT_FALSE(row.IsNewObject());
    const std::u16string id = row.GetPrimaryKeyValue();
    ASSERT_EQ(id.size(), 36u);
    // An empty key needs no existence query: one batch, then the table's counter.
    EXPECT_EQ(
        db.TakeRequests(),
        (std::vector<Request>{Batch({u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('" +
                                     id + u"','O''Brien''s \u00E9t\u00E9 \u65E5\u672C \U0001F600','it''s')"}),
                              VersionRaise(u"Settings")}));

    // The loading constructor sends a single SELECT * with the quoted id.
    TestRow loaded(id, db);
    EXPECT_EQ(db.TakeRequests(),
              std::vector<Request>{{u"SELECT * FROM Settings WHERE SettingID= '" + id + u"'"}});
    EXPECT_FALSE(loaded.IsNewObject());
    EXPECT_EQ(loaded.GetField(u"SettingName"), name);
    EXPECT_EQ(loaded.GetField(u"SettingValue"), u"it's");

    loaded.SetField(u"SettingValue", u"'quoted'");
    // For a row that is not new, Save first asks whether the key exists. Only then does it send
    // the UPDATE batch and raise the Settings counter. Every column is rewritten, with its quotes
    // doubled.
    loaded.Save(db);
    EXPECT_EQ(
        db.TakeRequests(),
        (std::vector<Request>{
            {u"SELECT SettingID As TableId FROM Settings WHERE SettingID = '" + id + u"'"},
            Batch({u"UPDATE Settings SET SettingName='O''Brien''s \u00E9t\u00E9 \u65E5\u672C \U0001F600',"
                   u"SettingValue='''quoted''' WHERE SettingID= '" +
                   id + u"'"}),
            VersionRaise(u"Settings")}));
    // Reading through the second connection shows the update reached the service, not just the
    // recording.
    EXPECT_EQ(TestRow(id, *other).GetField(u"SettingValue"), u"'quoted'");

    // Remove sends a single DELETE batch and then raises the counter.
    loaded.Remove(db);
    EXPECT_EQ(db.TakeRequests(),
              (std::vector<Request>{Batch({u"DELETE FROM Settings WHERE SettingID = '" + id + u"'"}),
                                    VersionRaise(u"Settings")}));
    EXPECT_EQ(loaded.GetField(u"SettingValue"), u"'quoted'"); // Remove leaves the columns
    EXPECT_FALSE(loaded.Exists(*other));
}

// When no row matches, Load fails with 201 and keeps the fields it already had. The constructor
// form fails the same way.
TEST_F(RowPersistence, LoadNeedsExactlyOneRow) {
    TestRow row;
    row.SetField(u"SettingName", u"kept");
    ExpectSchedulerError([&] { row.Load(u"no-such-id", db); }, 201, u"Test row not found.");
    EXPECT_EQ(row.GetField(u"SettingName"), u"kept");
    ExpectSchedulerError([&] { TestRow(u"no-such-id", db); }, 201, u"Test row not found.");
}

TEST_F(RowPersistence, AnIdWithAQuoteCannotLeaveItsQuotes) {
    TestRow stored;
    stored.SetField(u"SettingName", u"victim");
    stored.Save(db);
    db.TakeRequests();
    // An id read from anywhere is escaped like any text: the statement only looks for that id.
    const std::u16string hostile = u"x' OR '1'='1";
    // The hostile id fails like any other missing id.
    ExpectSchedulerError([&] { TestRow(hostile, db); }, 201, u"Test row not found.");
    // Every quote in the id is doubled, so the whole text stays one literal compared with
    // SettingID.
    EXPECT_EQ(db.TakeRequests(),
              std::vector<Request>{{u"SELECT * FROM Settings WHERE SettingID= 'x'' OR ''1''=''1'"}});
    TestRow row;
    row.SetField(u"SettingID", hostile);
    // A Remove keyed on the hostile text matches nothing, so the stored row is still there when
    // checked through the second connection.
    row.Remove(db);
    EXPECT_TRUE(stored.Exists(*other));
}

// A row without a key answers false without sending any query; once saved, it answers true.
TEST_F(RowPersistence, ExistsAsksOnlyForAKey) {
    TestRow row;
    EXPECT_FALSE(row.Exists(db));
    EXPECT_TRUE(db.TakeRequests().empty());
    row.SetField(u"SettingName", u"n");
    row.Save(db);
    EXPECT_TRUE(row.Exists(db));
}

// The row's id was deleted through the other connection, so Save's existence query finds nothing
// and the row is inserted again under a new id.
TEST_F(RowPersistence, ARowDeletedMeanwhileIsSavedUnderANewId) {
    TestRow row;
    row.SetField(u"SettingName", u"again");
    row.Save(db);
    const std::u16string firstId = row.GetPrimaryKeyValue();
    TestRow(firstId, *other).Remove(*other);
    db.TakeRequests();
    row.Save(db);
    EXPECT_NE(row.GetPrimaryKeyValue(), firstId);
    std::vector<Request> requests = db.TakeRequests();
    // Three requests: the existence query, the INSERT batch and the version raise. rfind(..., 0)
    // == 0 tests for a prefix.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1][1].rfind(u"INSERT INTO Settings", 0), 0u);
    // The first row the service returns carries the new id, not the deleted one.
    EXPECT_EQ(other->Execute(u"SELECT SettingID FROM Settings").at(0).at(u"SettingID"),
              row.GetPrimaryKeyValue());
}

} // namespace
