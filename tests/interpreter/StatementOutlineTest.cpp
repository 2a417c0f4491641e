#include "interpreter/StatementOutline.h"

#include "TestFunctions.h"
#include "interpreter/LarkwheelParser.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Larkwheel;

namespace {

struct OutlineDeleter {
    void operator()(StatementNode* node) const { FreeStatementTree(node); }
};
using Outline = std::unique_ptr<StatementNode, OutlineDeleter>;

// The outline as nested texts: "text{child;child}" per node, siblings joined by ";".
std::u16string Render(StatementNode* node) {
    std::u16string text;
    for (; node != nullptr; node = node->nextSibling) {
        if (!text.empty()) {
            text += u";";
        }
        text +=
            node->expression->GetClassName() == u"VerticalContainer" ? u"<block>" : GetStatementText(node);
        if (node->firstChild != nullptr) {
            EXPECT_EQ(node->firstChild->parent, node);
            text += u"{" + Render(node->firstChild) + u"}";
        }
    }
    return text;
}

class StatementOutlineTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }

    std::u16string OutlineOf(const std::u16string& script) {
        parser.Parse(script);
        Outline outline(BuildStatementTree(parser.root));
        return Render(outline.get());
    }

    LarkwheelParser parser;
};

TEST_F(StatementOutlineTest, TheRootHoldsTheScriptsStatements) {
    EXPECT_EQ(OutlineOf(u"$x = 1 + 2\r\n\r\n$y = $x"), u"<block>{$x  =  1  +  2;$y  =  $x}");
}

TEST_F(StatementOutlineTest, ConstructsHoldTheirBlocksStatements) {
    EXPECT_EQ(
        OutlineOf(
            u"$a = 1\r\nIf ($a == 1) {\r\n While (false) {\r\n  $b = 2\r\n }\r\n $c = 3\r\n}\r\n$d = 4"),
        u"<block>{$a  =  1;If ( $a  ==  1 ){While ( false   ){$b  =  2};$c  =  3};$d  =  4}");
    // (A While's block is the next item of its condition group, so its empty text shows there.)
}

TEST_F(StatementOutlineTest, ANestedFirstBlockPassesThroughToItsFirstStatement) {
    EXPECT_EQ(OutlineOf(u"If (true) { { $a = 1\r\n $b = 2 }\r\n $c = 3\r\n}"),
              u"<block>{If ( true ){$a  =  1;$b  =  2}}");
    // A block on a line of its own after the first line break is a statement with children.
    EXPECT_EQ(OutlineOf(u"If (true) {\r\n { $a = 1 }\r\n $b = 2\r\n}"),
              u"<block>{If ( true ){<block>{$a  =  1};$b  =  2}}");
}

TEST_F(StatementOutlineTest, CallsShowTheirArguments) {
    EXPECT_EQ(OutlineOf(u"Test.Optional(\"a\", 5)"), u"<block>{Test.Optional ( \"a\"  ,  5 )}");
}

// A node's text views the script, a text constant or a name its parser keeps once for all its nodes
// (a variable's, a call's, a property's; the first two longer than a string keeps in itself, so that a
// sanitizer build sees a view of one gone): each reads as written for as long as its tree lives, through a
// run, and a second parse's tree shows its own.
TEST_F(StatementOutlineTest, TextsReadAsWrittenThroughARunAndASecondParse) {
    parser.Parse(u"$message_of_the_day = Test.Message()\r\n$message_of_the_day:Subject = \"A subject\"\r\n"
                 u"$subject_copy = $message_of_the_day:Subject + 1 // note");
    parser.Run();
    Outline first(BuildStatementTree(parser.root));
    EXPECT_EQ(Render(first.get()),
              u"<block>{$message_of_the_day  =  Test.Message ( );Subject  =  \"A subject\";"
              u"$subject_copy  =  Subject  +  1}");
    EXPECT_EQ(parser.variables.Get(u"$subject_copy", u"")->Text(), u"A subject1");
    first.reset();
    EXPECT_EQ(OutlineOf(u"$another_variable = Test.Echo(\"second\")"),
              u"<block>{$another_variable  =  Test.Echo ( \"second\" )}");
    parser.Run();
    EXPECT_EQ(parser.variables.Get(u"$subject_copy", u""), nullptr);
    EXPECT_EQ(parser.variables.Get(u"$another_variable", u"")->Text(), u"second");
}

TEST_F(StatementOutlineTest, ASeparatorWithNothingAfterItGivesNoOutline) {
    parser.Parse(u"$a = 1");
    Expression* lastSeparator = parser.root->Body();
    while (lastSeparator->NextStatement() != nullptr) {
        lastSeparator = lastSeparator->NextStatement();
    }
    EXPECT_EQ(lastSeparator->GetClassName(), u"NextVerticalExpression");
    EXPECT_EQ(BuildStatementTree(lastSeparator), nullptr);
}

} // namespace
