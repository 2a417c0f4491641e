// larkwheel-job: runs one scheduled job's script for the scheduler service, in a process of its own
// so that a run can neither bring the service down nor outlive an abort.
//
//   larkwheel-job <script file> <result file>
//
// The script file holds the script as UTF-8 (read up to its first NUL byte). The outcome goes into
// the result file (see JobOutcome.h); the exit code is 0 once it is written. Message boxes are
// answered by their default button, since nobody watches a scheduled run.
#include "helpers/TextConversion.h"
#include "library/InstallFamilies.h"
#include "platform/MessageBox.h"
#include "platform/WholeFileWrite.h"
#include "service/job/JobScriptRun.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace {

constexpr int kExitResultNotWritten = 1;
constexpr int kExitUsage = 2;

SchedulerService::JobOutcome RunScriptFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {SchedulerService::JobOutcome::Kind::Failed,
                u"The job's script cannot be read from " + Larkwheel::Helper::Utf8ToWide(path) + u"."};
    }
    std::string bytes{std::istreambuf_iterator<char>(file), {}};
    return SchedulerService::RunJobScript(Larkwheel::Helper::Utf8ToWide(bytes));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: larkwheel-job <script file> <result file>" << std::endl;
        return kExitUsage;
    }
    Platform::AnswerMessageBoxesOnStandardError();
    Larkwheel::Library::InstallAllFamilies();
    std::string result = SchedulerService::FormatJobOutcome(RunScriptFile(argv[1]));
    if (!Platform::WriteWholeFile(argv[2], result.data(), result.size())) {
        std::cerr << "larkwheel-job: cannot write the result file " << argv[2] << std::endl;
        return kExitResultNotWritten;
    }
    return 0;
}
