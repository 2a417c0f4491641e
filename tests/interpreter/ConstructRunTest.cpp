#include "TestFunctions.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace Larkwheel;

namespace {

// A keyword construct is laid out in two places: among the steps of the block it is a statement of,
// and, written alone inside a group, as a list of block steps of its own that the group's line runs.
// Both must leave the same variables.
class ConstructRun : public testing::Test {
protected:
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }

    // Every variable but $x, as "<type> <text>".
    static std::map<std::string, std::string> VariablesAfterRun(const std::string& script) {
        LarkwheelParser parser;
        parser.Parse(Helper::Utf8ToWide(script));
        parser.Run();
        return Variables(parser);
    }

    static std::map<std::string, std::string> Variables(LarkwheelParser& parser) {
        std::map<std::string, std::string> variables;
        for (const std::u16string& name : parser.variables.Names()) {
            if (name != u"$x") {
                Value* value = parser.variables.Get(name, u"");
                variables[Helper::WideToUtf8(name)] =
                    Helper::WideToUtf8(value->Type()) + " " + Helper::WideToUtf8(value->Text());
            }
        }
        return variables;
    }
};

TEST_F(ConstructRun, AsAStatementAndInsideAGroupAlike) {
    const std::string prelude = "$n = 0\r\n$log = \"\"\r\n$d = 0\r\n";
    // Loops whose passes take other branches, run groups and calls anew, and loops inside loops.
    const char* constructs[] = {
        "While ($n < 4) {\r\n  $n = $n + 1\r\n  $d = ($n * 2)\r\n"
        "  If ($n == 1) { $log = $log + \"a\" }\r\n  ElseIf (($d == 4)) { $log = $log + \"b\" }\r\n"
        "  Else { $log = $log + Test.Echo((\"c\" + $n)) }\r\n}",
        "ForEach ($s In Test.List()) {\r\n  $n = 0\r\n  While ($n < 2) { $n = $n + 1 ; $log = $log + $s + $n "
        "}\r\n"
        "  If ($s == \"b\") { $d = $d + 10 } Else { $d = $d + 1 }\r\n}",
        "If ($n == 0) {\r\n  ForEach ($s In Test.List()) {\r\n    ForEach ($t In Test.List()) { $log = $log "
        "+ $s + $t }\r\n"
        "  }\r\n  $d = Test.Echo($log)\r\n}",
        "While ($n < 3) {\r\n  $n = $n + 1\r\n  If ($n == 2) {\r\n    While ($d < $n * 3) { $d = $d + 1 ; "
        "$log = $log + $d }\r\n  }\r\n}",
    };
    for (const char* construct : constructs) {
        SCOPED_TRACE(construct);
        const auto asStatement = VariablesAfterRun(prelude + construct + "\r\n");
        const auto insideGroup = VariablesAfterRun(prelude + "$x = (" + construct + ")\r\n");
        EXPECT_EQ(asStatement, insideGroup);
        EXPECT_NE(asStatement.at("$log"), "string "); // the construct did its work
    }
}

// A parsed script runs again from the start: nothing of its first run (a group's results, a
// branch taken, a loop's passes) changes what its second run does.
TEST_F(ConstructRun, ASecondRunRunsAsTheFirst) {
    const std::string script = "$n = 0\r\n$log = \"\"\r\n"
                               "$x = (While ($n < 3) {\r\n  $n = $n + 1\r\n"
                               "  $y = (If ($n == 2) { $log = $log + \"b\" } )\r\n"
                               "  $z = (ForEach ($s In Test.List()) { $log = $log + $s })\r\n})\r\n"
                               "If ($n == 3) { $log = $log + \"!\" }\r\n"
                               "$w = ({ $log = $log + \"/\" })\r\n";
    LarkwheelParser parser;
    parser.Parse(Helper::Utf8ToWide(script));
    parser.Run();
    const auto first = Variables(parser);
    EXPECT_EQ(first.at("$log"), "string abcbabcabc!/");
    parser.Run();
    EXPECT_EQ(Variables(parser), first);
}

} // namespace
