#include "TestFunctions.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>

using namespace Larkwheel;

namespace {

// A line's arithmetic, comparisons and stores take two integers read where they stand (a variable,
// a constant, an earlier step's integer) straight from the step loop, and every other operand the
// whole way. A group's result is never read where it stands, so "($a)" sends the same operands down
// the whole way: both must give the same type and text, and a store into a variable's own number
// must leave every other holder of that value as it was.
class OperandPaths : public testing::Test {
protected:
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }

    static std::string TypeAndText(LarkwheelParser& parser, const char16_t* name) {
        const Value* value = parser.variables.Get(name, u"");
        return value == nullptr ? "missing"
                                : Helper::WideToUtf8(value->Type()) + " " + Helper::WideToUtf8(value->Text());
    }
};

TEST_F(OperandPaths, ReadInPlaceAndTheWholeWayAlike) {
    // The operands, and the operators the check lets them meet with.
    const char* numeric[] = {"+", "-", "*", "/", "<", "==", ">="};
    const char* texts[] = {"+", "<", "==", ">="};
    const char* appended[] = {"+"};
    struct Row {
        const char* left;
        const char* right;
        const char* const* operators;
        size_t operatorCount;
    };
    const Row rows[] = {
        {"7", "5", numeric, std::size(numeric)},
        {"9223372036854775807", "1", numeric, std::size(numeric)},       // wraps
        {"(0 - 9223372036854775807)", "2", numeric, std::size(numeric)}, // wraps below
        {"3037000500", "3037000500", numeric, std::size(numeric)},       // a product that wraps
        {"2.5", "4", numeric, std::size(numeric)},                       // a double
        {"(6 * 7)", "(0 - 9)", numeric, std::size(numeric)},
        {"\"007\"", "1", appended, std::size(appended)}, // a text that reads as a number
        {"\"abc\"", "1", appended, std::size(appended)},
        {"Test.Echo(\"12\")", "3", appended, std::size(appended)}, // a call's result in a slot
        {"\"abc\"", "\"abd\"", texts, std::size(texts)},
    };
    for (const Row& row : rows) {
        for (size_t i = 0; i < row.operatorCount; ++i) {
            const std::string a = row.left;
            const std::string b = row.right;
            const bool numbers = row.operators == numeric;
            const std::string expression = std::string(" ") + row.operators[i] + " ";
            SCOPED_TRACE(a + expression + b);
            const std::string script =
                "$a = " + a + "\r\n$b = " + b + "\r\n" +
                // read in place, then the whole way
                "$direct = $a" + expression + "$b\r\n" + "$grouped = ($a)" + expression + "($b)\r\n" +
                // an earlier step's integer, then a group's result (numbers only: "*" takes no text)
                "$chained = $a" + expression + (numbers ? "$b * 1" : "$b") + "\r\n" +
                "$chainedGrouped = ($a)" + expression + (numbers ? "(($b) * 1)" : "($b)") + "\r\n" +
                // stored into the variable's own number while another holds the old one, and not
                "$own = 0\r\n$keep = $own\r\n$own = $a" + expression + "$b\r\n" +
                "$alone = 0\r\n$alone = $a" + expression + "$b\r\n" + "$storedGrouped = ($a" + expression +
                "$b)\r\n" +
                // in a loop, whose passes store into the same variable again
                "$n = 0\r\n$loop = 0\r\nWhile ($n < 3) {\r\n  $n = $n + 1\r\n  $loop = $a" + expression +
                "$b\r\n}\r\n";
            LarkwheelParser parser;
            parser.Parse(Helper::Utf8ToWide(script));
            ASSERT_FALSE(parser.error.error) << Helper::WideToUtf8(parser.error.GetMessage());
            parser.Run();
            ASSERT_FALSE(parser.error.error) << Helper::WideToUtf8(parser.error.GetMessage());
            const std::string expected = TypeAndText(parser, u"$grouped");
            EXPECT_NE(expected, "missing");
            EXPECT_EQ(TypeAndText(parser, u"$direct"), expected);
            EXPECT_EQ(TypeAndText(parser, u"$chained"), TypeAndText(parser, u"$chainedGrouped"));
            EXPECT_EQ(TypeAndText(parser, u"$own"), expected);
            EXPECT_EQ(TypeAndText(parser, u"$alone"), expected);
            EXPECT_EQ(TypeAndText(parser, u"$storedGrouped"), expected);
            EXPECT_EQ(TypeAndText(parser, u"$loop"), expected);
            EXPECT_EQ(TypeAndText(parser, u"$keep"), "numeric 0");
            EXPECT_EQ(TypeAndText(parser, u"$n"), "numeric 3");
        }
    }
}

} // namespace
