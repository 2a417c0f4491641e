// The Scheduled Jobs view's load of a one-day window of many occurrences through the channel, read
// page by page as the view reads it, against the service program in its own process.
//
//   scheduled_jobs_view_load_bench [<occurrences>=100000] [<rows per page>=2000] [whole]
//
// Prints the time until the first page is there, the time of the whole window, the number of
// exchanges, and how far the resident memory of the client and of the service rose above their
// size before the load; with "whole", the same for the window read as one result, as the view
// read it before.
#include "data/Criterion.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/Transaction.h"
#include "data/view/ExpandedJobsViewPages.h"
#include "helpers/TextConversion.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <string>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int64_t kDayStart = 1900000000 - 1900000000 % 86400;
constexpr int kRowsPerInsert = 1000;

size_t StatusKb(const std::string& process, const std::string& field) {
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoull(line.substr(field.size() + 1));
        }
    }
    return 0;
}

void ResetPeak(const std::string& process) {
    std::ofstream("/proc/" + process + "/clear_refs") << "5";
}

// One job with one rule, and its occurrences spread over one day, in one transaction.
void Fill(DataManager::SharedMemSqliteConnection& db, int occurrences) {
    std::unique_ptr<DataManager::Transaction> fill(db.BeginTransaction());
    fill->Begin();
    db.Execute(u"INSERT INTO Jobs(JobID,JobName,IsActive) VALUES ('J','Job',1)");
    db.Execute(u"INSERT INTO ScheduledItems VALUES ('R','J',1,'every minute',-1,-1,0,-1,-1,0,-1,-1,0,"
               u"-1,-1,0,0,59,1,1,1,1,1,1,1,1,0)");
    for (int first = 0; first < occurrences; first += kRowsPerInsert) {
        std::string sql = "INSERT INTO ExpandedScheduledItems VALUES ";
        for (int i = first; i < std::min(occurrences, first + kRowsPerInsert); ++i) {
            const std::string id = "E" + std::to_string(1000000 + i);
            sql += (i == first ? "('" : ",('") + id + "',NULL,'" + id + "','R'," +
                   std::to_string(kDayStart + static_cast<int64_t>(i) * 86400 / occurrences) + ",0,0)";
        }
        db.Execute(Larkwheel::Helper::Utf8ToWide(sql));
    }
    fill->Commit();
}

// Time and memory of one load, from its construction.
class Measure {
public:
    explicit Measure(std::string service) : service_(std::move(service)) {
        malloc_trim(0);
        ResetPeak("self");
        ResetPeak(service_);
        clientBefore_ = StatusKb("self", "VmRSS");
        serviceBefore_ = StatusKb(service_, "VmRSS");
        started_ = SteadyClock::now();
    }
    void FirstRows() {
        if (firstRows_ < 0) {
            firstRows_ = Seconds();
        }
    }
    void Print(const std::string& load, size_t exchanges, size_t rows) const {
        const double whole = Seconds();
        std::printf("| %s | %.3f s | %.2f s | %zu | %zu | %.1f MB | %.1f MB (from %.1f MB) |\n", load.c_str(),
                    firstRows_, whole, exchanges, rows, Rise("self", clientBefore_),
                    Rise(service_, serviceBefore_), serviceBefore_ / 1024.0);
    }

private:
    double Seconds() const { return std::chrono::duration<double>(SteadyClock::now() - started_).count(); }
    static double Rise(const std::string& process, size_t before) {
        const size_t peak = StatusKb(process, "VmHWM");
        return (peak - std::min(before, peak)) / 1024.0;
    }

    std::string service_;
    size_t clientBefore_ = 0;
    size_t serviceBefore_ = 0;
    SteadyClock::time_point started_;
    double firstRows_ = -1;
};

} // namespace

int main(int argc, char** argv) {
    const int occurrences = argc > 1 ? std::stoi(argv[1]) : 100000;
    const size_t pageSize = argc > 2 ? std::stoul(argv[2]) : 2000;
    TempFolder folder;
    const std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess service(folder.Path().string(), instance, {"--no-jobs"});
    auto names = Scheduler::SharedMem::MainDatabaseChannel(Larkwheel::Helper::Utf8ToWide(instance));
    DataManager::SharedMemSqliteConnection db(std::make_unique<Scheduler::SharedMem::Client>(
        names.semaphore, names.mapping, names.serverEvent, names.clientEvent));
    Fill(db, occurrences);

    const std::string serviceProcess = std::to_string(service.Pid());
    std::printf(
        "| load | first rows | whole window | exchanges | rows | client RSS rise | service RSS rise |\n");
    size_t rows = 0;
    // Pages dropped as they come show what the exchanges themselves hold; pages kept, what a list
    // of the window holds besides.
    for (bool keep : {false, true}) {
        Measure measure(serviceProcess);
        Scheduler::DbView::Search::ExpandedJobsViewPages pages(kDayStart, kDayStart + 86399, pageSize);
        Scheduler::DbView::Search::ExpandedJobsViewPages::Rows kept;
        size_t exchanges = 0;
        rows = 0;
        while (!pages.AtEnd()) {
            auto page = pages.Next(db);
            ++exchanges;
            measure.FirstRows();
            rows += page.size();
            if (keep) {
                std::move(page.begin(), page.end(), std::back_inserter(kept));
            }
        }
        measure.Print(keep ? "pages of " + std::to_string(pageSize) + ", rows kept"
                           : "pages of " + std::to_string(pageSize) + ", rows dropped",
                      exchanges, rows);
    }
    if (argc > 3 && std::string(argv[3]) == "whole") {
        Measure measure(serviceProcess);
        DataManager::Search::Criterion from(u"OccurrenceDateTime", DataManager::Search::kGreaterOrEqual,
                                            Larkwheel::Helper::Utf8ToWide(std::to_string(kDayStart)));
        Scheduler::DbView::Search::QueryExpandedJobsView query(&from);
        auto all = DataManager::Search::RunQuery(db, query);
        measure.FirstRows();
        measure.Print("one result of the whole window", 1, all.size());
    }
    return rows == static_cast<size_t>(occurrences) ? 0 : 1;
}
