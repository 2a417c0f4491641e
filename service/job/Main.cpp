// larkwheel-job: runs one scheduled job's script for the scheduler service, in a process of its own
// so that a run can neither bring the service down nor outlive an abort.
//
//   larkwheel-job <script file> <result file> [<service process id>]
//
// Given the service's process id, it ends itself and every program its script started when the
// service ends, so that no run outlives the service that follows it.
// The script file holds the script as UTF-8 (read up to its first NUL byte). The outcome goes into
// the result file (see JobOutcome.h); the exit code is 0 once it is written. Message boxes are
// answered by their default button, since nobody watches a scheduled run.
#include "helpers/TextConversion.h"
#include "library/InstallFamilies.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/ParentDeath.h"
#include "platform/WholeFileWrite.h"
#include "service/job/JobScriptRun.h"

#include <charconv>
#include <cstring>
#include <iostream>

namespace {

constexpr int kExitResultNotWritten = 1;
constexpr int kExitUsage = 2;

// Runs the script only from a file of the user's own that no one else may read or write: a file
// another account could change would run its script as this user.
SchedulerService::JobOutcome RunScriptFile(const char* path) {
    std::string bytes;
    if (!Platform::ReadOwnerOnlyFile(path, bytes)) {
        const bool refused = Platform::GetLastError() == Platform::kErrorAccessDenied;
        return {SchedulerService::JobOutcome::Kind::Failed,
                refused
                    ? u"The job's script file " + Larkwheel::Helper::Utf8ToWide(path) +
                          u" is not a file of the user's own that no one else may read or write; it is "
                          u"not run."
                    : u"The job's script cannot be read from " + Larkwheel::Helper::Utf8ToWide(path) + u"."};
    }
    return SchedulerService::RunJobScript(Larkwheel::Helper::Utf8ToWide(bytes));
}

bool ParseProcessId(const char* text, Platform::ProcessId& id) {
    const char* end = text + std::strlen(text);
    auto [stop, error] = std::from_chars(text, end, id);
    return error == std::errc() && stop == end && id > 0;
}

} // namespace

int main(int argc, char** argv) {
    Platform::ProcessId service = 0;
    if ((argc != 3 && argc != 4) || (argc == 4 && !ParseProcessId(argv[3], service))) {
        std::cerr << "usage: larkwheel-job <script file> <result file> [<service process id>]" << std::endl;
        return kExitUsage;
    }
    if (service > 0) {
        Platform::EndProcessGroupWithParent(service);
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
