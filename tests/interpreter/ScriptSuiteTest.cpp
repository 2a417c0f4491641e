/*
 * Runs every loaded script case as one parameterized gtest test that parses the script, usually
 * runs it, and compares what it sees with the case's expectations. A "collect" case only calls
 * ParseCollectingErrors and compares the errors it records. A parse failure is compared with
 * "parse-error" and ends the case. Otherwise "checked" and "dlls" are checked after the parse, and
 * the other kinds after the run unless "no-run" is present. The helpers Unescape, Split,
 * ParseValue, Has, First and All turn expectation arguments into text that can be compared with
 * the results.
 */
#include "ScriptCases.h"
#include "StepDump.h"
#include "TestFunctions.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace Larkwheel;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;

namespace {

// A backslash followed by r, n or t becomes that control character, and before any other character
// it is dropped, so "\\\\" gives one backslash. A lone backslash at the end is kept, and "a\\tb"
// becomes "a", a tab, then "b".
std::string Unescape(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            result += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Converts to UTF-8 so that the comparisons and failure messages work on narrow strings.
std::string Show(const std::u16string& text) {
    return WideToUtf8(text);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator)) {
        pieces.push_back(piece);
    }
    // getline never yields a final empty piece, so "a|" would give only {"a"}; this restores it as
    // {"a", ""}. An empty text gives no pieces.
    if (!text.empty() && text.back() == separator) {
        pieces.push_back("");
    }
    return pieces;
}

// "$x type text": the variable, its type and (possibly empty) text.
struct ExpectedValue {
    std::u16string name;
    std::u16string type;
    std::u16string text;
};

// Splits at the first two spaces: "$x String a b" gives name "$x", type "String" and text "a b".
// Only the text is unescaped, and "$x String" or "$x String " both leave the text empty.
ExpectedValue ParseValue(const std::string& argument) {
    size_t first = argument.find(' ');
    size_t second = first == std::string::npos ? std::string::npos : argument.find(' ', first + 1);
    ExpectedValue value;
    value.name = Utf8ToWide(argument.substr(0, first));
    if (first != std::string::npos) {
        value.type = Utf8ToWide(
            argument.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    }
    if (second != std::string::npos) {
        value.text = Utf8ToWide(Unescape(argument.substr(second + 1)));
    }
    return value;
}

void ExpectValue(const Parser& parser, const std::string& argument, const char* when) {
    ExpectedValue expected = ParseValue(argument);
    Value* actual = parser.variables.Get(expected.name, u"");
    // An ASSERT in this void helper returns only from the helper, so the test goes on to its other
    // expectations.
    ASSERT_NE(actual, nullptr) << when << ": no variable " << Show(expected.name);
    EXPECT_EQ(Show(actual->Type()), Show(expected.type)) << when << ": type of " << Show(expected.name);
    EXPECT_EQ(Show(actual->Text()), Show(expected.text)) << when << ": text of " << Show(expected.name);
}

bool Has(const ScriptCases::Case& item, const std::string& kind) {
    for (const auto& expectation : item.expectations) {
        if (expectation.kind == kind) {
            return true;
        }
    }
    return false;
}

// Returns an empty string when the case has no expectation of this kind. A parse or run failure in
// a case that expects none is therefore compared against "" and reported.
std::string First(const ScriptCases::Case& item, const std::string& kind) {
    for (const auto& expectation : item.expectations) {
        if (expectation.kind == kind) {
            return Unescape(expectation.argument);
        }
    }
    return {};
}

// The arguments of every expectation of this kind, in order.
std::vector<std::string> All(const ScriptCases::Case& item, const std::string& kind) {
    std::vector<std::string> arguments;
    for (const auto& expectation : item.expectations) {
        if (expectation.kind == kind) {
            arguments.push_back(Unescape(expectation.argument));
        }
    }
    return arguments;
}

// Every case runs its script as the steps its lines compile to and compares what it sees with what
// the case records.
class ScriptSuite : public testing::TestWithParam<ScriptCases::Case> {
protected:
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }
};

TEST_P(ScriptSuite, Runs) {
    const ScriptCases::Case& item = GetParam();
    LarkwheelParser parser;

    // A "collect" case checks only the collected errors, in order; nothing is run and no other
    // kind is checked.
    if (Has(item, "collect")) {
        std::vector<std::u16string> errors;
        parser.ParseCollectingErrors(item.script, errors);
        std::vector<std::string> actual;
        for (const auto& error : errors) {
            actual.push_back(Show(error));
        }
        EXPECT_EQ(actual, All(item, "collect"));
        return;
    }

    try {
        parser.Parse(item.script);
        // Fails a case that expected a parse error, since the parse succeeded.
        EXPECT_FALSE(Has(item, "parse-error")) << "the parse succeeded";
    } catch (const Helper::Exception& failure) {
        EXPECT_EQ(Show(failure.message), First(item, "parse-error"));
        // After a parse failure nothing is run and no further expectations are checked.
        return;
    }
    for (const auto& expectation : item.expectations) {
        if (expectation.kind == "checked") {
            ExpectValue(parser, expectation.argument, "after the parse");
        } else if (expectation.kind == "dlls") {
            std::string actual;
            for (const auto& dll : parser.GetDependencyDlls()) {
                // DLL names are joined with '|' in the order GetDependencyDlls returns them and
                // compared with the raw, unescaped argument.
                actual += (actual.empty() ? "" : "|") + Show(dll);
            }
            EXPECT_EQ(actual, expectation.argument);
        }
    }
    if (Has(item, "no-run")) {
        return;
    }

    // Taking the count before the run makes "calls" measure only this run, whatever earlier tests
    // in the process called.
    int callsBefore = TestLibrary::CountCalls();
    try {
        parser.Run();
        EXPECT_FALSE(Has(item, "run-error")) << "the run succeeded";
    } catch (const Helper::Exception& failure) {
        EXPECT_EQ(Show(failure.message), First(item, "run-error"));
    }
    for (const auto& expectation : item.expectations) {
        const std::string& kind = expectation.kind;
        if (kind == "variable") {
            ExpectValue(parser, expectation.argument, "after the run");
        } else if (kind == "unset") {
            EXPECT_EQ(parser.variables.Get(Utf8ToWide(expectation.argument), u""), nullptr)
                << expectation.argument << " is set";
        } else if (kind == "elements") {
            // "$x a|b" gives the variable "$x" and the texts "a|b"; without a blank the list is
            // expected to be empty.
            size_t blank = expectation.argument.find(' ');
            Value* list = parser.variables.Get(Utf8ToWide(expectation.argument.substr(0, blank)), u"");
            // This ASSERT sits in the test body itself, so a missing list ends the test here.
            ASSERT_NE(list, nullptr);
            std::vector<std::string> actual;
            for (Value* element : list->GetElements()) {
                actual.push_back(Show(element->Text()));
            }
            std::string texts = blank == std::string::npos ? "" : expectation.argument.substr(blank + 1);
            EXPECT_EQ(actual, texts.empty() ? std::vector<std::string>{} : Split(Unescape(texts), '|'));
        } else if (kind == "error") {
            EXPECT_TRUE(parser.error.error);
            EXPECT_EQ(Show(parser.error.GetMessage()), Unescape(expectation.argument));
        } else if (kind == "no-error") {
            EXPECT_FALSE(parser.error.error) << Show(parser.error.GetMessage());
        } else if (kind == "calls") {
            EXPECT_EQ(TestLibrary::CountCalls() - callsBefore, std::stoi(expectation.argument));
        }
    }
    if (Has(item, "steps")) {
        // The whole dump is compared with the "steps" lines in order, so a missing, extra or
        // reordered line fails the case.
        EXPECT_EQ(StepDump::DumpScript(parser), All(item, "steps"));
    }
    if (Has(item, "block")) {
        EXPECT_EQ(StepDump::DumpBlockSteps(parser), All(item, "block"));
    }
}

// A file arith.cases with its second unnamed case gives "arith_case2"; gtest needs these names to
// be unique and made only of letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<ScriptSuite::ParamType>& info) {
    return info.param.file + "_" + info.param.name;
}

// Each Case returned by LoadAll becomes one instance of ScriptSuite.Runs, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptSuite, testing::ValuesIn(ScriptCases::LoadAll()), CaseName);

} // namespace
