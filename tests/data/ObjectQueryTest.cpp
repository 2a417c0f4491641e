/*
 * Tests how ObjectQueryBase::BuildWhere turns a chain of Criterion nodes into WHERE text, and how
 * ObjectQuery<TestRow>::BuildSql puts together a SELECT from a select list, conditions, ordering
 * and a row limit. RunQuery is checked twice: once against a sink naming another database, and
 * once against a running service. The statement tests pass a StatementSink to BuildSql. The
 * service test saves rows through a RecordingConnection and drops those requests. It then checks
 * the single SELECT that was sent and the objects built from its rows.
 */
#include "data/ObjectQuery.h"

#include "RecordingConnection.h"
#include "ServiceFixture.h"
#include "StatementSink.h"
#include "TestRow.h"

#include <gtest/gtest.h>

using namespace DataManager;
using namespace DataManager::Search;

namespace {

TEST(ObjectQuery, ConditionTexts) {
    // The value goes into the text as given, quotes and wildcards included; the caller writes ''
    // for a quote inside a literal.
    Criterion name(u"JobName", kLike, u"'%it''s_%'");
    EXPECT_EQ(ObjectQueryBase::BuildWhere(name), u"JobName LIKE '%it''s_%'");

    Criterion a(u"A", kEqual, u"1");
    Criterion b(u"B", kNotEqual, u"2");
    // Calling Chain again on the same pair replaces the join, as the next expectations show,
    // rather than linking b twice.
    a.Chain(b, kOr);
    EXPECT_EQ(ObjectQueryBase::BuildWhere(a), u"A = 1 OR B <> 2");
    a.Chain(b, kAnd);
    EXPECT_EQ(ObjectQueryBase::BuildWhere(a), u"A = 1 AND B <> 2");
    a.Chain(b, 5); // any join but 1 is OR
    EXPECT_EQ(ObjectQueryBase::BuildWhere(a), u"A = 1 OR B <> 2");
    // Back to AND, so the groups below render a's chain as "A = 1 AND B <> 2".
    a.Chain(b, kAnd);

    // A group before the node's own condition, joined to it by the group's join.
    Criterion grouped(u"C", kGreater, u"3");
    // group holds the address of a, so a must outlive grouped; the group's text is wrapped in
    // parentheses and placed before C > 3.
    grouped.group = &a;
    grouped.groupJoin = kAnd;
    EXPECT_EQ(ObjectQueryBase::BuildWhere(grouped), u"(A = 1 AND B <> 2) AND C > 3");
    grouped.groupJoin = kOr;
    EXPECT_EQ(ObjectQueryBase::BuildWhere(grouped), u"(A = 1 AND B <> 2) OR C > 3");

    // A node with only a group joins its next node with the group's join.
    Criterion groupOnly(u"", kEqual, u"ignored");
    Criterion last(u"D", kIs, u"NULL");
    groupOnly.group = &a;
    groupOnly.groupJoin = kAnd;
    // The OR given here does not appear: with no condition of its own, the node joins D with its
    // group's join (AND), and its field and value "ignored" are left out.
    groupOnly.Chain(last, kOr);
    EXPECT_EQ(ObjectQueryBase::BuildWhere(groupOnly), u"(A = 1 AND B <> 2) AND D IS NULL");

    // Codes 9 and -1 match no operator and give the field and value run together, so "x" and "v"
    // become "xv".
    std::vector<std::pair<int32_t, std::u16string>> operators{{kEqual, u"x = v"},
                                                              {kNotEqual, u"x <> v"},
                                                              {kLike, u"x LIKE v"},
                                                              {kGreater, u"x > v"},
                                                              {kGreaterOrEqual, u"x >= v"},
                                                              {kLess, u"x < v"},
                                                              {kLessOrEqual, u"x <= v"},
                                                              {kIs, u"x IS v"},
                                                              {9, u"xv"},
                                                              {-1, u"xv"}};
    for (const auto& [code, text] : operators) {
        EXPECT_EQ(ObjectQueryBase::BuildWhere(Criterion(u"x", code, u"v")), text) << code;
    }
}

TEST(ObjectQuery, StatementTexts) {
    // BuildSql only builds text, so the other database named here has no effect, unlike in
    // RunQuery below.
    StatementSink unused(u"DataManager.OtherDatabase");
    ObjectQuery<TestRow> all;
    // With no criterion, select list or order, the statement is a bare SELECT * over the Settings
    // table of TestRow.
    EXPECT_EQ(all.BuildSql(unused), u"SELECT * FROM Settings");

    Criterion name(u"SettingName", kEqual, u"'a'");
    ObjectQuery<TestRow> ordered(&name);
    ordered.SetSelectList(u"SettingID,SettingName");
    // true gives ASC and false gives DESC; the terms appear in the order added, joined by commas
    // with no space.
    ordered.AddOrderBy(u"SettingName", true);
    ordered.AddOrderBy(u"SettingID", false);
    EXPECT_EQ(ordered.BuildSql(unused),
              u"SELECT SettingID,SettingName FROM Settings WHERE SettingName = 'a' ORDER BY SettingName "
              u"ASC,SettingID DESC");
    // The limit is appended after ORDER BY.
    ordered.SetRowLimit(2000);
    EXPECT_EQ(ordered.BuildSql(unused),
              u"SELECT SettingID,SettingName FROM Settings WHERE SettingName = 'a' ORDER BY SettingName "
              u"ASC,SettingID DESC LIMIT 2000");
}

TEST(ObjectQuery, AForeignDatabaseIsRefusedBeforeAnythingIsSent) {
    StatementSink foreign(u"DataManager.OtherDatabase");
    ObjectQuery<TestRow> query;
    ExpectSchedulerError([&] { RunQuery(foreign, query); }, 200, u"Unknown database type.");
    // The empty list shows the database is checked before any statement reaches the sink.
    EXPECT_TRUE(foreign.statements.empty());
}

class QueryOnService : public ServiceFixture {
protected:
    RecordingConnection db{NewClient(MainChannel())};
};

TEST_F(QueryOnService, EveryRowBecomesANewObjectInTheOrderReceived) {
    for (const char16_t* name : {u"b", u"a", u"c"}) {
        TestRow row;
        row.SetField(u"SettingName", name);
        row.SetField(u"SettingValue", std::u16string(u"value of ") + name);
        row.Save(db);
    }
    // Drops the three saves, so the check below sees only the query's request.
    db.TakeRequests();
    Criterion notC(u"SettingName", kNotEqual, u"'c'");
    ObjectQuery<TestRow> query(&notC);
    query.AddOrderBy(u"SettingName", true);
    // ORDER BY puts "a" before "b", and 'c' is excluded, leaving two rows.
    ObjectQuery<TestRow>::Results rows = RunQuery(db, query);
    EXPECT_EQ(db.TakeRequests(), std::vector<Request>{{u"SELECT * FROM Settings WHERE SettingName <> 'c' "
                                                       u"ORDER BY SettingName ASC"}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetField(u"SettingName"), u"a");
    EXPECT_EQ(rows[1]->GetField(u"SettingValue"), u"value of b");
    // Rows built from a query still report IsNewObject, and each gets a serial of its own.
    EXPECT_TRUE(rows[0]->IsNewObject());
    EXPECT_NE(rows[0]->GetSerial(), rows[1]->GetSerial());
    // Releases the objects and empties the vector.
    FreeResults(rows);
    EXPECT_TRUE(rows.empty());

    Criterion broken(u"NoSuchColumn", kEqual, u"1");
    ObjectQuery<TestRow> failing(&broken);
    // The service rejects the unknown column, and the failure surfaces as a Scheduler::Exception.
    EXPECT_THROW(RunQuery(db, failing), Scheduler::Exception);
}

} // namespace
