// The scheduler's statements are kept prepared by their connection between uses: a statement used
// again must behave as a freshly prepared one.
#include "service/schedule/SqlStatement.h"

#include "service/core/SqliteConnection.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using SchedulerService::SqliteConnection;
using SchedulerService::SqlStatement;

class KeptStatement : public ::testing::Test {
protected:
    void SetUp() override {
        db.Execute("CREATE TABLE T(Id INTEGER PRIMARY KEY, Name TEXT);"
                   "INSERT INTO T VALUES (1,'one'),(2,'two'),(3,'three');");
    }

    std::vector<std::string> NamesFrom(std::int64_t first) {
        SqlStatement query(db, kNamesFrom);
        query.Bind(1, first);
        std::vector<std::string> names;
        while (query.Step()) {
            names.push_back(query.Text(0));
        }
        return names;
    }

    const std::string kNamesFrom = "SELECT Name FROM T WHERE Id>=? ORDER BY Id";
    TempFolder folder;
    SqliteConnection db{folder / "kept.db"};
};

// A value bound at one use is not there at the next: an unbound parameter reads NULL.
TEST_F(KeptStatement, StartsWithoutTheValuesOfItsLastUse) {
    const std::string sql = "SELECT ?1 IS NULL, ?2 IS NULL";
    {
        SqlStatement first(db, sql);
        ASSERT_TRUE(first.Bind(1, 5).Bind(2, "x").Step());
        EXPECT_EQ(first.Int(0), 0);
    }
    SqlStatement again(db, sql);
    ASSERT_TRUE(again.Bind(2, "y").Step());
    EXPECT_EQ(again.Int(0), 1);
    EXPECT_EQ(again.Int(1), 0);
}

// A statement given up after its first row holds nothing open: the table can be dropped, which
// SQLite refuses while a statement still reads it.
TEST_F(KeptStatement, GivenUpMidwayHoldsNoReadOpen) {
    {
        SqlStatement query(db, kNamesFrom);
        ASSERT_TRUE(query.Bind(1, 1).Step());
    }
    EXPECT_NO_THROW(db.Execute("DROP TABLE T"));
}

// The same text used while a use of it is still stepping (a kept statement and a new one at once),
// and used again after more texts than the connection keeps: every use reads what a fresh
// statement reads.
TEST_F(KeptStatement, ReadsWhatAFreshStatementReads) {
    const std::vector<std::string> all{"one", "two", "three"};
    EXPECT_EQ(NamesFrom(1), all); // prepared, then kept
    SqlStatement outer(db, kNamesFrom);
    outer.Bind(1, 1);
    for (std::size_t row = 0; row < all.size(); ++row) {
        ASSERT_TRUE(outer.Step());
        EXPECT_EQ(outer.Text(0), all[row]);
        EXPECT_EQ(NamesFrom(2), std::vector<std::string>(all.begin() + 1, all.end()));
    }
    EXPECT_FALSE(outer.Step());
    for (int i = 0; i < 200; ++i) {
        SqlStatement other(db, "SELECT " + std::to_string(i));
        ASSERT_TRUE(other.Step());
        EXPECT_EQ(other.Int(0), i);
    }
    db.Execute("UPDATE T SET Name='THREE' WHERE Id=3");
    EXPECT_EQ(NamesFrom(3), std::vector<std::string>{"THREE"});
}

} // namespace
