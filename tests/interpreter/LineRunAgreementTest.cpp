#include "StepDump.h"
#include "TestFunctions.h"
#include "fuzz/Replay.h"
#include "fuzz/inputs/DifferentialScript.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/LineSteps.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

class LineRunAgreement : public testing::Test {
protected:
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }

    static void ExpectAgreement(const std::string& bytes) {
        const FuzzInputs::BothWays run = FuzzInputs::RunBothWays(bytes);
        EXPECT_EQ(run.steps, run.reduction) << "script:\n" << run.script;
    }
};

// Generated scripts with loops, type changes between passes, failures inside loops and calls come
// out the same with lines run as step lists and by reduction. The generator must reach the run in
// most scripts, or the comparison proves little.
TEST_F(LineRunAgreement, GeneratedScriptsRunTheSameBothWays) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> byte(0, 255);
    int reachedRun = 0;
    const int scripts = 3000;
    for (int i = 0; i < scripts; ++i) {
        std::string bytes(64 + i % 192, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(byte(random));
        }
        const FuzzInputs::BothWays run = FuzzInputs::RunBothWays(bytes);
        ASSERT_EQ(run.steps, run.reduction) << "script " << i << ":\n" << run.script;
        reachedRun += run.steps.rfind("parse-error", 0) == 0 ? 0 : 1;
    }
    EXPECT_GT(reachedRun, scripts / 3);
}

// The comparisons prove something only when the steps way runs step lists: a parser works out the
// steps of its script's line at the first run, and none when they are switched off.
TEST_F(LineRunAgreement, TheStepsWayRunsLinesAsStepLists) {
    for (bool steps : {true, false}) {
        Larkwheel::LarkwheelParser parser;
        parser.lineSteps = steps;
        parser.Parse(u"$x = 1 + 2\r\n");
        parser.Run();
        ASSERT_NE(parser.root, nullptr);
        Larkwheel::Expression* line = parser.root;
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(Larkwheel::LineStepsOf(line) != nullptr, steps) << "steps " << steps;
    }
}

// Every shape of line runs as steps: "or", properties read and set, a call's empty argument group,
// "and" parts that fail, operators with a missing neighbour and lines far longer than any a
// reduction step should look through again.
TEST_F(LineRunAgreement, EveryLineRunsAsSteps) {
    std::string longLine = "$long = 0";
    for (int k = 0; k < 5000; ++k) {
        longLine += " + " + std::to_string(k % 10);
    }
    const std::vector<std::string> scripts = {
        "$o = true or false",
        "$p = true\r\n$o = (false or Test.Both(true, false)) or ($p or true)",
        "$m = Test.Message()\r\n$m:Subject = \"Hi\"\r\n$s = $m:Subject + \"!\"\r\n$m:Subject",
        "Test.Count()",
        "$x = Test.Both(true and true, false)",
        longLine,
    };
    for (const std::string& script : scripts) {
        Larkwheel::LarkwheelParser parser;
        parser.Parse(Larkwheel::Helper::Utf8ToWide(script + "\r\n"));
        try {
            parser.Run();
        } catch (const Larkwheel::Helper::Exception&) {
            // A run that fails has run its lines as far as the failure, as steps all the same.
        }
        for (const std::string& line : StepDump::DumpScript(parser)) {
            EXPECT_EQ(line.find("no steps"), std::string::npos) << script.substr(0, 80);
        }
        // A call's argument group is a line of its own, "()" included.
        for (Larkwheel::Expression* node : parser.expressions) {
            if (node->Is(Larkwheel::NodeKind::FunctionCall)) {
                EXPECT_NE(Larkwheel::LineStepsOf(node->argumentContainer), nullptr) << script.substr(0, 80);
            }
        }
    }
}

// The fuzz target's seeds and the inputs that once made the two ways differ.
TEST_F(LineRunAgreement, KeptInputsRunTheSameBothWays) {
    ReplayKeptInputs("differential", ExpectAgreement);
}

} // namespace
