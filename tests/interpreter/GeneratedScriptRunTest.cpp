#include "StepDump.h"
#include "TestFunctions.h"
#include "fuzz/Replay.h"
#include "fuzz/inputs/ScriptRunInput.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/LineSteps.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

namespace {

// The fingerprints of the runs of generated scripts, recorded while every line could also run by
// the reduction of its items and both ways gave the same descriptions: "generated <n> <print>" for
// the n-th script of GeneratedScriptsRunAsRecorded, "kept <file> <print>" for the fuzz target's kept
// inputs.
std::map<std::string, std::string> RecordedRuns() {
    const std::filesystem::path file = std::filesystem::path(LARKWHEEL_TEST_DATA_DIR).parent_path() /
                                       "interpreter" / "recorded" / "generated_runs.txt";
    std::ifstream in(file);
    std::map<std::string, std::string> recorded;
    std::string kind;
    std::string name;
    std::string print;
    while (in >> kind >> name >> print) {
        recorded[kind + " " + name] = print;
    }
    return recorded;
}

class GeneratedScriptRun : public testing::Test {
protected:
    static void SetUpTestSuite() {
        TestLibrary::EnsureTestFunctions();
        recorded_ = new std::map<std::string, std::string>(RecordedRuns());
    }
    static void TearDownTestSuite() {
        delete recorded_;
        recorded_ = nullptr;
    }

    // Whether the run is the one recorded under `key`; the script and what its run gave when not.
    static testing::AssertionResult RanAsRecorded(const std::string& key, const FuzzInputs::ScriptRun& run) {
        const auto found = recorded_->find(key);
        if (found == recorded_->end()) {
            return testing::AssertionFailure() << "nothing recorded for " << key;
        }
        if (FuzzInputs::Fingerprint(run.description) != found->second) {
            return testing::AssertionFailure() << key << " ran otherwise than recorded:\nscript:\n"
                                               << run.script << "\ngave:\n"
                                               << run.description;
        }
        return testing::AssertionSuccess();
    }

    static std::map<std::string, std::string>* recorded_;
};

std::map<std::string, std::string>* GeneratedScriptRun::recorded_ = nullptr;

// Generated scripts with loops, type changes between passes, failures inside loops and calls run as
// recorded. The generator must reach the run in most scripts, or the comparison proves little.
TEST_F(GeneratedScriptRun, GeneratedScriptsRunAsRecorded) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> byte(0, 255);
    int reachedRun = 0;
    const int scripts = 3000;
    for (int i = 0; i < scripts; ++i) {
        std::string bytes(64 + i % 192, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(byte(random));
        }
        const FuzzInputs::ScriptRun run = FuzzInputs::RunScript(bytes);
        ASSERT_TRUE(RanAsRecorded("generated " + std::to_string(i), run));
        reachedRun += run.description.rfind("parse-error", 0) == 0 ? 0 : 1;
    }
    EXPECT_GT(reachedRun, scripts / 3);
}

// Every shape of line runs as steps: "or", properties read and set, a call's empty argument group,
// "and" parts that fail, operators with a missing neighbour and lines far longer than any a
// reduction step should look through again.
TEST_F(GeneratedScriptRun, EveryLineRunsAsSteps) {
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
                EXPECT_NE(Larkwheel::LineStepsOf(node->ArgumentContainer()), nullptr) << script.substr(0, 80);
            }
        }
    }
}

// The fuzz target's seeds and the inputs that once made it fail run as recorded.
TEST_F(GeneratedScriptRun, KeptInputsRunAsRecorded) {
    const auto inputs = KeptFuzzInputs("script_run");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, bytes] : inputs) {
        const std::string key = "kept " + std::filesystem::path(file).filename().string();
        EXPECT_TRUE(RanAsRecorded(key, FuzzInputs::RunScript(bytes)));
    }
}

} // namespace
