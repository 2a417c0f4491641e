/*
 * Tests how a batch of statement texts runs through SchedulerDatabase::Execute and the
 * RequestExecutor under it. The tests check the row sets and failures the batch answers and the
 * statements refused before anything runs. They also cover the size limits on stored values, rows
 * and answers, the reuse of compiled read-only statements and the writing of values into a result
 * document. Fixture tests each start from a fresh Main database in a temporary folder. The tests
 * of RequestExecutor alone build a SqliteConnection, an Authorizer limited to the named tables and
 * the executor by hand, installing the authorizer on the connection's handle before any statement
 * runs.
 */
#include "service/core/ResultDocument.h"
#include "service/core/SchedulerDatabase.h"
#include "support/TempFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace SchedulerService;

namespace {

const char* const kInsertA = "INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('1','A','x')";
const char* const kInsertB = "INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('2','B',NULL)";
// Same SettingName as kInsertA under another id, so once kInsertA is stored it fails the UNIQUE
// constraint on Settings.SettingName.
const char* const kInsertDuplicateA =
    "INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('3','A','y')";
// The alias gives the column a plain name that a result element can carry.
const char* const kCount = "SELECT count(*) AS n FROM Settings";

class RequestExecutorTest : public testing::Test {
protected:
    // Answers the count as text, or the failure's message when the SELECT fails, so a wrong count
    // shows why; at() throws rather than reading past an empty answer.
    std::string Count() {
        ExecutionResult result = db.Execute({kCount});
        return result.failure ? result.failure->message : *result.rowSets.at(0).rows.at(0).at(0);
    }

    TempFolder folder;
    // Declared after folder, so it is built after the folder exists and destroyed before the
    // folder goes.
    SchedulerDatabase db{folder / "main.db", DatabaseKind::Main};
};

TEST_F(RequestExecutorTest, SelectAnswersColumnsAndRowsInOrderWithNulls) {
    ASSERT_FALSE(db.Execute({kInsertA, kInsertB}).failure);
    ExecutionResult result =
        db.Execute({"SELECT SettingName, SettingValue FROM Settings ORDER BY SettingID"});
    ASSERT_FALSE(result.failure);
    ASSERT_EQ(result.rowSets.size(), 1u);
    const RowSet& rows = result.rowSets[0];
    // Column names are the ones the SELECT list gives, in its order.
    EXPECT_EQ(rows.columns, (std::vector<std::string>{"SettingName", "SettingValue"}));
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0][0], std::optional<std::string>("A"));
    EXPECT_EQ(rows.rows[0][1], std::optional<std::string>("x"));
    // SQL NULL arrives as nullopt, never as an empty string.
    EXPECT_EQ(rows.rows[1][1], std::nullopt);
}

TEST_F(RequestExecutorTest, StatementsWithoutRowsAnswerNoRowSet) {
    // The empty text and the comment-only text compile to no statement; neither they nor the
    // INSERT and UPDATE add a row set, and the UPDATE leaves the count at 1.
    ExecutionResult result =
        db.Execute({kInsertA, "", "-- nothing", "UPDATE Settings SET SettingValue='z';"});
    EXPECT_FALSE(result.failure);
    EXPECT_TRUE(result.rowSets.empty());
    EXPECT_EQ(Count(), "1");
}

TEST_F(RequestExecutorTest, FailingStatementInTheFramingLeavesNothingChanged) {
    ASSERT_FALSE(db.Execute({kInsertA}).failure);
    // The batch carries its own BEGIN TRANSACTION and COMMIT TRANSACTION framing; the duplicate
    // fails in the middle, so kInsertB, which ran before it, must be undone too.
    ExecutionResult result =
        db.Execute({"BEGIN TRANSACTION", kInsertB, kInsertDuplicateA, "COMMIT TRANSACTION"});
    ASSERT_TRUE(result.failure);
    // The extended result code is passed on, not only the primary SQLITE_CONSTRAINT.
    EXPECT_EQ(result.failure->code, SQLITE_CONSTRAINT_UNIQUE);
    EXPECT_EQ(result.failure->message, "UNIQUE constraint failed: Settings.SettingName");
    EXPECT_EQ(Count(), "1");
    // The connection is out of the transaction: the next batch commits.
    EXPECT_FALSE(db.Execute({"BEGIN TRANSACTION", kInsertB, "COMMIT TRANSACTION"}).failure);
    EXPECT_EQ(Count(), "2");
}

TEST_F(RequestExecutorTest, UnframedStatementsStopAtTheFirstFailure) {
    // Without framing nothing is rolled back on failure, and the batch ends at the failing
    // statement.
    ExecutionResult result = db.Execute({kInsertA, kInsertDuplicateA, kInsertB});
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->code, SQLITE_CONSTRAINT_UNIQUE);
    EXPECT_EQ(Count(), "1"); // the first stays, the third never ran
}

TEST_F(RequestExecutorTest, SyntaxErrorsCarrySqlitesCodeAndMessage) {
    ExecutionResult result = db.Execute({"SELEC 1"});
    ASSERT_TRUE(result.failure);
    // The primary SQLITE_ERROR and SQLite's own message text come through unchanged.
    EXPECT_EQ(result.failure->code, SQLITE_ERROR);
    EXPECT_EQ(result.failure->message, "near \"SELEC\": syntax error");
}

struct RefusalCase {
    std::vector<std::string> request;
};

// gtest finds this PrintTo by argument lookup and uses it to show a failing case's statements,
// each in brackets.
void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    for (const std::string& statement : refusal.request) {
        *out << '[' << statement << ']';
    }
}

// Runs the fixture's test once for each RefusalCase, each time on a fresh database.
class Refusals : public RequestExecutorTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, AreRefusedBeforeAnythingRuns) {
    // kInsertA goes in first so that Count can prove the refused batch ran none of its statements,
    // not even an INSERT that would pass alone.
    ASSERT_FALSE(db.Execute({kInsertA}).failure);
    ExecutionResult result = db.Execute(GetParam().request);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->code, SQLITE_AUTH);
    // rfind from position 0 checks that the message starts with the prefix.
    EXPECT_EQ(result.failure->message.rfind("Statement refused: ", 0), 0u) << result.failure->message;
    EXPECT_EQ(Count(), "1");
    EXPECT_FALSE(db.Execute({kInsertB}).failure) << "the connection must stay usable";
}

INSTANTIATE_TEST_SUITE_P(
    NotForClients, Refusals,
    testing::Values(RefusalCase{{"BEGIN TRANSACTION"}}, RefusalCase{{"BEGIN TRANSACTION", kInsertB}},
                    RefusalCase{{"COMMIT TRANSACTION"}}, RefusalCase{{"ROLLBACK"}},
                    RefusalCase{{"BEGIN TRANSACTION", kInsertB, "ROLLBACK", "COMMIT TRANSACTION"}},
                    RefusalCase{{"BEGIN TRANSACTION", kInsertB, "COMMIT", "COMMIT TRANSACTION"}},
                    RefusalCase{{"SAVEPOINT s"}}, RefusalCase{{"ATTACH DATABASE '/tmp/x.db' AS x"}},
                    RefusalCase{{"DETACH DATABASE main"}}, RefusalCase{{"PRAGMA foreign_keys=OFF"}},
                    RefusalCase{{"PRAGMA table_info(Jobs)"}},
                    RefusalCase{{"SELECT * FROM pragma_table_info('Jobs')"}},
                    RefusalCase{{"CREATE TABLE t(x)"}}, RefusalCase{{"CREATE TEMP TABLE t(x)"}},
                    RefusalCase{{"DROP TABLE Jobs"}}, RefusalCase{{"ALTER TABLE Jobs ADD COLUMN x"}},
                    RefusalCase{{"CREATE TRIGGER t AFTER INSERT ON Jobs BEGIN DELETE FROM Settings; END"}},
                    RefusalCase{{"DROP VIEW ExpandedJobsView"}}, RefusalCase{{"VACUUM"}},
                    RefusalCase{{"VACUUM INTO '/tmp/copy.db'"}}, RefusalCase{{"ANALYZE"}},
                    RefusalCase{{"REINDEX"}}, RefusalCase{{"SELECT load_extension('/tmp/evil.so')"}},
                    RefusalCase{{"SELECT name FROM sqlite_master"}}, RefusalCase{{"EXPLAIN SELECT 1 AS x"}},
                    RefusalCase{{"SELECT 1 AS x; DELETE FROM Settings"}},
                    RefusalCase{{"SELECT 1 AS x /* one */; DELETE FROM Settings -- two"}}));

TEST_F(RequestExecutorTest, TableNamesMatchWhateverTheirCase) {
    // The authorizer's table list matches "settings" written in lower case; the insert succeeds
    // and the count becomes 1.
    EXPECT_FALSE(db.Execute({"insert into settings(SettingID,SettingName) values ('9','lower')"}).failure);
    EXPECT_EQ(Count(), "1");
}

TEST(RequestExecutorLimits, ARunawayQueryFailsInsteadOfGrowingWithoutEnd) {
    TempFolder folder;
    SqliteConnection connection(folder / "main.db");
    Authorizer authorizer({"Settings"});
    authorizer.Install(connection.Handle());
    // The executor is capped at a 1 MiB answer (1 << 20 bytes); the endless recursive CTE must
    // stop with SQLITE_TOOBIG rather than keep producing rows.
    RequestExecutor executor(connection, authorizer, 1 << 20);
    ExecutionResult result =
        executor.Execute({"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c"});
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->code, SQLITE_TOOBIG);
    // A run that fails part-way hands back no partial row set.
    EXPECT_TRUE(result.rowSets.empty());
}

// No statement stores or builds a value or row past the service's limit, whether the value comes
// with the request or the statement makes it itself: the write is refused with the limit named,
// before the value is built, and what was stored stays.
TEST_F(RequestExecutorTest, AValueOrRowPastTheLimitIsRefusedWhateverBuildsIt) {
    // A job row with the one-byte script 's' and no description, which every refused statement
    // below must leave as it is.
    ASSERT_FALSE(
        db.Execute({kInsertA, "INSERT INTO Jobs(JobID,JobName,JobLarkwheelSource) VALUES ('j','J','s')"})
            .failure);
    const std::string past = std::to_string(kLongestStoredValue + 1);
    // half is just over half the limit, so two halves together pass it: with a limit of 10, half
    // is 6 and two of them make 12.
    const std::string half = std::to_string(kLongestStoredValue / 2 + 1);
    // Each statement builds a too-long value its own way: concatenation, replace doubling every
    // character, zeroblob, randomblob, a literal inside the statement text, two columns in one
    // row, and hex doubling a zeroblob's length in an INSERT.
    const std::vector<std::string> statements = {
        "UPDATE Jobs SET JobLarkwheelSource = printf('%.*c', " + half + ", 'x') || printf('%.*c', " + half +
            ", 'x')",
        "UPDATE Jobs SET JobLarkwheelSource = replace(printf('%.*c', " + half + ", 'x'), 'x', 'yy')",
        "UPDATE Jobs SET JobDescription = zeroblob(" + past + ")",
        "UPDATE Settings SET SettingValue = randomblob(" + past + ")",
        "UPDATE Jobs SET JobLarkwheelSource = '" + std::string(kLongestStoredValue + 1, 's') + "'",
        // Two values within the limit, in one row past it.
        "UPDATE Jobs SET JobLarkwheelSource = printf('%.*c', " + half +
            ", 'x'), JobDescription = "
            "printf('%.*c', " +
            half + ", 'd')",
        "INSERT INTO JobInstances(JobInstanceID,JobID,JobInstanceStatusDescription) VALUES ('r','j',"
        "hex(zeroblob(" +
            half + ")))",
    };
    // The message names the limit and ends with SQLite's own wording for SQLITE_TOOBIG in
    // brackets.
    const std::string refusal =
        "A value or row would be longer than the 16 MiB the scheduler service stores; the "
        "statement was refused (string or blob too big).";
    for (const std::string& statement : statements) {
        ExecutionResult result = db.Execute({statement});
        // substr keeps the output short, since one statement holds a literal longer than the
        // limit.
        ASSERT_TRUE(result.failure) << statement.substr(0, 120);
        // Masked to the low byte, the primary code, so an extended TOOBIG code also passes.
        EXPECT_EQ(result.failure->code & 0xff, SQLITE_TOOBIG) << statement.substr(0, 120);
        EXPECT_EQ(result.failure->message, refusal) << statement.substr(0, 120);
    }
    ExecutionResult stored = db.Execute({"SELECT JobLarkwheelSource, JobDescription FROM Jobs"});
    ASSERT_FALSE(stored.failure);
    // The stored script is still 's' and the description still NULL, so no refused statement wrote
    // anything.
    EXPECT_EQ(stored.rowSets.at(0).rows.at(0).at(0), std::optional<std::string>("s"));
    EXPECT_EQ(stored.rowSets.at(0).rows.at(0).at(1), std::nullopt);
    // A script up to the limit is stored.
    EXPECT_FALSE(db.Execute({"UPDATE Jobs SET JobLarkwheelSource = printf('%.*c', " +
                             std::to_string(kLongestStoredValue - 1024) + ", 'x')"})
                     .failure);
}

// Read-only statements stay compiled between requests: each run must start from the beginning and
// see the rows as they are then, however the run before ended, and however many statements come.
TEST(RequestExecutorKeptStatements, EveryRunStartsAfreshWhateverTheRunBeforeCameTo) {
    TempFolder folder;
    SqliteConnection connection(folder / "main.db");
    connection.Execute(
        "CREATE TABLE Settings(SettingID TEXT PRIMARY KEY, SettingName TEXT, SettingValue TEXT)");
    Authorizer authorizer({"Settings"});
    authorizer.Install(connection.Handle());
    // The answer limit is 1000 bytes: five rows with 40-byte values fit, forty such rows do not.
    RequestExecutor executor(connection, authorizer, 1000);
    // An ASSERT inside the lambda returns only from the lambda, but a failed insert still fails
    // the test.
    auto insert = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            std::string id = std::to_string(i);
            ASSERT_FALSE(executor
                             .Execute({"INSERT INTO Settings VALUES ('" + id + "','N" + id + "','" +
                                       std::string(40, 'v') + "')"})
                             .failure);
        }
    };
    const std::string all = "SELECT SettingID, SettingValue FROM Settings ORDER BY SettingID";
    insert(0, 5);
    ExecutionResult first = executor.Execute({all});
    ASSERT_FALSE(first.failure);
    EXPECT_EQ(first.rowSets.at(0).rows.size(), 5u);

    // Too many rows for the limit: the run stops part-way.
    insert(5, 40);
    // The kept SELECT stopped mid-run here; its next run must start from a reset, not go on from
    // the row where it stopped.
    ExecutionResult tooLarge = executor.Execute({all});
    ASSERT_TRUE(tooLarge.failure);
    EXPECT_EQ(tooLarge.failure->code, SQLITE_TOOBIG);

    // Fewer rows again: the same text answers every row from the first one.
    ASSERT_FALSE(executor.Execute({"DELETE FROM Settings WHERE SettingID NOT IN ('0','1')"}).failure);
    // The same text twice in one batch: both runs must answer both rows from the first one.
    ExecutionResult again = executor.Execute({all, all});
    ASSERT_FALSE(again.failure);
    ASSERT_EQ(again.rowSets.size(), 2u);
    for (const RowSet& rows : again.rowSets) {
        ASSERT_EQ(rows.rows.size(), 2u);
        EXPECT_EQ(rows.rows[0][0], std::optional<std::string>("0"));
        EXPECT_EQ(rows.rows[1][0], std::optional<std::string>("1"));
    }

    // More distinct statements than are kept, each asked twice: every answer is its own.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 50; ++i) {
            // The texts differ only in their number, so an answer taken from the wrong kept
            // statement would show the wrong number.
            ExecutionResult result = executor.Execute({"SELECT " + std::to_string(i) + " AS n"});
            ASSERT_FALSE(result.failure);
            EXPECT_EQ(result.rowSets.at(0).rows.at(0).at(0), std::optional<std::string>(std::to_string(i)));
        }
    }
}

// A kept statement whose table another connection changed is compiled again by SQLite at its first
// step: the answer names the columns the table has now, with or without rows.
TEST(RequestExecutorKeptStatements, AStatementCompiledAgainAnswersTheColumnsOfItsNewCompilation) {
    TempFolder folder;
    SqliteConnection connection(folder / "main.db");
    connection.Execute("CREATE TABLE Settings(SettingID TEXT PRIMARY KEY, SettingName TEXT)");
    connection.Execute("INSERT INTO Settings VALUES ('1','A')");
    Authorizer authorizer({"Settings"});
    authorizer.Install(connection.Handle());
    // No limit is given here, so the executor runs with its default.
    RequestExecutor executor(connection, authorizer);
    const std::string all = "SELECT * FROM Settings";
    ExecutionResult before = executor.Execute({all});
    ASSERT_FALSE(before.failure);
    EXPECT_EQ(before.rowSets.at(0).columns, (std::vector<std::string>{"SettingID", "SettingName"}));

    // A second connection changes the schema; the executor's connection notices only when its kept
    // statement is next stepped.
    SqliteConnection outside(folder / "main.db");
    outside.Execute("ALTER TABLE Settings ADD COLUMN SettingValue TEXT DEFAULT 'x'");
    ExecutionResult after = executor.Execute({all});
    ASSERT_FALSE(after.failure);
    EXPECT_EQ(after.rowSets.at(0).columns,
              (std::vector<std::string>{"SettingID", "SettingName", "SettingValue"}));
    ASSERT_EQ(after.rowSets.at(0).rows.size(), 1u);
    // The column's DEFAULT fills in the row that existed before the column was added.
    EXPECT_EQ(after.rowSets.at(0).rows[0],
              (std::vector<std::optional<std::string>>{"1", "A", std::optional<std::string>("x")}));

    // The rows are deleted first, so the columns of the answer must come from the recompiled
    // statement, since there is no row to take them from.
    outside.Execute("DELETE FROM Settings");
    outside.Execute("ALTER TABLE Settings DROP COLUMN SettingName");
    ExecutionResult empty = executor.Execute({all});
    ASSERT_FALSE(empty.failure);
    EXPECT_EQ(empty.rowSets.at(0).columns, (std::vector<std::string>{"SettingID", "SettingValue"}));
    EXPECT_TRUE(empty.rowSets.at(0).rows.empty());
}

// refuse_row(message), called where a statement's guard fails, fails the statement and its
// transaction with the data layer's row refusal (201) and the message; a guard that holds changes
// the row as usual.
TEST_F(RequestExecutorTest, RefuseRowFailsTheTransactionWithTheRowRefusalAndItsMessage) {
    ASSERT_FALSE(db.Execute({kInsertA}).failure);
    // Builds an UPDATE of row '1' whose WHERE calls refuse_row when the condition holds; when it
    // does not, the CASE yields 1 and the row is updated.
    auto guarded = [](const char* condition) {
        return std::string("UPDATE Settings SET SettingValue='moved' WHERE SettingID='1' AND CASE WHEN ") +
               condition + " THEN refuse_row('Not like that.') ELSE 1 END";
    };
    ExecutionResult refused =
        db.Execute({"BEGIN TRANSACTION", kInsertB,
                    guarded("EXISTS (SELECT 1 FROM Settings WHERE SettingID='2')"), "COMMIT TRANSACTION"});
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->code, 201);
    EXPECT_EQ(refused.failure->message, "Not like that.");
    EXPECT_EQ(Count(), "1"); // the insert before it went with it

    // The next failure is SQLite's own again.
    ExecutionResult duplicate = db.Execute({kInsertDuplicateA});
    ASSERT_TRUE(duplicate.failure);
    EXPECT_EQ(duplicate.failure->code, SQLITE_CONSTRAINT_UNIQUE);

    // With condition "0" the guard holds, so the UPDATE runs and commits.
    ASSERT_FALSE(db.Execute({"BEGIN TRANSACTION", guarded("0"), "COMMIT TRANSACTION"}).failure);
    EXPECT_EQ(db.Execute({"SELECT SettingValue FROM Settings"}).rowSets.at(0).rows.at(0).at(0),
              std::optional<std::string>("moved"));
}

// The service reads integers as stored and writes their text itself; every other value goes as
// SQLite's own text of it. The document must be the one written from SQLite's text of every value,
// for a row of values that stand as they are and for one that needs escaping.
TEST_F(RequestExecutorTest, EveryKindOfValueIsWrittenAsSqlitesTextOfIt) {
    // The integers include both int64 extremes, a value past 32 bits and a cast from text.
    const std::string integers = "0 AS a, -1 AS b, -9223372036854775808 AS c, 9223372036854775807 AS d, "
                                 "12345678901234 AS e, CAST('7' AS INTEGER) AS f";
    // The first SELECT holds values that need no escaping (floats, NULL, a text that looks
    // numeric, blobs, "]]" without ">"); the second holds a blob that is not valid text, a CDATA
    // end marker with markup characters, and a BEL made with char(7).
    const std::string selects[] = {
        "SELECT " + integers +
            ", 1.5 AS g, 1e300 AS h, -0.0 AS i, 0.1 AS j, 2.0 AS k, NULL AS l, '7' AS m,"
            " x'414243' AS n, x'' AS o, 'plain ]] text' AS p",
        "SELECT " + integers + ", x'00ff41' AS g, 'text ]]> <&>' AS h, 'bell' || char(7) AS i",
    };
    // A separate in-memory connection reads each value the plain way, apart from the service's own
    // code.
    sqlite3* direct = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &direct), SQLITE_OK);
    for (const std::string& select : selects) {
        // SQLite's text of every value, read the plain way.
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(direct, select.c_str(), -1, &statement, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        ExecutionResult expected;
        RowSet& rows = expected.rowSets.emplace_back();
        auto& row = rows.rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            rows.columns.emplace_back(sqlite3_column_name(statement, i));
            // sqlite3_column_text converts each value to text and gives a null pointer for NULL;
            // sqlite3_column_bytes is taken after it, so the length is that of the converted text,
            // counting any NUL bytes inside it.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            row.push_back(text ? std::optional<std::string>(std::string(
                                     text, static_cast<size_t>(sqlite3_column_bytes(statement, i))))
                               : std::nullopt);
        }
        sqlite3_finalize(statement);

        ResultDocumentWriter writer;
        // This overload streams the rows straight into the writer; ASSERT_FALSE expects it to
        // report no failure.
        ASSERT_FALSE(db.Execute({select}, writer));
        // Finish(std::nullopt) closes a successful document, which must match byte for byte the
        // one WriteResultDocument makes from SQLite's own texts.
        EXPECT_EQ(writer.Finish(std::nullopt), WriteResultDocument(expected)) << select;
        const ExecutionResult kept = db.Execute({select});
        ASSERT_FALSE(kept.failure);
        // The row-set overload must give the same texts as the streamed path.
        EXPECT_EQ(kept.rowSets.at(0).rows, rows.rows) << select;
    }
    sqlite3_close(direct);
}

} // namespace
