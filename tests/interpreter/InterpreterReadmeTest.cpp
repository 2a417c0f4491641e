#include "interpreter/StepKinds.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The step kinds named in the first column of interpreter/README.md's table of steps ("| `Kind` |").
std::set<std::string> KindsInReadmeTable() {
    const std::filesystem::path readme =
        std::filesystem::path(LARKWHEEL_TEST_DATA_DIR).parent_path().parent_path() / "interpreter" /
        "README.md";
    std::ifstream in(readme);
    EXPECT_TRUE(in.good()) << readme;
    std::set<std::string> kinds;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line == "| Step | Effect |") {
            inTable = true;
        } else if (inTable && line.rfind("| `", 0) == 0) {
            const size_t end = line.find('`', 3);
            kinds.insert(line.substr(3, end - 3));
        } else if (inTable && line.rfind("|", 0) != 0) {
            break;
        }
    }
    return kinds;
}

// The README's table of steps has one row for every step kind and none for a kind that is gone.
TEST(InterpreterReadme, TableOfStepsNamesEveryKind) {
    const std::set<std::string> documented = KindsInReadmeTable();
    std::set<std::string> kinds;
    for (const char* name : Larkwheel::kStepKindNames) {
        kinds.insert(name);
        EXPECT_EQ(documented.count(name), 1u) << "the README's table of steps has no row for " << name;
    }
    for (const std::string& name : documented) {
        EXPECT_EQ(kinds.count(name), 1u) << "the README's table of steps names " << name << ", no step kind";
    }
}

} // namespace
