/*
 * Checks the XML that WriteResultDocument and ResultDocumentWriter make from an ExecutionResult.
 * Values go in CDATA, NULL becomes an empty element, and a failure becomes a code and a message. A
 * document switches to XML 1.1 when a value holds control characters, and what XML cannot carry is
 * replaced. A writer starting from an earlier answer's buffer, a document past several growths and
 * rows written in place must each give the same bytes as the plain path. XercesReader parses
 * documents back with Xerces, so values are checked as a parser returns them and not only as
 * bytes.
 */
#include "service/core/ResultDocument.h"

#include <sqlite3.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

using namespace SchedulerService;
using namespace xercesc;

namespace {

// Each value becomes one row of a single-column row set.
ExecutionResult OneColumn(const char* name, std::vector<std::optional<std::string>> values) {
    RowSet rows;
    rows.columns = {name};
    for (auto& value : values) {
        rows.rows.push_back({std::move(value)});
    }
    ExecutionResult result;
    result.rowSets.push_back(std::move(rows));
    return result;
}

// Reads a document back the way the data layer does (Xerces, text content of each column).
class XercesReader {
public:
    // Xerces must be initialized before any parser exists and terminated only after every parser
    // is gone, which is why the destructor resets parser_ before calling Terminate.
    XercesReader() { XMLPlatformUtils::Initialize(); }
    ~XercesReader() {
        parser_.reset();
        XMLPlatformUtils::Terminate();
    }

    // The value of every column element, in document order, read as the data layer reads it: one
    // run of adjacent CDATA sections, or one text node; "<null>" for an empty element, "<mixed>"
    // for anything else.
    std::vector<std::u16string> Values(const std::string& document) {
        // Replacing the parser destroys the previous one and the DOM the last call built.
        parser_ = std::make_unique<XercesDOMParser>();
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()), document.size(),
                                 "result");
        parser_->parse(source);
        // A parse error is reported as a test failure that shows the document, and the values are
        // still read.
        EXPECT_EQ(parser_->getErrorCount(), 0u) << document;
        std::vector<std::u16string> values;
        DOMNodeList* records = parser_->getDocument()->getElementsByTagName(u"record");
        for (XMLSize_t i = 0; i < records->getLength(); ++i) {
            for (DOMNode* column = records->item(i)->getFirstChild(); column;
                 column = column->getNextSibling()) {
                // getTextContent joins adjacent CDATA sections and text into one string; a column
                // element with no child, such as <Name/>, reads as "<null>".
                values.push_back(column->hasChildNodes() ? std::u16string(column->getTextContent())
                                                         : u"<null>");
            }
        }
        return values;
    }

private:
    static std::u16string ValueOf(const DOMNode& column) {
        const DOMNode* first = column.getFirstChild();
        if (!first) {
            return u"<null>";
        }
        if (first->getNodeType() == DOMNode::TEXT_NODE) {
            return first->getNextSibling() ? u"<mixed>" : std::u16string(first->getNodeValue());
        }
        std::u16string value;
        for (const DOMNode* part = first; part; part = part->getNextSibling()) {
            if (part->getNodeType() != DOMNode::CDATA_SECTION_NODE) {
                return u"<mixed>";
            }
            value += part->getNodeValue();
        }
        return value;
    }

    // Owns the parser and the DOM of the last document read; it must be gone before
    // XMLPlatformUtils::Terminate runs.
    std::unique_ptr<XercesDOMParser> parser_;
};

} // namespace

TEST(ResultDocument, WritesRecordsWithNullsAndEmptyValues) {
    // NULL is written as an empty element and "" as an empty CDATA section, so a reader can tell
    // the two apart.
    EXPECT_EQ(WriteResultDocument(OneColumn("Name", {"a", std::nullopt, ""})),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result status=\"success\"><records>"
              "<record><Name><![CDATA[a]]></Name></record><record><Name/></record>"
              "<record><Name><![CDATA[]]></Name></record></records></result>");
}

TEST(ResultDocument, StatementsWithoutRowsAnswerAResultWithoutRecords) {
    // With no row set there is no records element at all.
    EXPECT_EQ(WriteResultDocument(ExecutionResult{}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result status=\"success\"></result>");
}

TEST(ResultDocument, FailureCarriesCodeAndMessage) {
    // The code is written as plain text and the message inside CDATA.
    EXPECT_EQ(
        WriteResultDocument(ExecutionResult{{}, Failure{2067, "UNIQUE constraint failed: Jobs.JobName"}}),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result status=\"failure\"><Error><ErrorCode>2067"
        "</ErrorCode><ErrorMessage><![CDATA[UNIQUE constraint failed: Jobs.JobName]]></ErrorMessage>"
        "</Error></result>");
}

TEST(ResultDocument, ColumnWithoutAnElementNameFailsTheRequest) {
    // "count(*)" cannot be an element name, so the whole answer turns into a failure with code 1
    // whose message names the column.
    std::string document = WriteResultDocument(OneColumn("count(*)", {"1"}));
    EXPECT_NE(document.find("status=\"failure\""), std::string::npos);
    EXPECT_NE(document.find("<ErrorCode>1</ErrorCode>"), std::string::npos);
    EXPECT_NE(document.find("count(*)"), std::string::npos);
}

TEST(ResultDocument, ValuesSurviveAParser) {
    XercesReader reader;
    // The values hold CDATA end markers, markup characters, CR alone and in CRLF, a tab and
    // multi-byte UTF-8; the parser must give each back unchanged, CR included, while nullopt reads
    // as "<null>".
    std::vector<std::optional<std::string>> values = {"a ]]> b ]]]> c]]",
                                                      "<&>'\"",
                                                      "line\r\nnext\rlast\n",
                                                      "tab\there",
                                                      "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                                                      "\xC2\x85 and \xE2\x80\xA8",
                                                      std::nullopt};
    std::vector<std::u16string> expected = {
        u"a ]]> b ]]]> c]]",  u"<&>'\"", u"line\r\nnext\rlast\n", u"tab\there", u"\u00E9\u20AC\U0001F600",
        u"\u0085 and \u2028", u"<null>"};
    std::string document = WriteResultDocument(OneColumn("V", values));
    // None of these values needs more than XML 1.0, so the declaration stays at 1.0.
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\"", 0), 0u);
    EXPECT_EQ(reader.Values(document), expected);
}

TEST(ResultDocument, ControlCharactersTravelInXml11) {
    XercesReader reader;
    // The length 10 is given explicitly; BEL and ESC are not allowed in XML 1.0, so the document
    // declares 1.1 and carries them.
    std::string document = WriteResultDocument(OneColumn("V", {std::string("bell\x07 esc\x1B", 10)}));
    EXPECT_EQ(document.rfind("<?xml version=\"1.1\"", 0), 0u);
    EXPECT_EQ(reader.Values(document), std::vector<std::u16string>{u"bell\u0007 esc\u001B"});
}

TEST(ResultDocument, WhatNoXmlCarriesBecomesTheReplacementCharacter) {
    XercesReader reader;
    std::string document =
        WriteResultDocument(OneColumn("V", {std::string("nul\0 bad\xFF\xC3 end \xEF\xBF\xBE", 16)}));
    EXPECT_EQ(reader.Values(document), std::vector<std::u16string>{u"nul\uFFFD bad\uFFFD\uFFFD end \uFFFD"});
}

TEST(ResultDocument, AWriterGivenAnEarlierAnswersBufferWritesTheSameDocument) {
    // What the service keeps between answers: the last one's buffer, with its room and its text.
    const std::string earlier = WriteResultDocument(OneColumn("Old", {std::string(5000, 'o')}));
    const ExecutionResult cases[] = {
        OneColumn("Name", {"a", std::nullopt, ""}),
        OneColumn("V", {std::string("bell\x07", 5)}), // XML 1.1
        OneColumn("count(*)", {"1"}),                 // a column that cannot be sent
        ExecutionResult{{}, Failure{19, "constraint failed"}},
        ExecutionResult{},
    };
    for (const ExecutionResult& result : cases) {
        EXPECT_EQ(WriteResultDocument(result, earlier), WriteResultDocument(result));
    }
}

TEST(ResultDocument, ADocumentThatOutgrowsHugePagesIsWrittenWhole) {
    // Large documents grow into fresh storage of their own: every record must arrive in order,
    // across each growth, whether the writer starts empty or from an earlier answer's buffer.
    std::vector<std::optional<std::string>> values;
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result status=\"success\"><records>";
    // 200000 rows, and every seventh of them (i = 0, 7, 14, ...) is NULL, so both record forms
    // recur throughout.
    for (int i = 0; i < 200000; ++i) {
        if (i % 7 == 0) {
            values.emplace_back(std::nullopt);
            expected += "<record><V/></record>";
        } else {
            values.emplace_back("value " + std::to_string(i) + " & more");
            expected += "<record><V><![CDATA[" + *values.back() + "]]></V></record>";
        }
    }
    expected += "</records></result>";
    ASSERT_GT(expected.size(), size_t(8) << 20); // past several growths beyond 2 MiB
    const ExecutionResult result = OneColumn("V", values);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing megabytes of text.
    EXPECT_TRUE(WriteResultDocument(result) == expected);
    // The writer starts from a 3 MiB buffer of 'x'.
    EXPECT_TRUE(WriteResultDocument(result, std::string(3 << 20, 'x')) == expected);
}

// A record whose values can all stand as they are is written in place in one go; any other goes
// value by value through the general escaping. Both ways must write the same bytes for every value
// the first takes, and for the values that make a record take the second.
TEST(ResultDocument, RecordsWrittenInPlaceMatchThoseWrittenThroughEscaping) {
    auto integer = [](int64_t value) { return RowValue{RowValue::Kind::Integer, value, {}}; };
    auto text = [](std::string_view value) { return RowValue{RowValue::Kind::Text, 0, value}; };
    const RowValue null;
    // The rows cover the int64 extremes, texts that come close to a CDATA end marker without
    // forming one, real "]]>" markers that force splitting, NULLs between values, markup
    // characters, control characters and a lone NUL.
    const std::vector<std::vector<RowValue>> rows = {
        {integer(0), integer(-1), integer(INT64_MIN), integer(INT64_MAX), integer(1700000000)},
        {text(""), text("plain text"), text("]]"), text("a]]b"), text("]> ~!")},
        {null, integer(7), null, text("x"), null},
        {text("a]]>b"), text("]]>"), integer(42), null, text("<&>")},
        {text("bell\x07"), text("line\r\n"), text("\xC3\xA9"), text("\x7F"), text(std::string_view("\0", 1))},
    };
    // The column names use digits, a dot and a hyphen, all of which are allowed in an element
    // name.
    const std::vector<std::string_view> columns = {"A", "B_2", "c.d", "E-e", "F"};
    ResultDocumentWriter inPlace;
    ResultDocumentWriter escaped;
    inPlace.BeginRows(columns);
    escaped.BeginRows(columns);
    // Each row is compared alone in a pair of one-row writers and is also added to the two
    // whole-document writers, so a mismatch shows both per row and across rows.
    for (const std::vector<RowValue>& row : rows) {
        ResultDocumentWriter one;
        ResultDocumentWriter oneEscaped;
        one.BeginRows(columns);
        oneEscaped.BeginRows(columns);
        one.AddRow(row);
        oneEscaped.AddRowThroughEscaping(row);
        EXPECT_EQ(one.Finish(std::nullopt), oneEscaped.Finish(std::nullopt));
        inPlace.AddRow(row);
        escaped.AddRowThroughEscaping(row);
    }
    const std::string document = inPlace.Finish(std::nullopt);
    EXPECT_EQ(document, escaped.Finish(std::nullopt));
    // INT64_MIN must be written in full, with its sign.
    EXPECT_NE(document.find("<c.d><![CDATA[-9223372036854775808]]></c.d>"), std::string::npos) << document;
    EXPECT_EQ(document.rfind("<?xml version=\"1.1\"", 0), 0u); // the bell of the last record
}
