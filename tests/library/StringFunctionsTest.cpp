/*
 * Tests the script String family in two ways. ScriptRun runs a whole script and reports Error()
 * together with each variable as "type value", and Elements lists the contents of an array. The
 * CallTest fixture calls one function directly through CallText with chosen arguments and reads
 * the error object through ErrorMessage. The expectations fix the function rules: positions count
 * from zero, Find answers -1 when nothing is found, and a bad position fills the error object and
 * leaves the result as "none".
 */
#include "BasicFamiliesSupport.h"

#include <gtest/gtest.h>

using BasicFamilies::Arg;
using BasicFamilies::ScriptRun;

namespace {

TEST(StringFunctionsScriptTest, SearchTrimCaseAndLength) {
    ScriptRun run(uR"($hasEmpty = String.Contains("abc", "")
$hasUpper = String.Contains("abc", "B")
$find = String.Find("abcabc", "c")
$findFrom3 = String.Find("abcabc", "c", 3)
$findFrom7 = String.Find("abcabc", "c", 7)
$findNegative = String.Find("abcabc", "c", 0 - 1)
$findEmpty = String.Find("abc", "", 2)
$trimmed = String.Trim(" ^^t a b ^^t")
$blank = String.Trim(" ^^t ^^t")
$lower = String.ToLower("MiXeD 1")
$upper = String.ToUpper("MiXeD 1")
$length = String.Length("abcd")
$emptyLength = String.Length(""))");
    // An empty Error() means no call in the script failed.
    EXPECT_EQ("", run.Error());
    EXPECT_EQ("bool true", run.Variable(u"$hasEmpty"));
    EXPECT_EQ("bool false", run.Variable(u"$hasUpper"));
    // Find counts from zero. The first "c" of "abcabc" is at 2, the next one from position 3 is at
    // 5, and a start of 7 past the end or a negative start gives -1. An empty needle is found
    // right at the start position, 2.
    EXPECT_EQ("numeric 2", run.Variable(u"$find"));
    EXPECT_EQ("numeric 5", run.Variable(u"$findFrom3"));
    EXPECT_EQ("numeric -1", run.Variable(u"$findFrom7"));
    EXPECT_EQ("numeric -1", run.Variable(u"$findNegative"));
    EXPECT_EQ("numeric 2", run.Variable(u"$findEmpty"));
    EXPECT_EQ("string a b", run.Variable(u"$trimmed"));
    // The text holds only characters that Trim removes, so an empty string is left.
    EXPECT_EQ("string ", run.Variable(u"$blank"));
    EXPECT_EQ("string mixed 1", run.Variable(u"$lower"));
    EXPECT_EQ("string MIXED 1", run.Variable(u"$upper"));
    EXPECT_EQ("numeric 4", run.Variable(u"$length"));
    EXPECT_EQ("numeric 0", run.Variable(u"$emptyLength"));
}

TEST(StringFunctionsScriptTest, ReplaceAndSplit) {
    ScriptRun run(uR"($replaced = String.Replace("aXbxc", "x", "-")
$pieces = String.Split("a,,b;c", ",;")
$none = String.Split("", ",")
$whole = String.Split("a,b", "")
$separatorsOnly = String.Split(",,", ","))");
    EXPECT_EQ("", run.Error());
    EXPECT_EQ("string a-b-c", run.Variable(u"$replaced"));
    // Each character of the second argument is a separator of its own, and empty pieces are
    // dropped, so "a,,b;c" gives a, b and c.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), run.Elements(u"$pieces"));
    // An array prints only its type, "array:string ", with no value text after it.
    EXPECT_EQ("array:string ", run.Variable(u"$pieces"));
    EXPECT_TRUE(run.Elements(u"$none").empty());
    // With no separators the whole text stays one piece. An empty input and a text of nothing but
    // separators both give an empty array.
    EXPECT_EQ(std::vector<std::string>{"a,b"}, run.Elements(u"$whole"));
    EXPECT_TRUE(run.Elements(u"$separatorsOnly").empty());
}

// The check pass saw $s as a text; from the second pass on it holds a number made by the loop's
// arithmetic, which the functions read by its text.
TEST(StringFunctionsScriptTest, ANumberMadeInALoopIsReadByItsText) {
    ScriptRun run(uR"($s = "start"
$lengths = ""
$i = 0
While ($i < 3) {
  $i = $i + 1
  $lengths = $lengths + String.Length($s) + ";"
  $found = String.Contains($s, "0")
  $pieces = String.Split($s, "0")
  $s = $i * 1000 + $i
})");
    EXPECT_EQ("", run.Error());
    // Pass 1 measures "start" (5) and sets $s to 1*1000+1 = 1001. Pass 2 measures "1001" (4) and
    // sets 2002. Pass 3 measures "2002" (4) and sets 3003.
    EXPECT_EQ("string 5;4;4;", run.Variable(u"$lengths"));
    EXPECT_EQ("bool true", run.Variable(u"$found"));
    // On the last pass "2002" is split at "0". The empty piece between the two zeros is dropped,
    // leaving "2" and "2".
    EXPECT_EQ((std::vector<std::string>{"2", "2"}), run.Elements(u"$pieces"));
    EXPECT_EQ("numeric 3003", run.Variable(u"$s"));
}

TEST(StringFunctionsScriptTest, PositionsInsideTheText) {
    ScriptRun run(uR"($append = String.InsertAt("abc", 3, "d")
$insert = String.InsertAt("abc", 1, "XY")
$remove = String.RemoveAt("abcdef", 2, 2)
$removeToEnd = String.RemoveAt("abcdef", 2, 10)
$removeAtEnd = String.RemoveAt("abcdef", 6, 1)
$removeNothing = String.RemoveAt("abcdef", 4, 0 - 3)
$get = String.GetAt("abcdef", 2, 2)
$getToEnd = String.GetAt("abcdef", 2, 10)
$getNone = String.GetAt("abcdef", 2, 0)
$getNegative = String.GetAt("abcdef", 2, 0 - 1)
$getAtEnd = String.GetAt("abcdef", 6, 1))");
    EXPECT_EQ("", run.Error());
    // Inserting at a position equal to the length appends.
    EXPECT_EQ("string abcd", run.Variable(u"$append"));
    EXPECT_EQ("string aXYbc", run.Variable(u"$insert"));
    EXPECT_EQ("string abef", run.Variable(u"$remove"));
    // A count past the end stops at the end. Removing at the very end, or with a negative count,
    // leaves the text unchanged.
    EXPECT_EQ("string ab", run.Variable(u"$removeToEnd"));
    EXPECT_EQ("string abcdef", run.Variable(u"$removeAtEnd"));
    EXPECT_EQ("string abcdef", run.Variable(u"$removeNothing"));
    EXPECT_EQ("string cd", run.Variable(u"$get"));
    EXPECT_EQ("string cdef", run.Variable(u"$getToEnd"));
    // GetAt gives an empty string for a zero or negative count and for a start equal to the
    // length.
    EXPECT_EQ("string ", run.Variable(u"$getNone"));
    EXPECT_EQ("string ", run.Variable(u"$getNegative"));
    EXPECT_EQ("string ", run.Variable(u"$getAtEnd"));
}

TEST(StringFunctionsScriptTest, PositionsOutsideTheTextFailIntoTheErrorObject) {
    // A position equal to the length is allowed, as the cases above show, but one past it fails,
    // and so does any negative position. The int64 extremes must be caught without wrapping
    // around.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"$r = String.InsertAt(\"abc\", 4, \"d\")",
         "String.InsertAt: size of the Input string is less than the insert Position."},
        {u"$r = String.RemoveAt(\"abcdef\", 7, 1)",
         "String.RemoveAt: size of the Input string is less than the insert Position."},
        {u"$r = String.GetAt(\"abcdef\", 7, 1)",
         "String.GetAt: size of the Input string is less than the get Position."},
        {u"$r = String.InsertAt(\"abc\", 0 - 1, \"d\")",
         "String.InsertAt: the Position must not be negative."},
        {u"$r = String.RemoveAt(\"abc\", 0 - 9223372036854775807, 1)",
         "String.RemoveAt: the Position must not be negative."},
        {u"$r = String.GetAt(\"abc\", 0 - 2, 5)", "String.GetAt: the Position must not be negative."},
        {u"$r = String.GetAt(\"abc\", 9223372036854775807, 1)",
         "String.GetAt: size of the Input string is less than the get Position."},
    };
    for (const auto& [script, message] : cases) {
        ScriptRun run(script);
        EXPECT_EQ(message, run.Error()) << BasicFamilies::Utf8(script);
        // A failed call leaves the target variable unset, shown as "none ".
        EXPECT_EQ("none ", run.Variable(u"$r")) << BasicFamilies::Utf8(script);
    }
    // Huge lengths never overflow the end of the run.
    ScriptRun huge(uR"($get = String.GetAt("abcdef", 2, 9223372036854775807)
$remove = String.RemoveAt("abcdef", 2, 9223372036854775807))");
    EXPECT_EQ("string cdef", huge.Variable(u"$get"));
    EXPECT_EQ("string ab", huge.Variable(u"$remove"));
}

class StringFunctionsTest : public BasicFamilies::CallTest {};

TEST_F(StringFunctionsTest, LengthOfAMillionUnitsOrMoreIsAPlainInteger) {
    // Large lengths print as plain digits, with no separators or exponent.
    EXPECT_EQ("1000000", CallText(u"String", u"Length", {std::u16string(1000000, u'x')}));
    EXPECT_EQ("1234567", CallText(u"String", u"Length", {std::u16string(1234567, u'x')}));
    // Code units are counted, not characters.
    EXPECT_EQ("2", CallText(u"String", u"Length", {u"\U0001F600"}));
}

TEST_F(StringFunctionsTest, MissingArgumentsAreNamedByPosition) {
    const std::tuple<const char16_t*, std::vector<Arg>, const char*> cases[] = {
        {u"Contains", {}, "String.Contains: missing input argument 1."},
        {u"Contains", {u"a"}, "String.Contains: missing input argument 2."},
        {u"Find", {u"a"}, "String.Find: missing input argument 2."},
        {u"Trim", {}, "String.Trim: missing input argument."},
        {u"Replace", {u"a", u"b"}, "String.Replace: missing input argument 3."},
        {u"ToLower", {}, "String.ToLower: missing input argument 1."},
        {u"ToUpper", {}, "String.ToUpper: missing input argument 1."},
        {u"Length", {}, "String.Length: missing input argument 1."},
        {u"Split", {u"a"}, "String.Split: missing input argument 2."},
        {u"InsertAt", {u"a", 0}, "String.InsertAt: missing input argument 3."},
        {u"RemoveAt", {u"a"}, "String.RemoveAt: missing input argument 2."},
        {u"GetAt", {}, "String.GetAt: missing input argument 1."},
    };
    for (const auto& [name, arguments, message] : cases) {
        // Clearing first makes sure the message checked comes from this call alone.
        error.Clear();
        EXPECT_EQ("<none>", CallText(u"String", name, arguments)) << message;
        EXPECT_EQ(message, ErrorMessage());
    }
}

} // namespace
