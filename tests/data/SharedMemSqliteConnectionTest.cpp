#include "data/SharedMemSqliteConnection.h"

#include "ServiceFixture.h"
#include "data/SchedulerException.h"
#include "data/SharedMemSqliteTransaction.h"
#include "helpers/XmlDocument.h"

#include <gtest/gtest.h>

using namespace DataManager;

namespace {

const std::u16string kInsertA =
    u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('1','A','a')";
const std::u16string kInsertB =
    u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('2','B',NULL)";
const std::u16string kInsertDuplicateA =
    u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('3','A','c')";
const std::u16string kCount = u"SELECT count(*) AS n FROM Settings";

// The statements of a request document, read back with the XML layer.
std::vector<std::u16string> StatementsOf(const std::string& request) {
    Xml::XmlDocument document(request, true);
    std::vector<std::u16string> statements;
    for (Xml::XmlNode* statement : document.GetRoot()->SelectNodes(u"request/statement")) {
        statements.push_back(statement->GetInnerText());
    }
    return statements;
}

class ConnectionTest : public ServiceFixture {
protected:
    std::u16string Count() { return other->Execute(kCount).at(0).at(u"n"); }

    std::unique_ptr<SharedMemSqliteConnection> db = NewConnection(MainChannel());
    // A second connection of the same database, which sees only what reached the service.
    std::unique_ptr<SharedMemSqliteConnection> other = NewConnection(MainChannel());
};

void ExpectFailure(const std::function<void()>& action, int32_t code, const std::u16string& messageStart) {
    try {
        action();
        ADD_FAILURE() << "no failure";
    } catch (const Scheduler::Exception& error) {
        EXPECT_EQ(error.code, code);
        EXPECT_EQ(error.message.substr(0, messageStart.size()), messageStart) << WideToUtf8(error.message);
    }
}

TEST_F(ConnectionTest, InsertAndSelectRoundTrip) {
    EXPECT_TRUE(db->Execute(kInsertA).empty());
    EXPECT_TRUE(db->Execute(kInsertB).empty());
    ResultSet rows = db->Execute(u"SELECT SettingName, SettingValue FROM Settings ORDER BY SettingID");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ResultRow{{u"SettingName", u"A"}, {u"SettingValue", u"a"}}));
    EXPECT_EQ(rows[1], (ResultRow{{u"SettingName", u"B"}, {u"SettingValue", u""}})); // NULL reads as empty
    EXPECT_TRUE(db->Execute(u"SELECT * FROM Settings WHERE SettingID='none'").empty());
}

TEST_F(ConnectionTest, TheLogDatabaseHasItsOwnChannel) {
    auto log = NewConnection(LogChannel());
    log->Execute(
        u"INSERT INTO SimpleLog(SimpleLogEntry,SimpleLogType,SimpleLogGroup,SimpleLogDateTime) VALUES "
        u"('saved','Info','Jobs',1700000000)");
    EXPECT_EQ(
        log->Execute(u"SELECT MAX(SimpleLogID) As MaxSimpleLogID FROM SimpleLog").at(0).at(u"MaxSimpleLogID"),
        u"1");
    ExpectFailure([&] { db->Execute(u"SELECT * FROM SimpleLog"); }, 1, u"no such table: SimpleLog");
}

TEST_F(ConnectionTest, TextArrivesAndReturnsUnchanged) {
    const std::u16string value = u"it's <b> & \"q\" ]]> ]]]>\u00E9\U0001F600";
    std::u16string quoted;
    for (char16_t c : value) {
        quoted += c == u'\'' ? u"''" : std::u16string(1, c);
    }
    db->Execute(u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('1','" + quoted +
                u"','x')");
    EXPECT_EQ(db->Execute(u"SELECT SettingName FROM Settings").at(0).at(u"SettingName"), value);
    // Line ends and control characters that the service stored itself come back as they are.
    ResultSet rows = db->Execute(u"SELECT 'a' || char(13,10) || 'b' || char(13) || char(9) || char(7) || "
                                 u"char(27) AS v, 'x]]>' || char(13) AS w");
    EXPECT_EQ(rows.at(0).at(u"v"), u"a\r\nb\r\t\u0007\u001B");
    EXPECT_EQ(rows.at(0).at(u"w"), u"x]]>\r");
}

TEST_F(ConnectionTest, AFailingStatementFailsTheWholeBatch) {
    db->Execute(kInsertA);
    std::unique_ptr<Transaction> transaction(db->BeginTransaction());
    transaction->Begin();
    db->Execute(kInsertB);
    db->Execute(kInsertDuplicateA);
    ExpectFailure([&] { transaction->Commit(); }, 2067, u"UNIQUE constraint failed: Settings.SettingName");
    EXPECT_TRUE(transaction->IsStarted());
    EXPECT_EQ(Count(), u"1");
    transaction->Rollback();
    transaction->Begin();
    db->Execute(kInsertB);
    transaction->Commit();
    EXPECT_EQ(Count(), u"2");
}

TEST_F(ConnectionTest, TheServiceRefusesTransactionControlAndAttach) {
    ExpectFailure([&] { db->Execute(u"BEGIN TRANSACTION"); }, 23, u"Statement refused: BEGIN");
    ExpectFailure([&] { db->Execute(u"ATTACH DATABASE '/tmp/other.db' AS other"); }, 23,
                  u"Statement refused: ATTACH");
    ExpectFailure([&] { db->Execute(u"SELECT 1 AS x; DELETE FROM Settings"); }, 23, u"Statement refused:");
}

TEST_F(ConnectionTest, AStartedTransactionHoldsBackModifyingStatements) {
    std::unique_ptr<Transaction> transaction(db->BeginTransaction());
    transaction->Begin();
    transaction->Begin(); // a second Begin adds nothing
    EXPECT_TRUE(db->Execute(kInsertA).empty());
    EXPECT_TRUE(db->Execute(u"UPDATE Settings SET SettingValue='z'").empty());
    EXPECT_EQ(db->Execute(kCount).at(0).at(u"n"), u"0"); // a query goes out at once
    EXPECT_EQ(StatementsOf(db->BuildRequest(u"COMMIT TRANSACTION")),
              (std::vector<std::u16string>{u"BEGIN TRANSACTION", kInsertA,
                                           u"UPDATE Settings SET SettingValue='z'", u"COMMIT TRANSACTION"}));
    // A blank in front or a lower-case keyword is no modifying statement: it goes out at once.
    db->Execute(u" INSERT INTO Settings(SettingID,SettingName) VALUES ('9','nine')");
    db->Execute(u"delete from Settings WHERE SettingID='9'");
    EXPECT_EQ(Count(), u"0");
    transaction->Commit();
    EXPECT_EQ(other->Execute(u"SELECT SettingValue FROM Settings").at(0).at(u"SettingValue"), u"z");
}

TEST_F(ConnectionTest, ATransactionOutlivedLeavesNothingBehind) {
    {
        std::unique_ptr<Transaction> transaction(db->BeginTransaction());
        EXPECT_EQ(db->GetCurrentTransaction(), transaction.get());
        ExpectFailure([&] { transaction->Commit(); }, -1, u"Transaction not started.");
        transaction->Begin();
        db->Execute(kInsertA);
    }
    EXPECT_EQ(db->GetCurrentTransaction(), nullptr);
    EXPECT_TRUE(db->Execute(kInsertB).empty()); // goes out on its own now
    EXPECT_EQ(Count(), u"1");
}

TEST(BuildRequest, OneStatementElementPerStatementAsCdata) {
    auto client = std::unique_ptr<Scheduler::SharedMem::Client>();
    SharedMemSqliteConnection db(std::move(client));
    std::string request = db.BuildRequest(u"SELECT '<&>' AS x");
    EXPECT_NE(request.find("<![CDATA[SELECT '<&>' AS x]]>"), std::string::npos) << request;
    EXPECT_EQ(StatementsOf(request), std::vector<std::u16string>{u"SELECT '<&>' AS x"});
    EXPECT_EQ(StatementsOf(db.BuildRequest(u"")), std::vector<std::u16string>{u""});
}

TEST(IsModifyingStatement, MatchesOnlyTheExactKeywordsAtTheStart) {
    EXPECT_TRUE(IsModifyingStatement(u"INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(IsModifyingStatement(u"UPDATE t SET x=1"));
    EXPECT_TRUE(IsModifyingStatement(u"DELETE FROM t"));
    for (const char16_t* other : {u" UPDATE t SET x=1", u"update t SET x=1", u"INSERT OR REPLACE INTO t",
                                  u"DELETE t", u"SELECT 1", u""}) {
        EXPECT_FALSE(IsModifyingStatement(other)) << WideToUtf8(other);
    }
}

} // namespace
