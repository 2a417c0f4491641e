#pragma once

#include <optional>
#include <string>
#include <vector>

namespace SchedulerService {

// Which start of the service claimed each run, kept in the runs folder beside the runs' scripts
// and outcomes: a file `<run id>.claim` per run, written before the claim is committed, that names
// the identity of the service start that claimed it and, from just before its job program is
// started, says so. The identity is new at every start, so a run is told to be another start's by
// who claimed it, never by a time, and a run whose claim does not say it was started never had a
// job program. See README.md ("Runs left by an earlier service").
class RunClaims {
public:
    // What a run's claim file says.
    struct Claim {
        std::string identity;  // the service start that claimed the run
        bool starting = false; // its job program was about to be started, or has been
    };

    // A new identity for this start of the service.
    explicit RunClaims(std::string runsFolder);

    const std::string& Identity() const { return identity_; }

    // Writes the claims of the runs, before they are committed. Throws std::runtime_error when a
    // file cannot be written; the files it wrote are removed again.
    void Record(const std::vector<std::string>& runIds);
    // Notes in the run's claim that its job program is about to be started. Throws
    // std::runtime_error when the note cannot be written.
    void MarkStarting(const std::string& runId);
    // Removes the run's claim; nothing when there is none.
    void Remove(const std::string& runId) const;

    // The run's claim as its file says it; none when there is no claim file or it names no one.
    // Only a regular file of the user's alone is read: another kind of file (a FIFO, a device, a
    // link) in its place, or one that others may read or write, counts as none, and `refusal`, when
    // given, is set to a sentence that names the file and says why.
    std::optional<Claim> Read(const std::string& runId, std::string* refusal = nullptr) const;

private:
    std::string FileOf(const std::string& runId) const;

    std::string runsFolder_;
    std::string identity_;
};

} // namespace SchedulerService
