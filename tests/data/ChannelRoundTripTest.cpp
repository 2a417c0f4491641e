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

    std::unique_ptr<SharedMemSqliteConnection> db = NewConnection(MainChannel());
    std::unique_ptr<SharedMemSqliteConnection> other = NewConnection(MainChannel());
};

std::u16string Repeated(const std::u16string& piece, size_t times) {
    std::u16string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

} // namespace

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
