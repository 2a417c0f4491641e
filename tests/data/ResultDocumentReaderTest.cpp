/*
 * Checks that ResultDocumentReader reads a service result document into a ResultSet exactly as its
 * full-parser path ReadWithParser does. Each document is read both ways through OutcomeOf, which
 * folds a Scheduler::Exception into its message, so rows and failures compare with a single
 * equality. Describe prints both outcomes when they differ. The documents cover the service's own
 * form, forms only the full parser handles, and malformed input. They are also replayed with
 * repeated records and fed in pieces through Start, ReadArrived and Finish.
 */
#include "data/ResultDocumentReader.h"

#include "data/SchedulerException.h"
#include "helpers/TextConversion.h"
#include "helpers/XmlDocument.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

using namespace DataManager;

namespace {

// Rows, or the message of the failure a reading gave.
using Outcome = std::variant<ResultSet, std::u16string>;

// Only Scheduler::Exception is caught, and only its message is kept, so two failures match
// whenever their messages do; any other exception escapes and fails the test.
template <typename Read>
Outcome OutcomeOf(Read read) {
    try {
        return read();
    } catch (const Scheduler::Exception& error) {
        return error.message;
    }
}

// Rows print as "{A=[1] B=[] } ", pairing Names() and Values() by index.
std::string Describe(const Outcome& outcome) {
    if (const auto* message = std::get_if<std::u16string>(&outcome)) {
        return "failure: " + WideToUtf8(*message);
    }
    std::string text;
    for (const ResultRow& row : std::get<ResultSet>(outcome)) {
        text += "{";
        for (size_t i = 0; i < row.size(); ++i) {
            text += WideToUtf8(row.Names()[i]) + "=[" + WideToUtf8(row.Values()[i]) + "] ";
        }
        text += "} ";
    }
    return text;
}

class ResultDocumentReading : public testing::Test {
protected:
    Outcome Read(const std::string& document) {
        return OutcomeOf([&] { return reader.Read(document); });
    }
    Outcome ReadWithParser(const std::string& document) {
        return OutcomeOf([&] { return reader.ReadWithParser(document); });
    }

    // Declared before the reader, so it is constructed first and destroyed last.
    Larkwheel::Helper::XmlCore::XercesUse<Xml::XmlLayer> xerces;
    ResultDocumentReader reader;
};

// Result("<record/>") gives "<result status=\"success\"><records><record/></records></result>",
// with the declaration, if any, in front.
std::string Result(const std::string& records, const std::string& declaration = "") {
    return declaration + "<result status=\"success\"><records>" + records + "</records></result>";
}

// Under XML 1.1, U+0085 and U+2028 also end lines, so the same bytes can read differently than
// under 1.0.
const std::string kXml11 = "<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n";

// Documents in the service's own form and in every other form the reader must tell apart.
const std::vector<std::string>& DocumentsOfEveryForm() {
    // Built once, on the first call. The list covers CDATA split around "]]>", references, empty
    // elements, whitespace and line ends, multibyte text, repeated and missing columns, extra
    // attributes and elements, a byte order mark, comments, nested elements, malformed input,
    // failure statuses, a foreign root and a Latin-1 encoding.
    static const std::vector<std::string> documents = {
        Result("<record><A><![CDATA[x]]]]><![CDATA[>y]]></A><B/><C></C><D><![CDATA[]]></D></record>",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
        Result("<record><A>a &amp;&lt;&gt;&quot;&apos; &#233;&#x1F600;&#13;&#10;</A></record>"),
        Result("<record><A>&#1;&#x1B;&#x85;&#x2028;</A></record>", kXml11),
        Result("<record><A>&#1;</A></record>"), // a control character needs XML 1.1
        Result("<record><A>pre<![CDATA[mid]]>post &amp; <![CDATA[&amp;]]></A></record>"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<result status=\"success\">\n"
        "  <records>\n    <record>\n      <A>  spaced  </A>\n    </record>\n  </records>\n</result>\n",
        Result("<record><A><![CDATA[a\r\nb\rc]]></A><B>d\re</B></record>"),
        Result("<record><A>\xC2\x85 \xE2\x80\xA8</A></record>", kXml11),
        Result("<record><A>\xC2\x80 \xC2\x9F \x7F</A></record>"),
        Result("<record><A>\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80</A></record>"),
        Result("<record><A>1</A><A>2</A><B>3</B></record><record/><record><C>4</C></record>"
               "<record><C>5</C></record>"),
        "<result status='success' other=\"x\"><records><record><A a='1'>v</A></record></records></result>",
        "<result><records/><records><record><A>1</A></record></records><other><x/></other></result>",
        "<result/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><result><records><record><A>bom</A></record>"
        "</records></result>",
        Result("<record><!-- note --><A>1<!-- inside --></A><?pi x?></record>"),
        Result("<record><Na\xC3\xAFve>1</Na\xC3\xAFve></record>"),
        Result("<record><A><b>nested</b> text</A></record>"),
        Result("<record><A>\xC3</A></record>"),
        Result("<record><A>a]]>b</A></record>"),
        Result("<record><A>&unknown;</A></record>"),
        Result("<record><A>1</A></record>") + "<after/>",
        Result("<record><A>1</B></record>"),
        Result("<record><A>\x01</A></record>", kXml11),
        Result("<record><A x='1' x='2'>1</A></record>"),
        "<result status=\"failure\"><Error><ErrorCode> 19x</ErrorCode><ErrorMessage>m &amp; <![CDATA[n]]>"
        "</ErrorMessage></Error></result>",
        "<result status=\"failure\"><records><record><A>1</A></record></records></result>",
        "<other/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><result><records><record><A>\xE9</A></record>"
        "</records></result>",
    };
    return documents;
}

// The reader of the service's own form must read every document exactly as the full parser does,
// or leave it to the parser: each document is read both ways and the outcomes compared.
TEST_F(ResultDocumentReading, EveryDocumentReadsAsTheFullParserReadsIt) {
    for (const std::string& document : DocumentsOfEveryForm()) {
        Outcome read = Read(document);
        Outcome parsed = ReadWithParser(document);
        // Variants compare by alternative first, so rows against a failure never match, and two
        // failures must carry the same message.
        EXPECT_EQ(read, parsed) << document << "\n read: " << Describe(read)
                                << "\n parsed: " << Describe(parsed);
    }
}

TEST_F(ResultDocumentReading, RowsOfOneResultShareTheirColumnNames) {
    // The first two records have the same columns A and B; the third has only C.
    ResultSet rows = reader.Read(Result("<record><A>1</A><B>2</B></record><record><A>3</A><B/></record>"
                                        "<record><C>5</C></record>"));
    ASSERT_EQ(rows.size(), 3u);
    // Addresses are compared, so the rows share one list of names, not merely equal ones.
    EXPECT_EQ(&rows[0].Names(), &rows[1].Names());
    EXPECT_EQ(rows[1].at(u"A"), u"3");
    // An empty element reads as an empty string, not as a missing column.
    EXPECT_EQ(rows[1].at(u"B"), u"");
    EXPECT_EQ(rows[2].Names(), std::vector<std::u16string>{u"C"});
    // Find gives nullptr for a column the row lacks.
    EXPECT_EQ(rows[2].Find(u"A"), nullptr);
}

// Records that repeat the columns of the record before are read by matching the service's own
// column forms whole; every way a repeated record can leave those forms must still read as the
// full parser reads it.
TEST_F(ResultDocumentReading, RepeatedColumnsReadAsTheFullParserReadsThem) {
    // The first record sets the column forms, A then B, each in CDATA, which later records are
    // matched against.
    const std::string first = "<record><A><![CDATA[1]]></A><B><![CDATA[2]]></B></record>";
    // Each repeat departs from those forms in one way: self-closing or empty values, split or
    // trailing CDATA, odd bytes, reordered, duplicated, missing or extra columns, attributes,
    // whitespace between columns, a longer name, wrong or spaced end tags, or a document cut
    // short.
    const std::string repeats[] = {
        "<record><A><![CDATA[3]]></A><B/></record>",
        "<record><A/><B><![CDATA[]]></B></record>",
        "<record><A><![CDATA[x]]]]><![CDATA[>y]]></A><B><![CDATA[4]]></B></record>",
        "<record><A><![CDATA[x]]>tail</A><B><![CDATA[4]]></B></record>",
        "<record><A><![CDATA[x]]> </A><B><![CDATA[4]]></B></record>",
        "<record><A><![CDATA[\xC3\xA9\xF0\x9F\x98\x80]]></A><B><![CDATA[a\r\nb]]></B></record>",
        "<record><A><![CDATA[\xC3]]></A><B><![CDATA[4]]></B></record>",
        "<record><A><![CDATA[\x01]]></A><B><![CDATA[4]]></B></record>",
        "<record><A><![CDATA[\xC2\x85]]></A><B><![CDATA[4]]></B></record>",
        "<record><B><![CDATA[5]]></B><A><![CDATA[6]]></A></record>",
        "<record><A><![CDATA[7]]></A><A><![CDATA[8]]></A><B><![CDATA[9]]></B></record>",
        "<record><A><![CDATA[7]]></A></record>",
        "<record><A><![CDATA[7]]></A><B><![CDATA[8]]></B><C><![CDATA[9]]></C></record>",
        "<record><A x='1'><![CDATA[7]]></A><B><![CDATA[8]]></B></record>",
        "<record> <A><![CDATA[7]]></A>\n<B><![CDATA[8]]></B></record>",
        "<record><AB><![CDATA[7]]></AB><B><![CDATA[8]]></B></record>",
        "<record><A><![CDATA[7]]></AB><B><![CDATA[8]]></B></record>",
        "<record><A><![CDATA[7]]></A ><B><![CDATA[8]]></B></record>",
        "<record><A><![CDATA[7]]></A><B><![CDATA[8]]>abcd</record>", // as long as the end tag
        "<record><A><![CDATA[7]]></A><B><![CDATA[8",
    };
    for (const std::string& repeat : repeats) {
        // In the first document a repeat follows a record of its own shape as well as the first
        // record; the second checks the same repeat under XML 1.1.
        for (const std::string& document :
             {Result(first + repeat + repeat), Result(first + repeat, kXml11)}) {
            Outcome read = Read(document);
            Outcome parsed = ReadWithParser(document);
            EXPECT_EQ(read, parsed) << document << "\n read: " << Describe(read)
                                    << "\n parsed: " << Describe(parsed);
        }
    }
}

// A document read as it arrives, piece by piece, reads as the whole document does, wherever the
// pieces end; so does one read after the front of another that was dropped.
TEST_F(ResultDocumentReading, ADocumentReadAsItArrivesReadsAsTheWholeDocument) {
    // A copy, so the additions below leave the shared list unchanged.
    std::vector<std::string> documents = DocumentsOfEveryForm();
    const std::string record =
        "<record><A><![CDATA[1]]></A><B/><C><![CDATA[x]]]]><![CDATA[>y]]></C></record>";
    // The third record holds only A, so the column forms change midway and then return.
    documents.push_back(Result(record + record + "<record><A><![CDATA[2]]></A></record>" + record,
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    // The records are split across two records elements.
    documents.push_back(Result(record + "</records><records>" + record));
    for (const std::string& document : documents) {
        const Outcome whole = Read(document);
        // A step of 1 cuts after every byte, so every cut point is tried.
        for (size_t step : {size_t(1), size_t(5), size_t(17)}) {
            const Outcome arrived = OutcomeOf([&] {
                // Half of another document is read, then Start is called again; the outcome must
                // not depend on that dropped front.
                reader.Start();
                reader.ReadArrived(documents.back().substr(0, documents.back().size() / 2));
                reader.Start();
                // Each call gets everything received so far, not just the new bytes; the loop
                // stops short of the full length, which Finish then receives.
                for (size_t end = step; end < document.size(); end += step) {
                    reader.ReadArrived(std::string_view(document).substr(0, end));
                }
                return reader.Finish(document);
            });
            EXPECT_EQ(arrived, whole)
                << document << " in pieces of " << step << "\n arrived: " << Describe(arrived)
                << "\n whole: " << Describe(whole);
        }
    }
}

} // namespace
