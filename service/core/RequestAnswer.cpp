#include "service/core/RequestAnswer.h"

#include "service/core/RequestDocument.h"
#include "service/core/ResultDocument.h"

#include <sqlite3.h>

#include <new>

namespace SchedulerService {

std::string AnswerRequest(SchedulerDatabase& database, std::string_view request, std::string buffer,
                          const std::function<void(const std::string&)>& onDiskFull) {
    try {
        ResultDocumentWriter writer(std::move(buffer));
        std::optional<Failure> failure = database.Execute(ReadRequestDocument(request), writer);
        if (failure && IsDiskFull(failure->code) && onDiskFull) {
            onDiskFull(failure->message);
        }
        return writer.Finish(failure);
    } catch (const RequestDocumentError& error) {
        return WriteFailureDocument(Failure{SQLITE_ERROR, error.what()});
    } catch (const SqliteError& error) {
        return WriteFailureDocument(Failure{error.code, error.what()});
    } catch (const std::bad_alloc&) {
        return WriteFailureDocument(Failure{SQLITE_NOMEM, "The scheduler service ran out of memory."});
    }
}

} // namespace SchedulerService
