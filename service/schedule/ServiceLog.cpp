#include "service/schedule/ServiceLog.h"

#include "helpers/Log.h"
#include "helpers/TextConversion.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/WriteTransaction.h"

#include <iostream>

namespace SchedulerService {

ServiceLog::ServiceLog(SqliteConnection& logDatabase, const Clock& clock)
    : database_(logDatabase), clock_(clock) {}

void ServiceLog::Write(const char* type, const std::string& entry) {
    try {
        WriteTransaction transaction(database_);
        SqlStatement(database_, "INSERT INTO SimpleLog(SimpleLogEntry,SimpleLogType,SimpleLogGroup,"
                                "SimpleLogDateTime) VALUES (?,?,?,?)")
            .Bind(1, entry)
            .Bind(2, std::string(type))
            .Bind(3, std::string(kGroup))
            .Bind(4, clock_.Now())
            .Run();
        transaction.Changed("SimpleLog");
        transaction.Commit();
    } catch (const std::exception& failure) {
        std::cerr << "larkwheel-scheduler: cannot write to the log (" << failure.what() << "): " << type
                  << ": " << entry << std::endl;
    }
}

std::string LogTimeText(std::int64_t utcSeconds) {
    return Larkwheel::Helper::WideToUtf8(Larkwheel::Helper::FormatTime(utcSeconds));
}

std::string LogJobText(const std::string& jobName) {
    return "Job '" + jobName + "'";
}

} // namespace SchedulerService
