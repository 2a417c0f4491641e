/*
 * AnswerRequest reads the request's statements and runs them on the database into a
 * ResultDocumentWriter. A request that failed on a full disk and changed nothing is run once more
 * after the room makes space. The outlet is first told to drop what it got, and a fresh writer is
 * used. A failure that still stands is then reported to the abort and disk-full callbacks. Errors
 * from reading, from SQLite or from memory become failure documents.
 */
#include "service/core/RequestAnswer.h"

#include "data/ChannelProtocol.h"
#include "service/core/AbortRequest.h"
#include "service/core/RequestDocument.h"
#include "service/core/RequestExecutor.h"
#include "service/core/ResultDocument.h"

#include <sqlite3.h>

#include <new>
#include <optional>
#include <string>

namespace SchedulerService {

namespace {

// A failure that stops the writing at any point replaces whatever the outlet took.
std::string FailureAnswer(const Failure& failure, DocumentOutlet* outlet) {
    if (outlet) {
        outlet->Rewritten();
    }
    return WriteFailureDocument(failure);
}

// Lets go of the room made, however the request's second run ends.
struct ReleasedAtEnd {
    DiskFullRoom& room;
    // Because this is built only after Make answered true, Release is always paired with a
    // successful Make, even when the second run throws.
    ~ReleasedAtEnd() { room.Release(); }
};

} // namespace

std::string AnswerRequest(SchedulerDatabase& database, std::string_view request, std::string buffer,
                          const std::function<void(const std::string&)>& onDiskFull, DocumentOutlet* outlet,
                          DiskFullRoom* room, const std::function<void(const std::string&)>& onAbortRefused) {
    try {
        const std::vector<std::string> statements = ReadRequestDocument(request);
        // The writer is held in an optional so that the second run can replace it in place. Only
        // the first writer gets the caller's buffer.
        std::optional<ResultDocumentWriter> writer(std::in_place, std::move(buffer), outlet);
        std::optional<Failure> failure = database.Execute(statements, *writer);
        // A single statement, or statements that form one transaction, is treated as having
        // changed nothing on failure. Running it again cannot then apply a change twice.
        const bool changedNothing = statements.size() == 1 || IsOneTransaction(statements);
        // Short-circuit order means Make is only called for a request that will actually be
        // retried.
        if (failure && IsDiskFull(failure->code) && changedNothing && room && room->Make()) {
            if (outlet) {
                // The outlet already holds the first attempt's partial document, which the retry
                // replaces.
                outlet->Rewritten();
            }
            const ReleasedAtEnd released{*room};
            writer.emplace(std::string(), outlet);
            failure = database.Execute(statements, *writer);
        }
        // These checks come after the retry, so they see only a disk-full failure that stands.
        if (failure && IsDiskFull(failure->code) && onAbortRefused) {
            if (const std::optional<std::string> run = RunToAbortOf(statements)) {
                onAbortRefused(*run);
            }
        }
        if (failure && IsDiskFull(failure->code) && onDiskFull) {
            onDiskFull(failure->message);
        }
        // Finish is passed the failure, or nullopt when the statements succeeded.
        return writer->Finish(failure);
    } catch (const RequestDocumentError& error) {
        return FailureAnswer(Failure{SQLITE_ERROR, error.what()}, outlet);
    } catch (const SqliteError& error) {
        return FailureAnswer(Failure{error.code, error.what()}, outlet);
    } catch (const std::bad_alloc&) {
        return FailureAnswer(Failure{SQLITE_NOMEM, "The scheduler service ran out of memory."}, outlet);
    }
}

std::string AnswerOversizedRequest() {
    return WriteFailureDocument(
        Failure{SQLITE_TOOBIG, "The request is larger than the " +
                                   std::to_string(Scheduler::SharedMem::kMaxRequestBytes >> 20) +
                                   " MiB the scheduler service takes."});
}

} // namespace SchedulerService
