#include "service/schedule/JobProcess.h"

#include "helpers/ErrorText.h"
#include "helpers/TextConversion.h"
#include "platform/files/OwnerOnlyFile.h"
#include "platform/processes/ParentDeath.h"
#include "platform/system/LastError.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace SchedulerService {

namespace {

std::string LastErrorText() {
    std::string text = Larkwheel::Helper::WideToUtf8(Larkwheel::Helper::GetLastErrorText());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Why the run's file at `path` could not be used: what is wrong with what lies there, else the
// system's reason.
std::string ReasonFor(const std::string& path) {
    if (Platform::GetLastError() == Platform::kErrorAccessDenied) {
        if (std::string fault = Platform::PrivateFileFault(path).text; !fault.empty()) {
            return "it " + fault;
        }
    }
    return LastErrorText();
}

// The run's thread only starts the program and waits: a small stack, which the C library keeps for
// the next run's thread instead of mapping a fresh one for each run.
constexpr size_t kRunThreadStackBytes = 256 * 1024;

// A signal ends a process with 128 plus its number.
constexpr int kSignalled = 128;

} // namespace

JobProcess::JobProcess(JobPrograms& programs, const std::string& jobProgram, const std::string& runsFolder,
                       const std::string& runId, const std::u16string& script, std::function<void()> changed)
    : programs_(programs), scriptFile_(ScriptFileOf(runsFolder, runId)),
      resultFile_(runsFolder + "/" + runId + ".result"), start_(started_.get_future()) {
    std::string bytes = Larkwheel::Helper::WideToUtf8(script);
    // The run's own file, which no one reads before the program starts: written in place.
    if (!Platform::WriteOwnerOnlyFile(scriptFile_, bytes.data(), bytes.size())) {
        throw std::runtime_error("The job's script cannot be written to '" + scriptFile_ +
                                 "': " + ReasonFor(scriptFile_));
    }
    thread_ = Platform::SizedThread(
        [this, jobProgram, changed = std::move(changed)] { StartAndWatch(jobProgram, changed); },
        kRunThreadStackBytes);
}

void JobProcess::StartAndWatch(const std::string& jobProgram, std::function<void()> changed) {
    // The job program ends with this process (its parent), and with this thread, which started it.
    std::string refusal;
    Platform::ProcessId id = programs_.Start(
        jobProgram, {scriptFile_, resultFile_, std::to_string(Platform::CurrentProcessId())}, refusal);
    if (id < 0) {
        // A refusal names the file and what is wrong with it.
        started_.set_exception(std::make_exception_ptr(
            std::runtime_error("The job program " + jobProgram +
                               " cannot be started: " + (refusal.empty() ? LastErrorText() : refusal))));
        changed();
        return;
    }
    started_.set_value(id);
    changed();
    // Only the owner reaps, and only after this: the id cannot go to another process meanwhile.
    programs_.AwaitEnd(id);
    exited_ = true;
    changed();
}

bool JobProcess::HasStarted() const {
    return !start_.valid() || start_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool JobProcess::Started() {
    if (start_.valid()) {
        try {
            id_ = start_.get();
        } catch (const std::runtime_error& failure) {
            startFailure_ = failure.what();
        }
    }
    return id_ > 0;
}

std::string JobProcess::ScriptFileOf(const std::string& runsFolder, const std::string& runId) {
    return runsFolder + "/" + runId + ".larkwheel";
}

JobProcess::~JobProcess() {
    const bool running = Started() && !ended_;
    if (running) {
        Kill();
    }
    thread_.Join();
    if (running) {
        programs_.Reap(id_);
    }
    std::error_code ignored;
    std::filesystem::remove(scriptFile_, ignored);
    std::filesystem::remove(resultFile_, ignored);
}

std::optional<JobOutcome> JobProcess::TakeOutcome() {
    if (ended_ || !exited_) {
        return std::nullopt;
    }
    ended_ = true;
    return ReadOutcome(programs_.Reap(id_));
}

JobOutcome JobProcess::ReadOutcome(int exitCode) const {
    // Read only as the regular file the job program writes: a FIFO or a device in its place would
    // hold the reading thread for good.
    std::string text;
    const bool read = Platform::ReadOwnerOnlyFile(resultFile_, text, kLongestJobResultFile);
    if (read && exitCode == 0) {
        if (std::optional<JobOutcome> outcome = ParseJobOutcome(text)) {
            return *outcome;
        }
    }
    if (exitCode > kSignalled) {
        return {JobOutcome::Kind::Failed, u"The run was cut short: its job program was ended by signal " +
                                              Larkwheel::Helper::IntToWString(exitCode - kSignalled) + u"."};
    }
    std::u16string why;
    if (!read && Platform::GetLastError() == Platform::kErrorAccessDenied) {
        why = u": its result file '" + Larkwheel::Helper::Utf8ToWide(resultFile_) + u"' was not read, " +
              Larkwheel::Helper::Utf8ToWide(ReasonFor(resultFile_));
    } else if (!read && Platform::GetLastError() == Platform::kErrorFileTooLarge) {
        why = u": its result file '" + Larkwheel::Helper::Utf8ToWide(resultFile_) + u"' is longer than the " +
              Larkwheel::Helper::IntToWString(kLongestJobResultFile / 1024) + u" KiB a result may take";
    }
    return {JobOutcome::Kind::Failed,
            u"The job program ended without reporting how the script ended (exit code " +
                Larkwheel::Helper::IntToWString(exitCode) + u")" + why + u"."};
}

void JobProcess::Terminate() {
    if (Started()) {
        Platform::SignalProcessGroup(id_, Platform::StopSignal::Terminate);
    }
}

void JobProcess::Kill() {
    if (Started()) {
        Platform::SignalProcessGroup(id_, Platform::StopSignal::Kill);
    }
}

} // namespace SchedulerService
