#include "ScriptedService.h"
#include "ServiceFixture.h"
#include "data/EscapeSql.h"
#include "data/SchedulerException.h"
#include "data/SharedMemSqliteConnection.h"

#include <gtest/gtest.h>

using namespace DataManager;
using Scheduler::SharedMem::kMaxChunk;

namespace {

class ChannelRoundTrip : public ServiceFixture {
protected:
    // Stores the value through the channel and reads it back through another connection.
    std::u16string RoundTrip(const std::u16string& value) {
        db->Execute(u"DELETE FROM Settings");
        db->Execute(u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('1','n','" +
                    EscapeSql(value) + u"')");
        return other->Execute(u"SELECT SettingValue FROM Settings").at(0).at(u"SettingValue");
    }

    // The bytes of the service's answer to a statement, as they crossed the channel.
    size_t AnswerBytes(const std::u16string& statement) {
        std::string request = db->BuildRequest(statement);
        std::vector<char> response;
        NewClient(MainChannel())->Transact(request.c_str(), request.size() + 1, response);
        return response.size();
    }

    // How a response arrived: the chunks read before the last, and the times it started again.
    struct Arrivals : Scheduler::SharedMem::Client::ResponseReader {
        void Arrived(std::string_view) override { ++chunksBeforeLast; }
        void Restarted() override { ++restarts; }
        int chunksBeforeLast = 0;
        int restarts = 0;
    };

    // The service's answer to a statement as it crossed the channel, and how it arrived.
    std::string StreamedAnswer(const std::u16string& statement, Arrivals& arrivals) {
        std::string request = db->BuildRequest(statement);
        std::vector<char> response;
        NewClient(MainChannel())->Transact(request.c_str(), request.size() + 1, response, &arrivals);
        return std::string(response.begin(), response.end());
    }

    std::unique_ptr<SharedMemSqliteConnection> db = NewConnection(MainChannel());
    std::unique_ptr<SharedMemSqliteConnection> other = NewConnection(MainChannel());
};

// Rows of about 150 bytes each in the answer, numbered from 1 to `count`; the column p of row x is
// `late` where x is `at`, otherwise x padded to 100 digits.
std::u16string NumberedRows(int count, int at = 0, const std::u16string& late = u"x") {
    return u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
           Utf8ToWide(std::to_string(count)) + u") SELECT x AS n, CASE WHEN x = " +
           Utf8ToWide(std::to_string(at)) + u" THEN " + late + u" ELSE printf('%0100d', x) END AS p FROM c";
}

std::u16string Padded(int number) {
    std::string digits = std::to_string(number);
    return Utf8ToWide(std::string(100 - digits.size(), '0') + digits);
}

std::u16string Repeated(const std::u16string& piece, size_t times) {
    std::u16string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST_F(ChannelRoundTrip, ValuesComeBackAsTheyWent) {
    const std::u16string cases[] = {
        u"",
        u"a]]>b]]]>c]]",
        u"line\r\nnext\rlast\n\ttab",
        u"\u0001\u0008\u000B\u000C\u001B\u001F",     // the answer goes as XML 1.1
        u"\u0080\u0085\u009F\u2028\u2029",           // what XML 1.1 treats as line ends
        u"&amp; &#233; &lt;b&gt; <![CDATA[x]]> \"'", // markup as text
        u"\u00E9\u65E5\U0001F600\U0010FFFD",         // beyond ASCII and beyond the BMP
        // Over two chunks of three- and four-byte characters: the chunk boundaries fall inside them.
        Repeated(u"\u65E5\U0001F600", kMaxChunk / 7 + 5),
    };
    for (const std::u16string& value : cases) {
        EXPECT_EQ(RoundTrip(value), value) << WideToUtf8(value.substr(0, 40));
    }
}

TEST_F(ChannelRoundTrip, NullReadsAsEmptyAndColumnNamesNeedAnAlias) {
    db->Execute(u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('1','n',NULL)");
    ResultRow row = other->Execute(u"SELECT SettingValue, '' AS Empty FROM Settings").at(0);
    EXPECT_EQ(row, (ResultRow{{u"SettingValue", u""}, {u"Empty", u""}}));
    try {
        other->Execute(u"SELECT count(*) FROM Settings");
        FAIL() << "a column named count(*) was sent";
    } catch (const Scheduler::Exception& error) {
        EXPECT_NE(error.message.find(u"give the column a name"), std::u16string::npos);
    }
    EXPECT_EQ(other->Execute(u"SELECT count(*) AS n FROM Settings").at(0).at(u"n"), u"1");
}

TEST_F(ChannelRoundTrip, AnAnswerOfExactlyOneChunkAndOfOneChunkAndOneByte) {
    // The answer's size grows by one byte with each character of the value.
    const size_t overhead = AnswerBytes(u"SELECT '' AS v");
    for (size_t size : {size_t(kMaxChunk), size_t(kMaxChunk) + 1, size_t(2) * kMaxChunk}) {
        const std::u16string value(size - overhead, u'x');
        const std::u16string statement = u"SELECT '" + value + u"' AS v";
        ASSERT_EQ(AnswerBytes(statement), size);
        EXPECT_EQ(db->Execute(statement).at(0).at(u"v"), value) << size;
    }
}

TEST_F(ChannelRoundTrip, ALateSignalOfTheLastAcceptanceIsNotTakenForAnEmptyAnswer) {
    // The client reads the acceptance of the request from the mailbox at its next look, before the
    // signal comes; the signal must not pass for the answer to the end of the request.
    auto names = Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(ServiceProcess::UniqueInstance()));
    ScriptedService service(names,
                            ScriptedService::Document("<result status=\"success\"><records><record>"
                                                      "<A>x</A></record></records></result>"),
                            ScriptedService::AcceptSignal::Late);
    SharedMemSqliteConnection peer(std::make_unique<Scheduler::SharedMem::Client>(
        names.semaphore, names.mapping, names.serverEvent, names.clientEvent));
    EXPECT_EQ(peer.Execute(u"SELECT 1"), (ResultSet{{{u"A", u"x"}}}));
}

TEST_F(ChannelRoundTrip, ADocumentInAnotherFormIsReadByTheFullParser) {
    auto names = Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(ServiceProcess::UniqueInstance()));
    ScriptedService service(
        names,
        ScriptedService::Document(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- from another peer -->\n"
            "<result status=\"success\">\n  <records>\n    <record>\n      <A>x &amp; &#233;</A>\n"
            "      <B><![CDATA[a\r\nb]]></B>\n    </record>\n  </records>\n</result>\n"));
    SharedMemSqliteConnection peer(std::make_unique<Scheduler::SharedMem::Client>(
        names.semaphore, names.mapping, names.serverEvent, names.clientEvent));
    EXPECT_EQ(peer.Execute(u"SELECT 1"), (ResultSet{{{u"A", u"x & \u00E9"}, {u"B", u"a\nb"}}}));
}

TEST_F(ChannelRoundTrip, AResultOfManyChunksArrivesWholeAndInOrder) {
    const int count = 40000; // about six chunks
    Arrivals arrivals;
    StreamedAnswer(NumberedRows(count), arrivals);
    EXPECT_GE(arrivals.chunksBeforeLast, 4);
    EXPECT_EQ(arrivals.restarts, 0);

    const ResultSet rows = db->Execute(NumberedRows(count));
    ASSERT_EQ(rows.size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(rows[i].at(u"n"), Utf8ToWide(std::to_string(i + 1))) << i;
        ASSERT_EQ(rows[i].at(u"p"), Padded(i + 1)) << i;
    }
}

// A statement that fails after chunks of its rows went out reaches the client as the failure it
// is, never as the rows that came before it; so does a late value that changes the declaration,
// as the rows it belongs to.
TEST_F(ChannelRoundTrip, AnAnswerThatChangesAfterSomeChunksArrivesAnew) {
    const std::u16string overflow = NumberedRows(40000, 30000, u"abs(-9223372036854775808)");
    Arrivals failing;
    const std::string failure = StreamedAnswer(overflow, failing);
    EXPECT_GE(failing.chunksBeforeLast, 1);
    EXPECT_EQ(failing.restarts, 1);
    EXPECT_NE(failure.find("<result status=\"failure\">"), std::string::npos) << failure.substr(0, 200);
    try {
        db->Execute(overflow);
        FAIL() << "a statement that failed on a late row gave rows";
    } catch (const Scheduler::Exception& error) {
        EXPECT_EQ(error.code, 1);
        EXPECT_EQ(error.message, u"integer overflow");
    }
    EXPECT_EQ(db->Execute(u"SELECT 'after' AS v").at(0).at(u"v"), u"after");

    const std::u16string control = NumberedRows(40000, 30000, u"char(1)");
    Arrivals xml11;
    EXPECT_EQ(StreamedAnswer(control, xml11).substr(0, 20), "<?xml version=\"1.1\" ");
    EXPECT_EQ(xml11.restarts, 1);
    const ResultSet rows = db->Execute(control);
    ASSERT_EQ(rows.size(), 40000u);
    EXPECT_EQ(rows[29998].at(u"p"), Padded(29999));
    EXPECT_EQ(rows[29999].at(u"p"), u"\u0001");
    EXPECT_EQ(rows[39999].at(u"p"), Padded(40000));
}

} // namespace
