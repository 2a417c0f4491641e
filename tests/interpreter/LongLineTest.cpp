#include "TestFunctions.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"

#include <gtest/gtest.h>
#include <string>

using namespace Larkwheel;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;

namespace {

// Lines of thousands of terms, whose steps take items out of the middle of the line at every step.
// Each result is worked out here apart from the interpreter.
constexpr int kTerms = 4000;

class LongLine : public testing::Test {
protected:
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }

    // Parses and runs `script`; the text of `variable` afterwards.
    std::string Run(const std::string& script, const char16_t* variable) const {
        LarkwheelParser parser;
        parser.Parse(Utf8ToWide(script));
        parser.Run();
        EXPECT_FALSE(parser.error.error) << WideToUtf8(parser.error.GetMessage());
        const Value* value = parser.variables.Get(variable, u"");
        return value != nullptr ? WideToUtf8(value->Text()) : "<unset>";
    }

    // The message of the parse (with its check) of `script`, or empty when it passes.
    std::string CheckMessage(const std::string& script) const {
        LarkwheelParser parser;
        try {
            parser.Parse(Utf8ToWide(script));
        } catch (const Helper::Exception& failure) {
            return WideToUtf8(failure.message);
        }
        return "";
    }
};

// "*" is taken before "+" and "-", and operators of one priority from the left.
TEST_F(LongLine, ArithmeticFollowsThePriorities) {
    const char* operators[] = {"+", "*", "-", "+", "*", "*", "-"};
    std::string line = "$x = 3";
    int64_t sum = 0;
    int64_t product = 3; // the product of the "*" run being read, with the sign of the term
    for (int k = 1; k < kTerms; ++k) {
        const std::string op = operators[k % 7];
        const int64_t operand = k % 9 + 1;
        line += " " + op + " " + std::to_string(operand);
        if (op == "*") {
            product *= operand;
        } else {
            sum += product;
            product = op == "-" ? -operand : operand;
        }
    }
    sum += product;
    EXPECT_EQ(Run(line + "\r\n", u"$x"), std::to_string(sum));
}

// Texts and numbers joined by "+", with groups in between, give one text in line order.
TEST_F(LongLine, TextsJoinInLineOrder) {
    std::string line = "$s = \"start\"";
    std::string expected = "start";
    for (int k = 1; k < kTerms; ++k) {
        if (k % 5 == 0) {
            line += " + (\"g\" + " + std::to_string(k) + ")";
            expected += "g" + std::to_string(k);
        } else if (k % 3 == 0) {
            line += " + " + std::to_string(k);
            expected += std::to_string(k);
        } else {
            line += " + \"t" + std::to_string(k) + "\"";
            expected += "t" + std::to_string(k);
        }
    }
    EXPECT_EQ(Run("$t = \"\"\r\n" + line + "\r\n$t = $s\r\n", u"$t"), expected);
}

// A run of "and" is true only when every part is; a false part far along the line decides it. (A
// run "and" splits its whole line, so the run stands in a group of its own.)
TEST_F(LongLine, AndChainsDecideOnEveryPart) {
    for (int falseAt : {-1, 0, kTerms / 2, kTerms - 1}) {
        std::string line = "$r = (";
        for (int k = 0; k < kTerms; ++k) {
            line += (k > 0 ? " and " : "") + std::string(k == falseAt ? "$f" : "$t == $t");
        }
        EXPECT_EQ(Run("$t = true\r\n$f = false\r\n" + line + ")\r\n", u"$r"), falseAt < 0 ? "true" : "false")
            << "false at " << falseAt;
    }
}

// The check of a long line reports what the check of a short line of the same kind reports.
TEST_F(LongLine, CheckMessagesAreThoseOfAShortLine) {
    std::string terms;
    for (int k = 0; k < kTerms; ++k) {
        terms += " + " + std::to_string(k);
    }
    for (const std::string& wrong : {std::string("true"), std::string("$unset")}) {
        const std::string shortMessage = CheckMessage("$x = 1 + " + wrong + "\r\n");
        ASSERT_NE(shortMessage, "") << wrong;
        EXPECT_EQ(CheckMessage("$x = 1" + terms + " + " + wrong + "\r\n"), shortMessage);
        EXPECT_EQ(CheckMessage("$x = " + wrong + terms + "\r\n"), CheckMessage("$x = " + wrong + " + 1\r\n"));
    }
}

} // namespace
