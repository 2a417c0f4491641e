#include "service/schedule/RunClaims.h"

#include "helpers/ErrorText.h"
#include "helpers/TextConversion.h"
#include "platform/files/OwnerOnlyFile.h"
#include "platform/system/LastError.h"
#include "service/schedule/RowId.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace SchedulerService {

namespace {

constexpr const char* kStartingMark = "starting";

// Why the file at `path` could not be used: what is wrong with what lies there, else the system's
// reason.
std::string ReasonFor(const std::string& path) {
    if (Platform::GetLastError() == Platform::kErrorAccessDenied) {
        if (std::string fault = Platform::PrivateFileFault(path).text; !fault.empty()) {
            return "it " + fault;
        }
    }
    std::string text = Larkwheel::Helper::WideToUtf8(Larkwheel::Helper::GetLastErrorText());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

// The claim's whole text, written in place into the run's file, which only this service uses. Only
// a regular file is written: a FIFO or a device in its place is refused, never waited on.
void Write(const std::string& path, const std::string& text) {
    if (!Platform::WriteOwnerOnlyFile(path, text.data(), text.size())) {
        throw std::runtime_error("The claim of the run cannot be written to '" + path +
                                 "': " + ReasonFor(path) + ".");
    }
}

} // namespace

RunClaims::RunClaims(std::string runsFolder) : runsFolder_(std::move(runsFolder)), identity_(NewRowId()) {}

std::string RunClaims::FileOf(const std::string& runId) const {
    return runsFolder_ + "/" + runId + ".claim";
}

void RunClaims::Record(const std::vector<std::string>& runIds) {
    for (size_t i = 0; i < runIds.size(); ++i) {
        try {
            Write(FileOf(runIds[i]), identity_ + "\n");
        } catch (const std::runtime_error&) {
            for (size_t written = 0; written <= i; ++written) {
                Remove(runIds[written]);
            }
            throw;
        }
    }
}

void RunClaims::MarkStarting(const std::string& runId) {
    // Rewritten whole: a claim cut short on the way names no one, and such a run counts as one that
    // may have started, as the mark says.
    Write(FileOf(runId), identity_ + "\n" + kStartingMark + "\n");
}

void RunClaims::Remove(const std::string& runId) const {
    std::error_code ignored;
    std::filesystem::remove(FileOf(runId), ignored);
}

std::optional<RunClaims::Claim> RunClaims::Read(const std::string& runId, std::string* refusal) const {
    const std::string path = FileOf(runId);
    std::string text;
    if (!Platform::ReadOwnerOnlyFile(path, text)) {
        if (refusal != nullptr && Platform::GetLastError() == Platform::kErrorAccessDenied) {
            *refusal = "The claim file '" + path + "' of the run was not read: " + ReasonFor(path) + ".";
        }
        return std::nullopt;
    }
    std::istringstream file(text);
    Claim claim;
    if (!std::getline(file, claim.identity) || claim.identity.empty()) {
        return std::nullopt;
    }
    for (std::string line; std::getline(file, line);) {
        claim.starting |= line == kStartingMark;
    }
    return claim;
}

} // namespace SchedulerService
