// larkwheel-job: runs one scheduled job's script for the scheduler service, in a process of its own
// so that a run can neither bring the service down nor outlive an abort.
//
//   larkwheel-job <script file> <result file> [<service process id>]
//
// Every program its script starts, and what those start in turn, ends with the run: when the script
// ends, when the service asks the run to end (SIGTERM) and, given the service's process id, when the
// service ends, the job program ends all its descendants, also those that moved to a session or
// process group of their own (it is their subreaper, so nothing it started escapes to init).
// It runs with an address-space limit: a script that takes more memory fails instead of drawing
// the system's out-of-memory killer onto some process of the computer.
// The script file holds the script as UTF-8 (read up to its first NUL byte). The outcome goes into
// the result file (see JobOutcome.h); the exit code is 0 once it is written. Message boxes are
// answered by their default button, since nobody watches a scheduled run.
#include "helpers/TextConversion.h"
#include "library/InstallFamilies.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/files/OwnerOnlyFile.h"
#include "platform/processes/Descendants.h"
#include "platform/processes/ParentDeath.h"
#include "platform/processes/ProcessLimits.h"
#include "platform/system/ErrorText.h"
#include "platform/system/LastError.h"
#include "service/job/JobScriptRun.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int kExitResultNotWritten = 1;
constexpr int kExitUsage = 2;
constexpr uint64_t kAddressSpaceLimit = uint64_t{2} << 30; // 2 GiB

// Runs the script only from a file of the user's own that no one else may read or write: a file
// another account could change would run its script as this user.
SchedulerService::JobOutcome RunScriptFile(const char* path) {
    std::string bytes;
    if (!Platform::ReadOwnerOnlyFile(path, bytes, SchedulerService::kLongestJobScriptFile)) {
        const uint32_t error = Platform::GetLastError();
        if (error == Platform::kErrorFileTooLarge) {
            return {
                SchedulerService::JobOutcome::Kind::Failed,
                u"The job's script file " + Larkwheel::Helper::Utf8ToWide(path) + u" is longer than the " +
                    Larkwheel::Helper::IntToWString(SchedulerService::kLongestJobScriptFile / (1024 * 1024)) +
                    u" MiB a script may take; it is not run."};
        }
        const bool refused = error == Platform::kErrorAccessDenied;
        return {SchedulerService::JobOutcome::Kind::Failed,
                refused
                    ? u"The job's script file " + Larkwheel::Helper::Utf8ToWide(path) +
                          u" is not a file of the user's own that no one else may read or write; it is "
                          u"not run."
                    : u"The job's script cannot be read from " + Larkwheel::Helper::Utf8ToWide(path) + u"."};
    }
    std::u16string script;
    try {
        script = Larkwheel::Helper::Utf8ToWide(bytes);
    } catch (const std::bad_alloc&) {
        return {SchedulerService::JobOutcome::Kind::Failed,
                u"There was not enough memory to read the script."};
    }
    bytes = std::string();
    return SchedulerService::RunJobScript(script);
}

// Why the result file could not be written: what lies in its place (a FIFO, a device, a link),
// else the system's reason.
std::string ResultFileFault(const char* path) {
    const uint32_t error = Platform::GetLastError();
    if (error == Platform::kErrorAccessDenied) {
        if (std::string fault = Platform::PrivateFileFault(path).text; !fault.empty()) {
            return "it " + fault;
        }
    }
    std::string text = Larkwheel::Helper::WideToUtf8(std::u16string(Platform::SystemErrorText(error)));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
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
        std::fputs("usage: larkwheel-job <script file> <result file> [<service process id>]\n", stderr);
        return kExitUsage;
    }
    // Before any other thread starts.
    Platform::BecomeSubreaper();
    Platform::EndWithDescendantsOnTerminateOrParentEnd(service);
    if (!Platform::kAddressSanitizerBuild) {
        Platform::LimitAddressSpace(kAddressSpaceLimit);
    }
    Platform::AnswerMessageBoxesOnStandardError();
    Larkwheel::Library::InstallAllFamilies();
    std::string result = SchedulerService::FormatJobOutcome(RunScriptFile(argv[1]));
    // Written in place into the run's own new file, which the service reads only once this program
    // has ended: a file replaced by a rename would make the file system flush it to the disk first,
    // at every run.
    const bool written = Platform::WriteOwnerOnlyFile(argv[2], result.data(), result.size());
    Platform::EndDescendants();
    if (!written) {
        std::fprintf(stderr, "larkwheel-job: cannot write the result file '%s': %s\n", argv[2],
                     ResultFileFault(argv[2]).c_str());
        return kExitResultNotWritten;
    }
    return 0;
}
