/*
 * Tests LarkwheelParser from text to run. The text becomes entities keyed by position, and an
 * ordered list of token prototypes turns them into linked tokens. The tokens form a tree, and
 * running the tree fills the parser's variables. Other tests check the exact error messages and
 * line numbers of failed parses, and the error-collecting parse used by the editor. Also tested
 * are repeated parses and runs, registry lookups, unique expression ids across threads, and
 * rebuilding the prototype list after it is freed.
 */
#include "TestFunctions.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/TokenPrototypes.h"
#include "interpreter/tokens/VariableToken.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace Larkwheel;

namespace {

class ParserTest : public testing::Test {
protected:
    // The Test namespace functions and properties used by these scripts must be registered before
    // any parse; this runs once for the suite.
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }

    // Only Helper::Exception is caught, so any other exception still fails the test; "(parsed)"
    // lets a table compare success and failure messages alike.
    static std::u16string ParseError(Parser& parser, const std::u16string& script) {
        try {
            parser.Parse(script);
        } catch (const Helper::Exception& failure) {
            return failure.message;
        }
        return u"(parsed)";
    }

    // The type names of the tokens made from `script`, without the wrapper's.
    static std::vector<std::u16string> TokenTypes(const std::u16string& script) {
        LarkwheelParser parser;
        // Calling BuildEntities and Tokenize directly, instead of Parse, leaves out the braces and
        // line breaks that Parse puts around the script and builds no tree.
        Token* first = parser.Tokenize(parser.BuildEntities(script), nullptr);
        std::vector<std::u16string> types;
        for (Token* token = first; token != nullptr; token = token->next) {
            types.push_back(token->GetTypeName());
        }
        return types;
    }
};

// Parse wraps the script: "{" at -3 and a line break at -2 come before position 0, and a line
// break at 6 and "}" at 8 follow the last character of "$a = 1", so the caller's offsets stay
// unchanged.
TEST_F(ParserTest, EntityPositionsCountFromTheCallersText) {
    LarkwheelParser parser;
    parser.Parse(u"$a = 1");
    auto textAt = [&](int32_t position) {
        auto found = parser.entities.find(position);
        return found == parser.entities.end() ? std::u16string(u"(none)") : found->second->GetText();
    };
    EXPECT_EQ(textAt(-3), u"{");
    EXPECT_EQ(textAt(-2), u"\r\n");
    EXPECT_EQ(textAt(0), u"$");
    EXPECT_EQ(textAt(1), u"a");
    EXPECT_EQ(textAt(3), u"=");
    EXPECT_EQ(textAt(5), u"1");
    EXPECT_EQ(textAt(6), u"\r\n");
    EXPECT_EQ(textAt(8), u"}");
    // The blank between "a" and "=" is an entity of its own starting at 2.
    EXPECT_EQ(parser.entities.lower_bound(2)->second->GetText(), u" ");
    EXPECT_EQ(parser.entities.at(1)->token, nullptr); // the "$" entity carries the variable token
    EXPECT_NE(parser.entities.at(0)->token, nullptr);
}

// The kinds follow the order in which prototypes are tried: "==" is one equal token but "= =" is
// two assignments, keywords ignore letter case, and "not" comes out as notequal.
TEST_F(ParserTest, TokenKindsFollowThePrototypeOrder) {
    using Types = std::vector<std::u16string>;
    EXPECT_EQ(TokenTypes(u"$a == 1"), (Types{u"variable", u"equal", u"numeric_const"}));
    EXPECT_EQ(TokenTypes(u"$a = = 1"), (Types{u"variable", u"assignment", u"assignment", u"numeric_const"}));
    EXPECT_EQ(TokenTypes(u"$a=1"), (Types{u"variable", u"assignment", u"numeric_const"}));
    // A two-character operator matches only when its characters touch, so "> =" splits into
    // greaterthan and assignment.
    EXPECT_EQ(TokenTypes(u"1 >= 2 <= 3 > = 4"),
              (Types{u"numeric_const", u"greaterthanorequal", u"numeric_const", u"lessthanorequal",
                     u"numeric_const", u"greaterthan", u"assignment", u"numeric_const"}));
    EXPECT_EQ(TokenTypes(u"IF If if ElseIf Else If"),
              (Types{u"if", u"if", u"if", u"elseif", u"else", u"if"}));
    EXPECT_EQ(TokenTypes(u"TRUE False 1 not AND or"),
              (Types{u"bool_const", u"bool_const", u"numeric_const", u"notequal", u"and", u"or"}));
    EXPECT_EQ(TokenTypes(u"( ) { } , ; \"s\" // c"),
              (Types{u"parentheses", u"parentheses", u"curly_bracket", u"curly_bracket", u"comma",
                     u"semicolon", u"string_const", u"line_comment"}));
    // "test.ECHO" is one function token across its three entities, and "$m:Subject" is a variable
    // followed by a property.
    EXPECT_EQ(TokenTypes(u"test.ECHO $m:Subject /* c */"),
              (Types{u"function", u"variable", u"property", u"multiline_comment"}));
}

// The tokenizer asks a prototype only about entities that begin with its first character: no
// prototype may match, or fail on, an entity that begins otherwise. Every prototype, the registered
// functions' and properties' among them, meets entities of every kind and letter case.
TEST_F(ParserTest, APrototypeMatchesOnlyEntitiesBeginningWithItsFirstCharacter) {
    LarkwheelParser parser;
    // The text mixes every token kind with misspellings and look-alikes ("iffy", "andy", "notes",
    // a lone "$") and non-ASCII words.
    Entity* first = parser.BuildEntities(
        u"$a = 1 == 2 <= 3 >= 4 < 5 > 6 + 7 - 8 * 9 / 10 and AND Or not NOT If ELSEIF else ForEach in "
        u"WHILE true FALSE ( ) { } , ; \"s\" // c\r\n/* c */ test.ECHO TEST.Echo Test.Count $m:Subject : "
        u"iffy $ andy notes x.y _z 1.5 -2 \u00e9t\u00e9 \u00c9T\u00c9");
    const std::vector<Token*>& prototypes = TokenPrototypeList();
    size_t asked = 0;
    for (Entity* entity = first; entity != nullptr; entity = entity->Next()) {
        const std::u16string text = entity->GetText();
        if (entity->isBlank || text.empty()) {
            continue;
        }
        // Only ASCII capitals are folded, by adding 32 ('A' 65 becomes 'a' 97); other letters are
        // compared as they stand.
        const char16_t begins = text[0] >= u'A' && text[0] <= u'Z' ? char16_t(text[0] + 32) : text[0];
        for (Token* prototype : prototypes) {
            const char16_t expected = prototype->FirstCharacter();
            // A prototype whose FirstCharacter is '\0' has no single first character and is
            // skipped, as is one whose first character matches the entity.
            if (expected == u'\0' || expected == begins) {
                continue;
            }
            ++asked;
            Entity* cursor = entity;
            Token* made = nullptr;
            const std::string kind = Helper::WideToUtf8(prototype->GetTypeName());
            // Match gets a copy of the entity pointer, so whatever it does with its argument, the
            // walk over entities goes on from entity.
            EXPECT_NO_THROW(made = prototype->Match(&parser, cursor)) << kind;
            EXPECT_EQ(made, nullptr) << kind << " matched '" << Helper::WideToUtf8(text) << "'";
        }
    }
    EXPECT_GT(asked, prototypes.size()); // the skipped prototypes were asked
}

TEST_F(ParserTest, NamedConstantsBecomeNumbers) {
    LarkwheelParser parser;
    // Named constants are matched without regard to case and turn into numeric constants whose
    // entity text is the number; "$none" stays a variable, whose name is kept without the '$'.
    Token* first = parser.Tokenize(parser.BuildEntities(u"btn_ok none $none BUTTONS_YES_NO"), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->entity->GetText(), u"1");
    EXPECT_EQ(first->next->entity->GetText(), u"-1");
    EXPECT_EQ(static_cast<Variable*>(first->next->next)->variableName, u"none");
    EXPECT_EQ(first->next->next->next->entity->GetText(), u"2");
}

TEST_F(ParserTest, FunctionTokensSpellTheFunctionAsRegistered) {
    LarkwheelParser parser;
    parser.Parse(u"$x = test.echo(\"a\")");
    // Position 5 is the "t" of "test" after "$x = "; the "." is then at 9 and "echo" at 10.
    Token* call = parser.entities.at(5)->token;
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->GetTypeName(), u"function");
    // The function token's expression is spelled as registered, whatever the case in the script;
    // the help keyword is the function part alone, and a variable has none.
    EXPECT_EQ(call->expression->GetText(), u"Test.Echo");
    EXPECT_EQ(call->GetHelpKeyword(), u"Echo");
    EXPECT_EQ(parser.entities.at(0)->token->GetHelpKeyword(), u"");
    // Only the first entity of a token of several entities leads to it.
    EXPECT_EQ(parser.entities.at(9)->GetText(), u".");
    EXPECT_EQ(parser.entities.at(9)->token, nullptr);
    EXPECT_EQ(parser.entities.at(10)->token, nullptr);
    // A second build returns the same continuation and builds nothing.
    Token* continuation = call->CreateExpression(nullptr);
    EXPECT_EQ(continuation, call->expression->NextToken());
    // The editor's colouring queries.
    EXPECT_TRUE(parser.entities.at(5)->IsNamespaceName());
    EXPECT_FALSE(parser.entities.at(5)->IsFunctionName());
    EXPECT_TRUE(parser.entities.at(10)->IsFunctionName());
    EXPECT_FALSE(parser.entities.at(1)->IsNamespaceName());
}

// Each script gives the first message Parse throws; a lone "$" reports the wrapper's line break as
// the name, and an unregistered function fails on its namespace.
TEST_F(ParserTest, MatchFailuresCarryTheirMessages) {
    struct Case {
        std::u16string script;
        std::u16string message;
    } cases[] = {
        {u"$a = #", u"Syntax error, unknown token '#'."},
        {u"$a = !", u"Syntax error, unknown token '!'."},
        {u"iffy", u"Syntax error, unknown token 'iffy'."},
        {u"$ a = 1", u"Invalid variable name ' '."},
        {u"$", u"Invalid variable name '\r\n'."},
        {u"$m: 1", u"Invalid property name ' '."},
        {u"$a = \"open", u"String constant is not closed."},
        {u"/* open", u"Multiline comment is not closed."},
        {u"Test Echo", u"Invalid use of namespace 'Test', expecting '.' (dot)."},
        {u"test.(", u"Syntax error: Expecting a function name instead of '('."},
        {u"Test.Missing(1)", u"Syntax error, unknown token 'Test'."},
        {u"$a = 1 }\r\n#", u"Syntax error, unknown token '#'."},
    };
    for (const Case& c : cases) {
        LarkwheelParser parser;
        EXPECT_EQ(ParseError(parser, c.script), c.message);
    }
}

TEST_F(ParserTest, CollectingGoesOnAfterEveryFailure) {
    LarkwheelParser parser;
    std::vector<std::u16string> errors{u"kept"};
    // The found errors are appended after what the vector already holds, and collecting does not
    // stop at the first one.
    parser.ParseCollectingErrors(u"$a = 1 # 2\r\n$b = \"x", errors);
    // The unclosed string took in the wrapper's closing brace, so the tree misses its "}" too.
    EXPECT_EQ(errors, (std::vector<std::u16string>{
                          u"kept", u"Syntax error, unknown token '#'.", u"String constant is not closed.",
                          u"Syntax error, unknown token '\"x\r\n}'.", u"Syntax error: Missing '}'."}));
}

TEST_F(ParserTest, CollectingRecordsTheTreeFailureAndKeepsTheTokens) {
    LarkwheelParser parser;
    std::vector<std::u16string> errors;
    // "-2" is read as a subtraction whose left side has type none; the tree failure is recorded
    // after the token error, and both the tokens and the root stay for colouring.
    parser.ParseCollectingErrors(u"$a = 1 #\r\n$b = -2", errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], u"Syntax error, unknown token '#'.");
    EXPECT_EQ(errors[1],
              u"Left side of the '-' operation must resolve to 'numeric' data type instead of 'none'.");
    EXPECT_FALSE(parser.tokens.empty());
    EXPECT_NE(parser.root, nullptr);
}

// The edit control's parse reports the brace too, and keeps what it built for colouring.
TEST_F(ParserTest, CollectingRecordsAStrayBraceBeforeStatements) {
    LarkwheelParser parser;
    std::vector<std::u16string> errors;
    // The statements after a brace that closes no block would never run, so the brace is reported
    // with its line.
    parser.ParseCollectingErrors(u"$a = 1\r\n}\r\n$b = 2", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors[0],
        u"Syntax error: the '}' on line 2 closes no block, so the statements after it would never run.");
    EXPECT_FALSE(parser.tokens.empty());
    EXPECT_NE(parser.root, nullptr);
}

TEST_F(ParserTest, CheckErrorsNameTheLineWhateverTheLineEnd) {
    // Each script is written with "\n" for its line breaks, which become CR LF, a lone LF and a
    // lone CR in turn: the lexer and the editor break lines at each, and so does every check error
    // that names a line. A text and a comment spanning lines count their breaks too.
    struct Case {
        std::u16string script;
        std::u16string message;
    };
    const std::u16string neverCounts =
        u" would never count: what parentheses hold ends at a line break, a ';' or the end of a construct.";
    const Case cases[] = {
        {u"$s = \"one\ntwo\"\n$a = 1\n}\n$b = 2",
         u"Syntax error: the '}' on line 4 closes no block, so the statements after it would never run."},
        {u"/* a\ncomment */\n$x = 0\n, $x = 1 / 0",
         u"Syntax error: the statement on line 4 begins with ',' and would never run."},
        {u"$l = \"\"\n\n{ $l = \"a\" }, { $l = \"b\" }",
         u"Syntax error: the block on line 3 follows another item of its line and would never run."},
        {u"$a = 0\n$a = (1 /* c */\n+ 2)", u"Syntax error: the '+' on line 3" + neverCounts},
        {u"$x = Test.Echo(\"a\",\n\n  \"b\")", u"Syntax error: the '\"b\"' on line 3" + neverCounts},
    };
    for (const std::u16string lineEnd : {u"\r\n", u"\n", u"\r"}) {
        for (const Case& c : cases) {
            std::u16string text = c.script;
            // Stepping past the inserted line end keeps a replacement from being found again,
            // whatever its length.
            for (size_t at = 0; (at = text.find(u'\n', at)) != std::u16string::npos; at += lineEnd.size()) {
                text.replace(at, 1, lineEnd);
            }
            LarkwheelParser parser;
            EXPECT_EQ(ParseError(parser, text), c.message) << Helper::WideToUtf8(c.script) << " with "
                                                           << (lineEnd == u"\r"   ? "CR"
                                                               : lineEnd == u"\n" ? "LF"
                                                                                  : "CR LF");
        }
    }
}

// Run before any Parse throws "Script is not parsed.", and a failed Parse likewise leaves nothing
// to run.
TEST_F(ParserTest, RunNeedsATree) {
    LarkwheelParser parser;
    try {
        parser.Run();
        FAIL();
    } catch (const Helper::Exception& failure) {
        EXPECT_EQ(failure.message, u"Script is not parsed.");
    }
    EXPECT_NE(ParseError(parser, u"{"), u"(parsed)");
    EXPECT_THROW(parser.Run(), Helper::Exception);
}

TEST_F(ParserTest, ASecondParseKeepsTheDllsAndTheLastRunsError) {
    LarkwheelParser parser;
    // Test.Fail makes the run fail and sets the error flag; the second Parse keeps that flag and
    // the DLL set gathered from the first script's functions, but drops its variables.
    parser.Parse(u"$n = Test.Optional(\"a\")\r\n$f = Test.Fail(1)");
    parser.Run();
    EXPECT_TRUE(parser.error.error);
    parser.Parse(u"$x = 1");
    EXPECT_EQ(parser.GetDependencyDlls(), (std::set<std::u16string>{u"alpha.dll", u"zeta.dll"}));
    EXPECT_TRUE(parser.error.error);
    EXPECT_EQ(parser.variables.Get(u"$n", u""), nullptr);
    // Only a new Run clears the error flag.
    parser.Run();
    EXPECT_FALSE(parser.error.error);
}

TEST_F(ParserTest, RunStartsWithoutTheCheckPassValues) {
    LarkwheelParser parser;
    // Parse runs a check pass that already stores typed values; a later Parse whose only store of
    // $s is never taken still shows the check's string.
    parser.Parse(u"$s = \"x\"\r\n$t = $s");
    EXPECT_EQ(parser.variables.Get(u"$s", u"")->Type(), u"string");
    parser.Parse(u"If (false) { $s = \"x\" }");
    EXPECT_EQ(parser.variables.Get(u"$s", u"")->Type(), u"string");
    // Run starts with no variables, and the false branch never stores $s.
    parser.Run();
    EXPECT_EQ(parser.variables.Get(u"$s", u""), nullptr);
}

TEST_F(ParserTest, RunningATreeAgainRunsEveryStatement) {
    LarkwheelParser parser;
    // Test.Count counts its calls, so two runs calling it twice each, the If body included, add 4;
    // $d holds the last count.
    parser.Parse(u"$c = Test.Count()\r\nIf (true) { $d = Test.Count() }");
    int before = TestLibrary::CountCalls();
    parser.Run();
    parser.Run();
    EXPECT_EQ(TestLibrary::CountCalls() - before, 4);
    std::string last = std::to_string(before + 4);
    EXPECT_EQ(parser.variables.Get(u"$d", u"")->Text(), std::u16string(last.begin(), last.end()));
}

// Files written on this system end their lines with a lone LF: a comment at the end of a line
// ends there, and the next line runs as a line of its own, as with CR LF.
TEST_F(ParserTest, ACommentEndsItsLineWhateverTheLineEnd) {
    const std::u16string script = u"$a = 5 // five\r\n$n = 1 // x\r\nWhile ($n < 3) { // loop\r\n"
                                  u"    $n = $n + 1 // step\r\n} // done\r\n$r = \"v\" + $a + $n";
    for (const std::u16string lineEnd : {u"\r\n", u"\n"}) {
        std::u16string text = script;
        // The script is written with CR LF and each one is swapped for the line end under test;
        // "v53" joins "v", $a = 5 and $n = 3 after two loop passes.
        for (size_t at = 0; (at = text.find(u"\r\n", at)) != std::u16string::npos; at += lineEnd.size()) {
            text.replace(at, 2, lineEnd);
        }
        LarkwheelParser parser;
        parser.Parse(text);
        parser.Run();
        EXPECT_EQ(parser.variables.Get(u"$r", u"")->Text(), u"v53") << Helper::WideToUtf8(lineEnd);
    }
}

TEST_F(ParserTest, LoopsRunInBoundedMemory) {
    LarkwheelParser parser;
    // The loop makes 20000 passes; $s ends as 1 + 2 + ... + 20000 = 20000 * 20001 / 2 = 200010000.
    parser.Parse(u"$i = 0\r\n$s = 0\r\nWhile ($i < 20000) {\r\n $i = $i + 1\r\n $s = ($s + $i) * 1\r\n}");
    // The count after parsing is the baseline; growth by each pass's results would be far above
    // 64.
    size_t afterParse = parser.expressions.size();
    parser.Run();
    EXPECT_EQ(parser.variables.Get(u"$s", u"")->Text(), u"200010000");
    // One pass's results stay for the editor to read; earlier passes' results are gone.
    EXPECT_LT(parser.expressions.size(), afterParse + 64);
}

TEST_F(ParserTest, ALongLineReducesWithoutDeepRecursion) {
    // The line holds over 20000 subtractions; reducing them left to right gives 20 - 5 - 3 = 12
    // with no recursion that deepens per operator.
    std::u16string script = u"$x = 20 - 5 - 3";
    for (int i = 0; i < 20000; ++i) {
        script += u" - 0";
    }
    LarkwheelParser parser;
    parser.Parse(script);
    parser.Run();
    EXPECT_EQ(parser.variables.Get(u"$x", u"")->Text(), u"12");
}

TEST_F(ParserTest, LookupsReadTheRegistries) {
    LarkwheelParser parser;
    // Lookups ignore the case of namespace and function names and return the registry's own entry.
    EXPECT_EQ(parser.FindFunction(u"TEST", u"echo"), FunctionRegistry::Instance().Find(u"Test", u"Echo"));
    EXPECT_EQ(parser.FindFunction(u"Test", u"Nope"), nullptr);
    std::vector<std::u16string> names = parser.ListFunctionNames(u"test");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), u"Both");
    EXPECT_TRUE(parser.ListFunctionNames(u"Nope").empty());
    // Property names are listed for an object type named in any case; a type without properties
    // gives an empty list.
    EXPECT_EQ(parser.ListPropertyNames(u"test", u"MESSAGE"),
              (std::vector<std::u16string>{u"Any", u"Size", u"Subject"}));
    EXPECT_TRUE(parser.ListPropertyNames(u"Test", u"Other").empty());
}

TEST_F(ParserTest, ExpressionIdsAreUniqueAcrossParsersAndThreads) {
    // Four threads each parse and run 20 scripts and gather every expression id; the set is as
    // large as the total only if no id repeats.
    std::vector<std::vector<int32_t>> ids(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < ids.size(); ++t) {
        threads.emplace_back([&ids, t] {
            for (int round = 0; round < 20; ++round) {
                LarkwheelParser parser;
                parser.Parse(u"$a = 1 + 2\r\nWhile ($a < 5) { $a = $a + 1 }");
                parser.Run();
                for (Expression* expression : parser.expressions) {
                    ids[t].push_back(expression->id);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<int32_t> unique;
    size_t total = 0;
    for (const auto& list : ids) {
        unique.insert(list.begin(), list.end());
        total += list.size();
    }
    EXPECT_EQ(unique.size(), total);
}

TEST(TokenPrototypesInOwnProcess, FreedPrototypesAreRegisteredAgainInTheSameOrder) {
    // The threadsafe style runs the body in a child process, so freeing the shared prototype list
    // cannot disturb other tests; std::exit reports the result as the exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestLibrary::EnsureTestFunctions();
            auto snapshot = [] {
                std::vector<std::u16string> types;
                for (Token* prototype : TokenPrototypeList()) {
                    types.push_back(prototype->GetTypeName());
                }
                return types;
            };
            { LarkwheelParser first; }
            { LarkwheelParser second; }
            std::vector<std::u16string> once = snapshot();
            bool ok = once.size() == 30 + 18 + 3 && once[0] == u"line_comment" && once[29] == u"newline" &&
                      once[30] == u"function" && once.back() == u"property";
            FreeTokenPrototypes();
            ok = ok && TokenPrototypeList().empty();
            { LarkwheelParser third; }
            ok = ok && snapshot() == once;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

// The value the first statement of the script left as its line's run result.
// A value shared by two variables is never changed in place: a text extended or a property set
// through one variable leaves the other as it was.
TEST(SharedValues, AValueSharedByTwoVariablesKeepsItsContentWhenOneChanges) {
    TestLibrary::EnsureTestFunctions();
    LarkwheelParser parser;
    // $t shares the value of $s; adding "b" through $s makes a new value, so $t keeps "a".
    parser.Parse(u"$s = \"a\"\r\n$t = $s\r\n$s = $s + \"b\"");
    parser.Run();
    EXPECT_EQ(parser.variables.Get(u"$s", u"")->Text(), u"ab");
    EXPECT_EQ(parser.variables.Get(u"$t", u"")->Text(), u"a");

    parser.Parse(u"$m = Test.Message()\r\n$n = $m\r\n$m:Subject = \"x\"");
    parser.Run();
    // Setting Subject through $m changes only $m's object; on $n the property is not found.
    EXPECT_EQ(parser.variables.Get(u"$m", u"Subject")->Text(), u"x");
    EXPECT_EQ(parser.variables.Get(u"$n", u"Subject"), nullptr);
}

} // namespace
