#include "service/schedule/RunClaims.h"

#include "service/schedule/RowId.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace SchedulerService {

namespace {

constexpr const char* kStartingMark = "starting";

void Append(const std::string& path, const std::string& line, std::ios::openmode mode) {
    std::ofstream file(path, mode);
    file << line << '\n';
    file.flush();
    if (!file) {
        throw std::runtime_error("The claim of the run cannot be written to " + path + ".");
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
            Append(FileOf(runIds[i]), identity_, std::ios::trunc);
        } catch (const std::runtime_error&) {
            for (size_t written = 0; written <= i; ++written) {
                Remove(runIds[written]);
            }
            throw;
        }
    }
}

void RunClaims::MarkStarting(const std::string& runId) {
    Append(FileOf(runId), kStartingMark, std::ios::app);
}

void RunClaims::Remove(const std::string& runId) const {
    std::error_code ignored;
    std::filesystem::remove(FileOf(runId), ignored);
}

std::optional<RunClaims::Claim> RunClaims::Read(const std::string& runId) const {
    std::ifstream file(FileOf(runId));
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
