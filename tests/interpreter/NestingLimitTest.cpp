#include "TestFunctions.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/StatementOutline.h"
#include "interpreter/expressions/TreeBuilding.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <vector>

using namespace Larkwheel;

namespace {

constexpr int kLimit = TreeBuilding::kMaxNestingDepth;

// The script-run worker is a plain thread and gets the C library's default stack: the size of the
// process's stack limit, or 2 MiB when there is none. The tests use the smallest of these that a
// configured machine gives (the stack limit is rarely set below 2 MiB), and the editor's
// background check runs on the program's main thread with at least as much.
constexpr size_t kSmallestParsingStack = 2 * 1024 * 1024;

const std::u16string& TooDeep() {
    static const std::u16string message = u"Syntax error: blocks and parentheses are nested more than " +
                                          Helper::Utf8ToWide(std::to_string(kLimit)) + u" levels deep.";
    return message;
}

std::u16string Repeat(const std::u16string& piece, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// `depth` nested If blocks around an assignment.
std::u16string NestedBlocks(int depth) {
    return Repeat(u"If (true) {\r\n", depth) + u"$x = 1\r\n" + Repeat(u"}\r\n", depth);
}

// An assignment of 1 inside `depth` nested parentheses.
std::u16string NestedGroups(int depth) {
    return u"$x = " + Repeat(u"(", depth) + u"1" + Repeat(u")", depth);
}

// Blocks for the outer half, each If's own condition one level deeper, then groups inside a call
// of the innermost block: every level counts towards the same depth.
std::u16string MixedNesting(int depth) {
    int blocks = depth / 2;
    int groups = depth - blocks - 1; // the call's own parentheses are one more level
    return Repeat(u"If (true) {\r\n", blocks) + u"$x = Test.Echo(" + Repeat(u"(", groups) + u"\"1\"" +
           Repeat(u")", groups) + u")\r\n" + Repeat(u"}\r\n", blocks);
}

// Runs `work` on a new thread with a stack of `bytes` and waits for it.
void RunOnStack(size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    int started = pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(started, 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

// Walks the outline the editor's views show, renders every statement's text and answers how many
// levels deep it goes.
int OutlineDepth(StatementNode* node) {
    int deepest = 0;
    for (; node != nullptr; node = node->nextSibling) {
        EXPECT_TRUE(node->parent == nullptr || !GetStatementText(node).empty());
        deepest = std::max(deepest, 1 + OutlineDepth(node->firstChild));
    }
    return deepest;
}

struct Outcome {
    std::u16string parseError; // empty when the parse and check passed
    std::u16string x;          // $x after the run
    std::vector<std::u16string> collected;
    int outlineDepth = 0;
};

// Everything that walks a script's tree: the parse with its check, the run, the outline with the
// statements' texts, and the editor's background parse that collects errors.
Outcome ParseRunAndOutline(const std::u16string& script) {
    Outcome outcome;
    LarkwheelParser background;
    background.ParseCollectingErrors(script, outcome.collected);
    LarkwheelParser parser;
    try {
        parser.Parse(script);
    } catch (const Helper::Exception& failure) {
        outcome.parseError = failure.message;
        return outcome;
    }
    parser.Run();
    if (Value* x = parser.variables.Get(u"$x", u"")) {
        outcome.x = x->Text();
    }
    StatementNode* outline = BuildStatementTree(parser.root);
    outcome.outlineDepth = OutlineDepth(outline);
    FreeStatementTree(outline);
    return outcome;
}

struct Shape {
    const char* name;
    std::u16string (*script)(int depth);
    int blocks; // how many of the levels at the limit are blocks
};

const Shape kShapes[] = {
    {"blocks", NestedBlocks, kLimit},
    {"parentheses", NestedGroups, 0},
    {"mixed", MixedNesting, kLimit / 2},
};

class NestingLimitTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }

    static void ExpectLimitHolds() {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            Outcome atLimit = ParseRunAndOutline(shape.script(kLimit));
            EXPECT_EQ(Helper::WideToUtf8(atLimit.parseError), "");
            EXPECT_TRUE(atLimit.collected.empty());
            EXPECT_EQ(Helper::WideToUtf8(atLimit.x), "1");
            // The script's block, one level per If and the assignment.
            EXPECT_EQ(atLimit.outlineDepth, shape.blocks + 2);

            Outcome pastLimit = ParseRunAndOutline(shape.script(kLimit + 1));
            EXPECT_EQ(Helper::WideToUtf8(pastLimit.parseError), Helper::WideToUtf8(TooDeep()));
            ASSERT_EQ(pastLimit.collected.size(), 1u);
            EXPECT_EQ(Helper::WideToUtf8(pastLimit.collected[0]), Helper::WideToUtf8(TooDeep()));
        }
    }
};

TEST_F(NestingLimitTest, ScriptsAtTheLimitRunAndDeeperOnesAreRefused) {
    ExpectLimitHolds();
}

TEST_F(NestingLimitTest, TheLimitHoldsOnTheSmallestStackThatParses) {
    RunOnStack(kSmallestParsingStack, [] { ExpectLimitHolds(); });
}

TEST_F(NestingLimitTest, AHundredThousandLevelsGiveTheMessage) {
    const std::u16string scripts[] = {
        NestedBlocks(100000),
        NestedGroups(100000),
        MixedNesting(100000),
    };
    RunOnStack(kSmallestParsingStack, [&] {
        for (const std::u16string& script : scripts) {
            Outcome outcome = ParseRunAndOutline(script);
            EXPECT_EQ(Helper::WideToUtf8(outcome.parseError), Helper::WideToUtf8(TooDeep()));
            ASSERT_EQ(outcome.collected.size(), 1u);
            EXPECT_EQ(Helper::WideToUtf8(outcome.collected[0]), Helper::WideToUtf8(TooDeep()));
        }
    });
}

TEST_F(NestingLimitTest, TheCountStartsAgainForTheNextParse) {
    LarkwheelParser parser;
    EXPECT_THROW(parser.Parse(NestedGroups(kLimit + 1)), Helper::Exception);
    EXPECT_NO_THROW(parser.Parse(NestedGroups(kLimit)));
    EXPECT_NO_THROW(parser.Parse(Repeat(NestedBlocks(kLimit), 3)));
}

} // namespace
