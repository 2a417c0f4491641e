#include "interpreter/PackedTexts.h"

#include "TestFunctions.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/LarkwheelParser.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Larkwheel;

namespace {

std::vector<std::u16string> Texts(const PackedTexts& packed) {
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < packed.size(); ++i) {
        texts.emplace_back(packed[i]);
    }
    return texts;
}

std::vector<std::u16string> TextsOfElements(const Value& array) {
    std::vector<std::u16string> texts;
    for (const auto& element : array.Elements()) {
        EXPECT_EQ(element->Type(), TypeNames::String);
        texts.push_back(element->Text());
    }
    return texts;
}

// The split side by side gives the pieces the split into a list gives.
TEST(PackedTexts, SplitGivesThePiecesOfTheListSplit) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u" ", u""},
        {u" ", u"   "},
        {u" ", u"one"},
        {u" ", u" lead and trail "},
        {u" ", u"a  b   c"},
        {u",;", u";x,y;;z,"},
        {u"", u"no separators at all"},
        {u"\u00E9", u"caf\u00E9 \U0001F600\u00E9x"},
    };
    for (const auto& [separators, text] : cases) {
        std::vector<std::u16string> pieces;
        SplitBySeparator(separators, text, pieces);
        EXPECT_EQ(Texts(*PackedTexts::Split(separators, text)), pieces) << Helper::WideToUtf8(text);
    }
}

// An array of packed texts makes its elements at the first ask, as a list of them; its copies
// share the texts and make elements of their own; elements appended come after the texts'.
TEST(PackedTexts, AnArrayMakesItsElementsWhenAskedForThem) {
    std::unique_ptr<Value> array(Value::CreatePackedStringArray(PackedTexts::Split(u" ", u"x yy zzz")));
    EXPECT_EQ(array->Type(), u"array:string");
    EXPECT_FALSE(array->IsPlainScalar());
    std::unique_ptr<Value> copy(Value::Clone(array.get()));
    ASSERT_TRUE(array->PackedElements());
    EXPECT_EQ(TextsOfElements(*array), (std::vector<std::u16string>{u"x", u"yy", u"zzz"}));
    EXPECT_FALSE(array->PackedElements()); // made once
    EXPECT_EQ(array->GetElements().size(), 3u);
    copy->AppendElement(Value::CreateString(u"w"));
    EXPECT_EQ(TextsOfElements(*copy), (std::vector<std::u16string>{u"x", u"yy", u"zzz", u"w"}));
    EXPECT_EQ(TextsOfElements(*array), (std::vector<std::u16string>{u"x", u"yy", u"zzz"}));

    std::unique_ptr<Value> empty(Value::CreatePackedStringArray(PackedTexts::Split(u" ", u"  ")));
    EXPECT_FALSE(empty->PackedElements());
    EXPECT_TRUE(empty->Elements().empty());
}

// A ForEach reads packed texts where they are and stores each as the loop variable: every script
// here must leave the same variables with an array of packed texts as with one of made elements.
class ForEachOverPackedTexts : public testing::Test {
protected:
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }

    // Every variable after the run, as "<type> <text>"; PACKED in the script stands for the bool
    // that chooses the array's kind.
    static std::map<std::string, std::string> VariablesAfterRun(std::string script, bool packed) {
        for (size_t at = script.find("PACKED"); at != std::string::npos; at = script.find("PACKED")) {
            script.replace(at, 6, packed ? "true" : "false");
        }
        LarkwheelParser parser;
        parser.Parse(Helper::Utf8ToWide(script));
        parser.Run();
        std::map<std::string, std::string> variables;
        for (const std::u16string& name : parser.variables.Names()) {
            Value* value = parser.variables.Get(name, u"");
            variables[Helper::WideToUtf8(name)] =
                Helper::WideToUtf8(value->Type()) + " " + Helper::WideToUtf8(value->Text());
        }
        if (!parser.error.GetMessage().empty()) {
            variables["(error)"] = Helper::WideToUtf8(parser.error.GetMessage());
        }
        return variables;
    }
};

TEST_F(ForEachOverPackedTexts, RunsAsOverMadeElements) {
    const char* const scripts[] = {
        // Reading, comparing and counting.
        "$log = \"\"\r\n$n = 0\r\nForEach ($w In Test.Words(\"alpha be  c alpha\", PACKED)) {\r\n"
        "  $log = $log + $w + \"/\"\r\n  If ($w == \"alpha\") { $n = $n + 1 }\r\n}",
        // The loop variable changed in the block, kept by another variable, numbers among the texts.
        "$kept = \"\"\r\nForEach ($w In Test.Words(\"1 22 x 333\", PACKED)) {\r\n"
        "  $first = $w\r\n  $w = $w + \"!\"\r\n  If ($kept == \"\") { $kept = $first }\r\n  $sum = $w\r\n}",
        // The variable held a number, an object and a handle before the loop.
        "$w = 5\r\nForEach ($w In Test.Words(\"p q\", PACKED)) { $a = $w }\r\n"
        "$w = Test.Message()\r\nForEach ($w In Test.Words(\"r\", PACKED)) { $b = $w }\r\n"
        "$w = Test.Open()\r\nForEach ($w In Test.Words(\"s t\", PACKED)) { $c = $w }",
        // The array from a variable, its elements made or changed in the block, the variable reset.
        "$list = Test.Words(\"a b c\", PACKED)\r\n$log = \"\"\r\nForEach ($w In $list) {\r\n"
        "  $count = Test.Elements($list)\r\n  $grown = Test.Grow($list)\r\n  $list = Test.Words(\"z\", "
        "PACKED)\r\n"
        "  $log = $log + $w\r\n}\r\n$after = Test.Elements($list)",
        // The same array in nested loops, and looped over twice.
        "$list = Test.Words(\"x y\", PACKED)\r\n$log = \"\"\r\nForEach ($i In $list) {\r\n"
        "  ForEach ($j In $list) { $log = $log + $i + $j + \",\" }\r\n}\r\n"
        "ForEach ($i In $list) { $log = $log + $i }",
        // No words: the block never runs and the variable stays as it was.
        "$w = \"before\"\r\n$ran = 0\r\nForEach ($w In Test.Words(\"   \", PACKED)) { $ran = 1 }",
        // Non-ASCII texts, and a loop inside a While that runs it three times.
        "$i = 0\r\n$log = \"\"\r\nWhile ($i < 3) {\r\n  $i = $i + 1\r\n"
        "  ForEach ($w In Test.Words(\"caf\u00e9 \U0001F600 na\u00efve\", PACKED)) { $log = $log + $w + $i "
        "}\r\n}",
    };
    for (const char* script : scripts) {
        const std::map<std::string, std::string> packed = VariablesAfterRun(script, true);
        EXPECT_EQ(packed, VariablesAfterRun(script, false)) << script;
        EXPECT_EQ(packed.count("(error)"), 0u) << script << "\n" << packed.at("(error)");
    }
}

} // namespace
