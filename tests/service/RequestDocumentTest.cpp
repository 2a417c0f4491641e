/*
 * Checks ReadRequestDocument, which turns a request document into the list of its statement texts
 * in document order and throws RequestDocumentError for anything else. Each test holds an
 * XmlParserSession for its whole run, and every input is passed through WithNul first, so the text
 * handed over always ends in a NUL byte.
 */
#include "service/core/RequestDocument.h"

#include <gtest/gtest.h>

using namespace SchedulerService;

namespace {

class RequestDocumentTest : public testing::Test {
protected:
    XmlParserSession session;
};

// Appends one NUL byte, which std::string counts in its size: "<request/>" goes in as 11 bytes,
// not 10.
std::string WithNul(std::string text) {
    text += '\0';
    return text;
}

TEST_F(RequestDocumentTest, ReadsStatementsInOrderWhateverTheirForm) {
    std::string document =
        WithNul("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<request>\n"
                "  <statement><![CDATA[SELECT 'a]]]]><![CDATA[>b' AS x]]></statement>\n"
                "  <statement><![CDATA[]]></statement>\n"
                "  <statement>plain &amp; &lt;text&gt; caf\xC3\xA9</statement>\n"
                "  <statement/>\n</request>\n");
    // The first statement is split over two CDATA sections so that it can carry "]]>", and the two
    // join into one text; an empty CDATA and a self-closing element both read as ""; entities in
    // plain text come back resolved.
    EXPECT_EQ(ReadRequestDocument(document),
              (std::vector<std::string>{"SELECT 'a]]>b' AS x", "", "plain & <text> caf\xC3\xA9", ""}));
}

TEST_F(RequestDocumentTest, AnEmptyRequestHasNoStatements) {
    EXPECT_TRUE(ReadRequestDocument(WithNul("<request/>")).empty());
}

TEST_F(RequestDocumentTest, RefusesWhatIsNotARequest) {
    for (const char* bad : {"", "<request>", "<request><statement>x</statement><other/></request>",
                            "<other/>", "<request><statement><statement/></statement></request>",
                            "<!DOCTYPE request [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                            "<request><statement>&e;</statement></request>"}) {
        // Covers an empty input, an unclosed root, a stranger among the statements, a wrong root,
        // nested statements and an entity declared in a DOCTYPE; each must throw exactly this
        // type.
        EXPECT_THROW(ReadRequestDocument(WithNul(bad)), RequestDocumentError) << bad;
    }
}

} // namespace
