#include "service/core/RequestAnswer.h"

#include "data/ChannelProtocol.h"
#include "service/core/RequestDocument.h"
#include "service/core/ResultDocument.h"

#include <sqlite3.h>

#include <new>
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

} // namespace

std::string AnswerRequest(SchedulerDatabase& database, std::string_view request, std::string buffer,
                          const std::function<void(const std::string&)>& onDiskFull, DocumentOutlet* outlet) {
    try {
        ResultDocumentWriter writer(std::move(buffer), outlet);
        std::optional<Failure> failure = database.Execute(ReadRequestDocument(request), writer);
        if (failure && IsDiskFull(failure->code) && onDiskFull) {
            onDiskFull(failure->message);
        }
        return writer.Finish(failure);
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
