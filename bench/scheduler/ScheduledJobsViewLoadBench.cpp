// The Scheduled Jobs view's load of a one-day window of many occurrences through the channel, read
// page by page as the view reads it, against the service program in its own process.
//
//   scheduled_jobs_view_load_bench [<occurrences>=100000] [<rows per page>=2000] [whole]
//   scheduled_jobs_view_load_bench <occurrences> <rows per page> view
//
// Prints the time until the first page is there, the time of the whole window, the number of
// exchanges, how far the resident memory of the client and of the service rose above their size
// before the load, and what the rows held afterwards take per row: kept packed, as the view's list
// keeps them, and kept as row objects; with "whole", the same for the window read as one result,
// as the view read it before. Ids are as long as the real ones (GUID text). With "view", the rows
// are today's and the view itself reloads them with none, one and all rows selected
// (ViewReloadBench.h).
#include "data/Criterion.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/Transaction.h"
#include "data/view/ExpandedJobsViewPages.h"
#include "data/view/ExpandedJobsViewRow.h"
#include "helpers/TextConversion.h"
#include "scheduler/ViewReloadBench.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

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

// An id of the length and form of the real ones (GUID text), numbered.
std::string GuidLike(int number) {
    char id[40];
    std::snprintf(id, sizeof id, "{6F9619FF-8B86-D011-B42D-%012d}", number);
    return id;
}

// One job with one rule, and its occurrences spread over one day, in one transaction.
void Fill(DataManager::SharedMemSqliteConnection& db, int occurrences, int64_t dayStart) {
    std::unique_ptr<DataManager::Transaction> fill(db.BeginTransaction());
    fill->Begin();
    const std::u16string job = Larkwheel::Helper::Utf8ToWide(GuidLike(0));
    const std::u16string rule = Larkwheel::Helper::Utf8ToWide(GuidLike(1));
    db.Execute(u"INSERT INTO Jobs(JobID,JobName,IsActive) VALUES ('" + job + u"','Nightly backup',1)");
    db.Execute(u"INSERT INTO ScheduledItems VALUES ('" + rule + u"','" + job +
               u"',1,'every minute',-1,-1,0,-1,-1,0,-1,-1,0,-1,-1,0,0,59,1,1,1,1,1,1,1,1,0)");
    for (int first = 0; first < occurrences; first += kRowsPerInsert) {
        std::string sql = "INSERT INTO ExpandedScheduledItems VALUES ";
        for (int i = first; i < std::min(occurrences, first + kRowsPerInsert); ++i) {
            const std::string id = GuidLike(1000000 + i);
            sql += (i == first ? "('" : ",('") + id + "',NULL,'" + id + "','" + GuidLike(1) + "'," +
                   std::to_string(dayStart + static_cast<int64_t>(i) * 86400 / occurrences) + ",0,0)";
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
    // `rows` held after the load: what each takes, from the resident size once what the load freed
    // has gone back to the system.
    void Print(const std::string& load, size_t exchanges, size_t rows, size_t held) const {
        const double whole = Seconds();
        std::string perRow = "-";
        if (held > 0) {
            malloc_trim(0);
            const size_t now = StatusKb("self", "VmRSS");
            perRow = std::to_string((now - std::min(clientBefore_, now)) * 1024 / held) + " B";
        }
        std::printf("| %s | %.3f s | %.2f s | %zu | %zu | %.1f MB | %.1f MB (from %.1f MB) | %s |\n",
                    load.c_str(), firstRows_, whole, exchanges, rows, Rise("self", clientBefore_),
                    Rise(service_, serviceBefore_), serviceBefore_ / 1024.0, perRow.c_str());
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
    ServiceProcess service(folder / "data", instance, {"--no-jobs"});
    auto names = Scheduler::SharedMem::MainDatabaseChannel(Larkwheel::Helper::Utf8ToWide(instance));
    DataManager::SharedMemSqliteConnection db(std::make_unique<Scheduler::SharedMem::Client>(
        names.semaphore, names.mapping, names.serverEvent, names.clientEvent));
    if (argc > 3 && std::string(argv[3]) == "view") {
        // Today's rows, which the view's date window holds.
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        Fill(db, occurrences, now - now % 86400);
        PrintViewReloadRows(instance, occurrences, pageSize);
        return 0;
    }
    Fill(db, occurrences, kDayStart);

    const std::string serviceProcess = std::to_string(service.Pid());
    std::printf("| load | first rows | whole window | exchanges | rows | client RSS rise | service RSS rise "
                "| held per row |\n");
    size_t rows = 0;
    // Pages dropped as they come show what the exchanges themselves hold; pages kept, what a list
    // of the window holds besides: packed as the view's list keeps them, or as row objects.
    enum class Keep { Nothing, Packed, RowObjects };
    const std::pair<Keep, const char*> loads[] = {{Keep::Nothing, "rows dropped"},
                                                  {Keep::Packed, "rows kept as the view keeps them"},
                                                  {Keep::RowObjects, "rows kept as row objects"}};
    for (const auto& [keep, label] : loads) {
        Measure measure(serviceProcess);
        Scheduler::DbView::Search::ExpandedJobsViewPages pages(kDayStart, kDayStart + 86399, pageSize);
        Scheduler::DbView::Search::ExpandedJobsViewPages::Rows kept;
        std::vector<std::unique_ptr<Scheduler::DbView::ExpandedJobsViewRow>> packed;
        size_t exchanges = 0;
        rows = 0;
        while (!pages.AtEnd()) {
            auto page = pages.Next(db);
            ++exchanges;
            measure.FirstRows();
            rows += page.size();
            if (keep == Keep::RowObjects) {
                std::move(page.begin(), page.end(), std::back_inserter(kept));
            } else if (keep == Keep::Packed) {
                for (const auto& row : page) {
                    packed.push_back(std::make_unique<Scheduler::DbView::ExpandedJobsViewRow>(*row));
                }
            }
        }
        measure.Print("pages of " + std::to_string(pageSize) + ", " + label, exchanges, rows,
                      kept.size() + packed.size());
    }
    if (argc > 3 && std::string(argv[3]) == "whole") {
        Measure measure(serviceProcess);
        DataManager::Search::Criterion from(u"OccurrenceDateTime", DataManager::Search::kGreaterOrEqual,
                                            Larkwheel::Helper::Utf8ToWide(std::to_string(kDayStart)));
        Scheduler::DbView::Search::QueryExpandedJobsView query(&from);
        auto all = DataManager::Search::RunQuery(db, query);
        measure.FirstRows();
        measure.Print("one result of the whole window", 1, all.size(), all.size());
    }
    return rows == static_cast<size_t>(occurrences) ? 0 : 1;
}
