/*
 * Runs SharedMemSqliteConnection against a ScriptedService that answers each request with a fixed
 * document. It checks what Execute makes of that answer: rows, a Scheduler::Exception with a code
 * and message, or an empty result. ReadAnswer builds a fresh service and connection for each call.
 * Both use channel names built from the process's unique instance name.
 */
#include "ScriptedService.h"
#include "data/SchedulerException.h"
#include "data/SharedMemSqliteConnection.h"
#include "helpers/QuorvaneException.h"
#include "support/ServiceProcess.h"

#include <gtest/gtest.h>

using namespace DataManager;

namespace {

// What the connection makes of a result document the service might send.
class ResultReading : public testing::Test {
protected:
    // The text is sent as a document answer.
    ResultSet Read(const std::string& document) { return ReadAnswer(ScriptedService::Document(document)); }

    ResultSet ReadAnswer(const ScriptedService::Answer& answer) {
        auto names = Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(ServiceProcess::UniqueInstance()));
        // The service is constructed before the connection that talks to it.
        ScriptedService service(names, answer);
        SharedMemSqliteConnection db(std::make_unique<Scheduler::SharedMem::Client>(
            names.semaphore, names.mapping, names.serverEvent, names.clientEvent));
        // The statement is fixed; what comes back depends only on the scripted answer.
        return db.Execute(u"SELECT 1 AS x");
    }

    // With no exception, the test records a failure and returns an empty exception, so the
    // caller's checks still run.
    Scheduler::Exception ReadFailure(const std::string& document) {
        try {
            Read(document);
        } catch (const Scheduler::Exception& error) {
            return error;
        }
        ADD_FAILURE() << "no failure from " << document;
        return Scheduler::Exception(u"");
    }
};

// Only the code text varies; the message is fixed.
std::string Failure(const std::string& code) {
    return "<result status=\"failure\"><Error><ErrorCode>" + code +
           "</ErrorCode><ErrorMessage>what went wrong</ErrorMessage></Error></result>";
}

TEST_F(ResultReading, RecordsBecomeRowsInOrder) {
    ResultSet rows = Read("<result><records><record><B>2</B><A><![CDATA[1]]></A><A>dup</A></record>"
                          "<record/></records></result>");
    ASSERT_EQ(rows.size(), 2u);
    // CDATA reads as plain text, and the row equals one listing A before B, though B came first.
    EXPECT_EQ(rows[0], (ResultRow{{u"A", u"1"}, {u"B", u"2"}})); // a repeated name keeps its first value
    // A self-closing record gives a row with no columns.
    EXPECT_TRUE(rows[1].empty());
}

TEST_F(ResultReading, OnlyTheExactFailureStatusIsAFailure) {
    // "Failure" with a capital letter is not the failure status, so the record reads as a row.
    EXPECT_EQ(Read("<result status=\"Failure\"><records><record><A>1</A></record></records></result>").size(),
              1u);
    EXPECT_TRUE(Read("<result status=\"success\"/>").empty());
}

TEST_F(ResultReading, FailureCodesAreReadTheWayAtoiReadsThem) {
    struct Case {
        const char* text;
        int32_t code;
    };
    // Leading spaces are skipped, a sign is taken and digits stop at the first other character; no
    // digits gives 0, and 99999999999 gives INT32_MAX.
    for (Case c : {Case{"42", 42}, Case{"  -19abc", -19}, Case{"+7", 7}, Case{"none", 0}, Case{"", 0},
                   Case{"99999999999", INT32_MAX}}) {
        Scheduler::Exception error = ReadFailure(Failure(c.text));
        EXPECT_EQ(error.code, c.code) << c.text;
        EXPECT_EQ(error.message, u"what went wrong");
    }
}

TEST_F(ResultReading, AnswersOutsideTheProtocolAreClearFailures) {
    // Answers that are well-formed but lack the expected elements get their own messages, not the
    // one for malformed XML.
    EXPECT_EQ(ReadFailure("<other/>").message, u"ScheduledJobs service answered without a result document.");
    EXPECT_EQ(ReadFailure("<result status=\"failure\"/>").message,
              u"ScheduledJobs service reported a failure without its code and message.");
}

TEST_F(ResultReading, AMalformedAnswerIsASchedulerFailureSayingSo) {
    // Only this prefix is compared, since the rest of the message gives a position.
    const std::u16string notWellFormed =
        u"ScheduledJobs service answered with a document that is not well-formed XML (line ";
    // Unclosed or mismatched tags, a control byte under XML 1.0, a cut-short UTF-8 sequence, plain
    // text and an unknown entity.
    for (const char* answer :
         {"<result>", "<result><records><record><A>1</B></record></records></result>",
          "<?xml version=\"1.0\"?><result><records><record><A>\x01</A></record></records></result>",
          "<result><records><record><A>\xC3</A></record></records></result>", "not xml at all",
          "<result><records><record><A>&nosuch;</A></record></records></result>",
          "<result status=\"failure\"><Error><ErrorCode>1</ErrorCode><ErrorMessage>x</Error></result>"}) {
        Scheduler::Exception error = ReadFailure(answer);
        // Every malformed answer gives code -1.
        EXPECT_EQ(error.code, -1) << answer;
        EXPECT_EQ(error.message.substr(0, notWellFormed.size()), notWellFormed)
            << answer << " gave " << WideToUtf8(error.message);
    }
    // A document type declaration gets a message of its own, not the one for malformed XML.
    EXPECT_EQ(ReadFailure("<!DOCTYPE result [<!ENTITY e \"x\">]><result/>").message,
              u"ScheduledJobs service answered with a document type declaration.");
}

TEST_F(ResultReading, AnEmptyResponseIsAnEmptyResult) {
    // An answer with no text gives no rows rather than a failure.
    EXPECT_TRUE(ReadAnswer(ScriptedService::Answer{0, ""}).empty());
}

} // namespace
