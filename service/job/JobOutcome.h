#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace SchedulerService {

// The longest script file the job program runs, in bytes: the service stores no longer script
// (kLongestStoredValue, service/core/SqliteConnection.h), and the job program reads no longer file.
constexpr uint64_t kLongestJobScriptFile = 16 * 1024 * 1024;
// The longest result file the service reads; the job program cuts the description it writes to fit.
constexpr uint64_t kLongestJobResultFile = 1024 * 1024;

// How one run of a job's script ended, as the job program reports it to the service.
struct JobOutcome {
    enum class Kind {
        Succeeded,  // no error left at the end and no built-in call failed
        SomeFailed, // no error left at the end, but at least one built-in call failed on the way
        Failed,     // the script did not parse, its run broke off, or its error was still set at the end
    };
    Kind kind = Kind::Failed;
    std::u16string description; // shown as the run's details

    bool operator==(const JobOutcome& other) const {
        return kind == other.kind && description == other.description;
    }
};

// The outcome as the job program writes it into its result file: the kind's name on the first line
// ("Succeeded", "SomeFailed" or "Failed"), then the description, UTF-8, cut with a mark
// (helpers/TextCut.h) so that the whole stays within kLongestJobResultFile.
std::string FormatJobOutcome(const JobOutcome& outcome);

// The outcome back from a result file; none when the text is no outcome (a program that broke off
// before it wrote one).
std::optional<JobOutcome> ParseJobOutcome(std::string_view text);

} // namespace SchedulerService
